#pragma once
// Sends a command typed as hex bytes to the register and shows the answer,
// lists the one-byte command codes the register does not support, and asks
// the driver to ping a network host.

#include "testprog/frame/untPages.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfmCommand : public TPage {
    Q_OBJECT
public:
    explicit TfmCommand(QWidget* AOwner = nullptr);

    QLineEdit* edtTxData;
    QLineEdit* edtRxData;
    QPushButton* btnSend;
    QPlainTextEdit* memOut;
    QPushButton* btnSupportedCommands;
    QLineEdit* edtURL;
    QPushButton* btnPing;
    QLineEdit* edtPingResult;
    QLineEdit* edtPingTime;

private:
    void btnSendClick();
    void btnSupportedCommandsClick();
    void btnPingClick();

    // Set when the page's window closes during the scan.
    bool FStopFlag = false;
};
