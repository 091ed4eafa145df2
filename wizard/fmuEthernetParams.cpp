/*
 * Loads the register's Ethernet settings into the controls inherited from TfmNetParams and writes
 * them back on Next. The input is checked first, then the tables are written within one guard
 * scope, and the mode and any static address are copied to the controller for later pages.
 */
#include "wizard/fmuEthernetParams.h"

#include "platform/vcl/DialogService.h"
#include "wizard/Controller.h"
#include "wizard/DisconnectGuard.h"
#include "wizard/EthernetTable.h"
#include "wizard/IPAddressEdit.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"

#include <QCheckBox>
#include <QLineEdit>

TfmEthernetParams::TfmEthernetParams()
    : TfmNetParams({.Info = QStringLiteral("Введите настройки Ethernet и нажмите \"Далее\"")})
{
    setWindowTitle(QStringLiteral("Параметры Ethernet"));
}

void TfmEthernetParams::FormShow()
{
    const TDisconnectGuard disconnect;
    // The table's flag is inverted: 0 means DHCP is on, which is also why Next writes 0 for it.
    chkDHCP->setChecked(ReadTableInt(EthernetTable, 1, 1) == 0);
    UpdateControls();
    ReadEthernet();
}

void TfmEthernetParams::Next()
{
    const bool dhcp = chkDHCP->isChecked();
    const int port = CheckedPort();
    // Static addresses matter only without DHCP, so they are left unchecked when it is on.
    if (!dhcp)
        CheckAddresses({ipStatic, ipGateway, ipMask});
    TController& c = *Controller();
    {
        // The inner scope ends the guard before the message appears, so it does not last while the
        // user restarts the device.
        const TDisconnectGuard disconnect;
        WriteTableInt(21, 1, 3, 1);
        WriteTableInt(21, 1, 6, 0);
        if (dhcp) {
            WriteTableInt(EthernetTable, 1, 1, 0);
            c.DHCP = true;
        } else {
            WriteEthernetStatic();
            c.DHCP = false;
            c.IP = ipStatic->text();
            c.TCPPort = port;
        }
        WriteTableInt(21, 1, 4, port);
        WriteTableInt(21, 1, 9, 0);
    }
    c.NextPageClass = PageClass::TfmCheckEthernet;
    vcl::Dialogs().Information(QStringLiteral("Настройки Ethernet успешно записаны.\nПерезагрузите устройство и нажмите \"ОК\""));
}
