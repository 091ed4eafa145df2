#pragma once
// Connects the driver to the register and disconnects it, reads and writes
// the register's exchange parameters for one of its interfaces, and waits
// for the register to connect, to finish printing or to close its receipt.
// No result code is tested: failures show in the status panel.

#include "testprog/frame/untPages.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TDriver;

class TfmConnection : public TPage {
    Q_OBJECT
public:
    explicit TfmConnection(QWidget* AOwner = nullptr);

    // Shows the driver's values and its Connected, when the driver exists
    // (the page never creates it only to show it). A window restored from
    // the task bar is not refreshed: what the user typed stays.
    void UpdatePage() override;

    QComboBox* cbCOMNumber;
    QComboBox* cbBaudRate;
    QSpinBox* seTimeout;
    QComboBox* cbPortNumber;
    QLabel* lblTCPPortCode;
    QSpinBox* seTCPPortCode;
    QLabel* lblTCPPortReal;
    QLineEdit* edtTCPPortReal;
    QCheckBox* chkConnected;
    QSpinBox* seConnectionTimeout;

protected:
    // Fills the port and interface lists, selects the first interface and
    // applies the interface rule.
    void FormCreate() override;

private:
    void btnConnectClick();
    void btnDisconnectClick();
    void btnGetExchangeParamClick();
    void btnSetExchangeParamClick();
    void btnWaitConnectionClick();
    void btnWaitForPrintingClick();
    void btnWaitForCheckCloseClick();
    void chkConnectedClick();

    void ShowDriverValues();
    // The box shows the driver's Connected, when the driver exists.
    void ShowConnected();
    // The TCP fields are for the TCP socket interface only; the rule
    // follows every change of the list, a restored selection too.
    void ApplyInterfaceRule();
    int SelectedInterface() const;
    // The driver's port and its code.
    void ShowTCPPort(int Port);
    // The port the code stands for; the driver's own port while the code is
    // still the one shown, so a code the user left never moves the port.
    int TCPPortToSet(TDriver& Driver) const;

    // The driver's port last shown in edtTCPPortReal and seTCPPortCode;
    // none before it was read.
    std::optional<int> FShownTCPPort;
};
