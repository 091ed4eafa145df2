#pragma once
// Asks the driver to search the ports for the register and shows where it
// answered. The search runs on the GUI thread: the window waits for it.

#include "testprog/frame/untPages.h"

class QPlainTextEdit;

class TfmFindDevice : public TPage {
    Q_OBJECT
public:
    explicit TfmFindDevice(QWidget* AOwner = nullptr);

    QPlainTextEdit* Memo;

private:
    void btnReadClick();
};
