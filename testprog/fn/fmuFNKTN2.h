#pragma once
// "КТ 2": the FFD 1.2 marking-code dialogue with the FN. Sends a marking
// code for checking with the planned item status, the measure unit and the
// quantity of its position, shows the FN's local check and the marking
// server's answer, accepts or declines the code, sends a code for
// recognition, shows the FN's marking and notification state, and reads,
// shows and confirms single notifications block by block.

#include "testprog/frame/untPages.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TDriver;

class TfmFNKTN2 : public TPage {
    Q_OBJECT
public:
    explicit TfmFNKTN2(QWidget* AOwner = nullptr);

    void UpdatePage() override;

    // The code as the driver takes it: line breaks removed; in ASCII mode
    // every "<0x1D>" (any letter case) is the GS character.
    static QString CodeText(const QString& MemoText, bool Hex);

    QPlainTextEdit* memBarcode;
    QRadioButton* rbASCII;
    QRadioButton* rbHEX;
    QComboBox* cbItemStatus;
    QComboBox* cbMeasureUnit;
    QLineEdit* edtQuantity;
    QCheckBox* chkFractional;
    QLineEdit* edtNumerator;
    QLineEdit* edtDenominator;
    QCheckBox* chkOSU;
    QCheckBox* chkExtractGTIN;
    QLineEdit* edtNotificationNumber;
    QLineEdit* edtCRC;
    QPlainTextEdit* memResult;

protected:
    void FormCreate() override;

private:
    void btnCheckClick();
    void btnAcceptClick();
    void btnDeclineClick();
    void btnSendClick();
    void btnClearBufferClick();
    void btnWorkStatusClick();
    void btnExchangeStatusClick();
    void btnBeginReadClick();
    void btnReadBlockClick();
    void btnReadNotificationClick();
    void btnConfirmClick();

    // The enabling rules of the quantity fields and of "Выделять КТ из КМ".
    void ApplyRules();
    // The position's own tags as local TLV text, for status 2 or 4.
    void BuildPositionTags(TDriver& Driver);
    // Puts the code into BarcodeHex or BarCode; in HEX mode the text must be hex.
    void SetCode(TDriver& Driver);
    // The saved check result after accepting or declining the code.
    void AddSavedResult(TDriver& Driver);
    void AddCheckLines(TDriver& Driver, bool AfterSend);
    void Add(const QString& Line);
    void AddLines(const QStringList& Lines);
};

// The code -> text decoders of the page's answers.
QStringList LocalResultToStr(int Value);
QString LocalErrorToStr(int Value);
QString MarkingType2ToStr(int Value);
QString ServerErrorCodeToStr(int Value);
// Five lines, one per bit 0 to 4.
QStringList CheckingStatusToStr(int Value);
QString CheckingReasonToStr(int Value);
QString MarkingTypeToStr(int Type, int TypeEx);
QString MarkingTypeExToStr(int Value);
QString MCCheckStatusToStr(int Value);
QString MCNotificationStatusToStr(int Value);
QString MCStorageSizeToStr(int Value);
