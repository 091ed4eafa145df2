#pragma once
// The driver's remote ports: connects to a port server on another
// computer, locks and unlocks a serial port there, and creates or frees
// the program's driver object. No result code is tested.

#include "testprog/frame/untPages.h"

class QComboBox;
class QLineEdit;

class TfmPrintServer : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintServer(QWidget* AOwner = nullptr);

    // Shows the driver's port and computer, only when the driver exists.
    void UpdatePage() override;

    QLineEdit* edtComputerName;
    QComboBox* cbCOMNumber;

protected:
    void FormCreate() override;

private:
    void btnComputerNameClick();
    void btnServerConnectClick();
    void btnServerDisconnectClick();
    void btnLockPortClick();
    void btnUnlockPortClick();
    void btnAdminUnlockPortClick();
    void btnAdminUnlockPortsClick();
    void btnCreateDriverClick();
    void btnDeleteDriverClick();
};
