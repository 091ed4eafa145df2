#pragma once
// What the register's network settings pages share: the address, mask,
// gateway and DNS edits with their labels, the TCP port, the DHCP box
// (Ethernet and WiFi) and the checks that run before anything is written.

#include "wizard/ParamPage.h"

#include <QList>

#include <initializer_list>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class TIPAddressEdit;

class TfmNetParams : public TParamPage {
    Q_OBJECT
public:
    // The four address edits and their labels are enabled exactly when
    // "Использовать DHCP" is unchecked (without the box: always).
    void UpdateControls();

    QCheckBox* chkDHCP = nullptr;
    TIPAddressEdit* ipStatic;
    TIPAddressEdit* ipMask;
    TIPAddressEdit* ipGateway;
    TIPAddressEdit* ipDNS;
    QLineEdit* edtTCPPort;
    QLabel* lblInfo;

protected:
    struct TOptions {
        bool DHCPBox = true;
        // The DNS edit shows what the register has; it is never written.
        bool DNSReadOnly = true;
        QString Info;
    };
    explicit TfmNetParams(const TOptions& Options);

    // The form the descendants add their rows to, above the address rows.
    QFormLayout* Form() const { return FForm; }

    // Shows the Ethernet table's address, gateway, mask and DNS and the
    // TCP port.
    void ReadEthernet();
    // The static address mode with the address, gateway and mask.
    void WriteEthernetStatic();

    // The port as a number; raises unless it is 1 to 65535.
    int CheckedPort() const;
    // Raises unless each edit holds a whole address.
    static void CheckAddresses(std::initializer_list<const TIPAddressEdit*> Edits);

private:
    QFormLayout* FForm;
    QList<QWidget*> FAddressControls;
};
