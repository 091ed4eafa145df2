#pragma once
// The receipt presenter: issues or holds the receipt, opens and closes its
// shutter and shows whether paper lies at its entry and exit.

#include "testprog/frame/untPages.h"

class QPlainTextEdit;

class TfmPresenter : public TPage {
    Q_OBJECT
public:
    explicit TfmPresenter(QWidget* AOwner = nullptr);

private:
    void OutputReceipt(int ReceiptOutputType);
    void btnOpenScreenClick();
    void btnCloseScreenClick();
    void btnGetStatusClick();

    QPlainTextEdit* Memo;
};
