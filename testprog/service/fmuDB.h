#pragma once
// The driver's receipt database, searched by fiscal document number: the
// document's fiscal sign, date and time, shift, sum and text, or the
// document found and printed. Result codes are not tested with Check: a
// failure leaves the fields empty and shows in the status panel.

#include "testprog/frame/untPages.h"

class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class TDriver;

// The inputs both database pages share: the FN serial number and the
// database folder (either may stay empty: the driver fills it in), with
// their note.
struct TDBInputs {
    QWidget* Page;
    QLineEdit* edtSerialNumber;
    QLineEdit* edtDBFilePath;

    // The edits, first in the page's tab order.
    explicit TDBInputs(QWidget* Page);
    // Their rows and the note.
    void AddTo(QFormLayout* Form) const;
    // DBFilePath and SerialNumber of the driver.
    void Apply(TDriver& Driver) const;
};

// A database document type's name; empty for any type but 1 to 4.
QString DBDocTypeToStr(int DocType);

class TfmDB : public TPage {
    Q_OBJECT
public:
    explicit TfmDB(QWidget* AOwner = nullptr);

    TDBInputs Inputs;
    QLineEdit* edtDocumentNumber;
    QLineEdit* edtFiscalSign;
    QLineEdit* edtDateTime;
    QLineEdit* edtSessionNumber;
    QLineEdit* edtSumm;
    QPlainTextEdit* Memo;

private:
    void btnFindDocumentClick();
    void btnPrintDocumentClick();
    // Clears the results and hands the inputs to the driver; a number that
    // is no integer raises the conversion error before any driver call.
    TDriver& PrepareSearch();
    void ShowFound(TDriver& Driver);
};
