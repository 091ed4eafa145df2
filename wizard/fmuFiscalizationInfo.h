#pragma once
// What the register stored: the full registration report at the register's
// line width, to print for the OFD's personal account, save as text or, in
// N7 mode, as an N7 file. Back stays off: the registration is written.

#include "wizard/ParamPage.h"
#include "wizard/Slip.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfmFiscalizationInfo : public TParamPage {
    Q_OBJECT
public:
    TfmFiscalizationInfo();

    // ReadResult, then ShowSlip (also after a failed read, with what the
    // record holds); the error is raised afterwards.
    void FormShow() override;
    // The final page follows.
    void Next() override;

    // The registration's outcome into the record. Disconnects.
    void ReadResult();
    // Characters per printed line of that font; 40 when the font gives none.
    int GetLineWidth(int FontType);
    // The full report, justified to the line width. Stays connected.
    void ShowSlip();

    QLabel* lbl1;
    QPlainTextEdit* Memo;
    QLabel* lblRegister;
    QLabel* lblNext;
    QPushButton* btnPrintReceipt;
    QPushButton* btnSave;
    QPushButton* btnSaveN7;

private:
    void btnPrintReceiptClick();
    void btnSaveClick();
    void btnSaveN7Click();
    QStringList MemoLines() const;

    TSlip FSlip {0};
};
