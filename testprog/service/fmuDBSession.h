#pragma once
// One shift of the receipt database: its documents printed as a control
// tape, or its receipts listed with their totals. Both walk the driver's
// query document by document on the GUI thread; "Прервать" stops a walk
// after the document in progress.

#include "testprog/frame/untPages.h"
#include "testprog/service/fmuDB.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TGuiLoop;

class TfmDBSession : public TPage {
    Q_OBJECT
public:
    explicit TfmDBSession(QWidget* AOwner = nullptr);

    TDBInputs Inputs;
    QLineEdit* edtSessionNumber;
    QPlainTextEdit* Memo;
    QPushButton* btnDBPrintKL;
    QPushButton* btn1;
    QPushButton* btnStopPrintKL;

private:
    void btnDBPrintKLClick();
    void btn1Click();
    void btnStopPrintKLClick();
    // The walk's start: the stop button on again, the inputs to the driver
    // and the query; false when the query failed.
    bool StartQuery(TGuiLoop& Loop);

    bool FStopFlag = false;
};
