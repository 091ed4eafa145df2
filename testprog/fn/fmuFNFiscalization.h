#pragma once
// "Фискализация ФН": registers the register with its fiscal storage and
// re-registers it from the data in its controls, reads back the result of
// a registration into the memo and into the controls, shows the
// registration document as text or one of its tags in hex, and edits the
// extended reason code through the reason-code dialog.

#include "testprog/frame/untPages.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFNReport;

// "" for 0, then "Замена ФН", "Замена ОФД", "Изменение реквизитов",
// "Изменение настроек ККТ", else "Неизвестный код".
QString ReasonCodeToStr(int Code);

class TfmFNFiscalization : public TPage {
    Q_OBJECT
public:
    explicit TfmFNFiscalization(QWidget* AOwner = nullptr);

    void UpdatePage() override;

protected:
    void FormCreate() override;

public:
    QLineEdit* edtINN;
    QComboBox* cbINNType;
    QLineEdit* edtKKTRegistrationNumber;
    QLineEdit* edtTaxType;
    QLineEdit* edtWorkMode;
    QLineEdit* edtWorkModeEx;
    QLineEdit* edtMachineNumber;
    QComboBox* cbReportType;
    QComboBox* cbReasonCode;
    QLineEdit* edtReasonCodeEx;
    QLineEdit* edtRegistrationNumber;
    QLineEdit* edtTagNumber;
    QPlainTextEdit* Memo;
    // Bits 0, 1, 2, 4 and 5 of the tax mask.
    std::vector<QCheckBox*> TaxBoxes;
    // Bits 0 to 7 of the work mode and of the extended work mode.
    std::vector<QCheckBox*> WorkModeBoxes;
    std::vector<QCheckBox*> WorkModeExBoxes;

private:
    void btnBeginRegistrationReportClick();
    void btnBuildRegistrationReportClick();
    void btnBuildReregistrationReportClick();
    void btnGetFiscalizationResultClick();
    void btnGetFiscalizationResultByNumberClick();
    void btnGetDocumentAsStringClick();
    void btnRequestRegistrationTLVClick();
    void btnReasonCodesClick();

    // The registration data as typed, all checked before anything is sent.
    struct TRegistrationInput {
        QString INN;
        QString KKTRegistrationNumber;
        int TaxType = 0;
        int WorkMode = 0;
        uint32_t ReasonCodeEx = 0;
        QString MachineNumber;
    };
    TRegistrationInput ReadRegistrationInput();
    void BuildReport(bool Reregistration);
    // Cancels (silently) when a starred box is ticked that the firmware or
    // the storage does not support and the user does not go on.
    void CheckAndQueryforOSU();
    void CheckINN(const QString& INN);
    // The extended reason edit's mask; an error naming the field for a text
    // outside 0..4294967295.
    uint32_t ReadReasonCodeEx();

    void ShowResult(bool ByNumber);
    void AddTaxSystem(TFNReport& Report, int TaxType);
    void AddWorkMode(TFNReport& Report, int WorkMode);
    void AddWorkModeEx(TFNReport& Report, int WorkModeEx);
    // Ticks the boxes by the bits of Value; box i stands for Bits[i].
    static void SetBoxes(const std::vector<QCheckBox*>& Boxes, std::initializer_list<int> Bits, int Value);

    void UpdateMasks();
    void UpdateForm();
};
