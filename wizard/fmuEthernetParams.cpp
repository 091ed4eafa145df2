#include "wizard/fmuEthernetParams.h"

#include "platform/vcl/DialogService.h"
#include "wizard/Controller.h"
#include "wizard/DisconnectGuard.h"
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
    chkDHCP->setChecked(ReadTableInt(16, 1, 1) == 0);
    UpdateControls();
    ReadOctets(ipStatic, 3);
    ReadOctets(ipGateway, 7);
    ReadOctets(ipMask, 11);
    ReadOctets(ipDNS, 15);
    edtTCPPort->setText(QString::number(ReadTableInt(21, 1, 4)));
}

void TfmEthernetParams::Next()
{
    const bool dhcp = chkDHCP->isChecked();
    const int port = CheckedPort();
    if (!dhcp)
        CheckAddresses({ipStatic, ipGateway, ipMask});
    TController& c = *Controller();
    {
        const TDisconnectGuard disconnect;
        WriteTableInt(21, 1, 3, 1);
        WriteTableInt(21, 1, 6, 0);
        if (dhcp) {
            WriteTableInt(16, 1, 1, 0);
            c.DHCP = true;
        } else {
            WriteTableInt(16, 1, 1, 1);
            WriteOctets(ipStatic, 3);
            WriteOctets(ipGateway, 7);
            WriteOctets(ipMask, 11);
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
