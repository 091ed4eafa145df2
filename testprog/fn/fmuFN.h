#pragma once
// "Состояние ФН": queries the fiscal storage and writes what it learns,
// decoded, into the memo; starts its multi-step operations (sessions, the
// closing of the fiscal mode, the calculation-state report) and the key
// update of the OKP service.

#include "testprog/frame/untPages.h"

#include <QByteArray>

#include <cstdint>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFNReport;

class TfmFN : public TPage {
    Q_OBJECT
public:
    explicit TfmFN(QWidget* AOwner = nullptr);

    QPlainTextEdit* Memo;
    QLineEdit* edtRequestType;
    QLineEdit* edtDocumentNumber;

private:
    void btnFNGetStatusClick();
    void btnFNGetSerialClick();
    void btnFNGetExpirationTimeClick();
    void btnFNGetVersionClick();
    void btnFNResetStateClick();
    void btnFNCancelDocumentClick();
    void btnFNFindDocumentClick();
    void btnOpenSessionClick();
    void btnFNBeginOpenSessionClick();
    void btnFNBeginCloseSessionClick();
    void btnCloseSessionClick();
    void btnFNGetCurrentSessionParamsClick();
    void btnFNCloseFiscalModeClick();
    void btnFNBeginCloseFiscalModeClick();
    void btnFNBeginCalculationStateReportClick();
    void btnFNBuildCalculationStateReportClick();
    void btnFNCountersSyncClick();
    void btnFNGetFreeMemoryResourceClick();
    void btnFNReadFiscalBarcodeClick();
    void btnUpdateKeysClick();
    void btnFNGetImplementationClick();
    void btnFNGetDocumentSizeClick();
    void btnFNGetOSUSupportStatusClick();
    void btnSaveClick();

    void AddFNLifeState(TFNReport& Report, int LifeState);
    void AddDocumentData(TFNReport& Report, int DocumentType);
    void AddDocumentHeader(TFNReport& Report);
    void AddRegistration(TFNReport& Report);
    void AddTaxSystem(TFNReport& Report, int TaxType);
    void AddWorkMode(TFNReport& Report, int WorkMode);
    void AddWorkModeEx(TFNReport& Report, int WorkModeEx);
};

QString FNDocumentDataToStr(int Value);
QString FNSessionStateToStr(int Value);
QString FNVersionTypeToStr(int Value);
// The value, ", " and its text.
QString OSUSupportStatusToStr(int Value);
// The line for the first answer byte of the key update.
QString KeyUpdateAnswerToStr(uint8_t Answer);
// The 4-byte access field of the key-update command, from the configuration
// value KeyUpdateAccessField (8 hex digits); raises an error that names the
// value when it is unset or malformed.
QByteArray KeyUpdateAccessField();
