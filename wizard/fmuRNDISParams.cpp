/*
 * Shows the Ethernet settings read from the register and, on Next, writes the checked address and
 * port back and hands them to the controller for the connection check that follows.
 */
#include "wizard/fmuRNDISParams.h"

#include "platform/vcl/DialogService.h"
#include "wizard/Controller.h"
#include "wizard/DisconnectGuard.h"
#include "wizard/IPAddressEdit.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"

#include <QLineEdit>

TfmRNDISParams::TfmRNDISParams()
    : TfmNetParams({.DHCPBox = false,
                    .Info = QStringLiteral("Подключите ККТ кабелем USB, введите настройки RNDIS и нажмите \"Далее\"")})
{
    setWindowTitle(QStringLiteral("Настройки подключения RNDIS"));
}

void TfmRNDISParams::FormShow()
{
    {
        // The inner block ends the guard before the focus is set.
        const TDisconnectGuard disconnect;
        ReadEthernet();
    }
    ipStatic->setFocus();
}

void TfmRNDISParams::Next()
{
    // Checking comes before the first write, so a rejected value leaves the tables unchanged.
    const int port = CheckedPort();
    CheckAddresses({ipStatic, ipGateway, ipMask});
    TController& c = *Controller();
    {
        // The block ends the guard before the message below, which asks the user to restart the
        // device.
        const TDisconnectGuard disconnect;
        WriteTableInt(21, 1, 3, 1);
        WriteTableInt(21, 1, 6, 0);
        WriteEthernetStatic();
        WriteTableInt(21, 1, 4, port);
        WriteTableInt(21, 1, 9, 1);
    }
    c.IP = ipStatic->text();
    c.TCPPort = port;
    c.NextPageClass = PageClass::TfmCheckRNDIS;
    vcl::Dialogs().Information(QStringLiteral("Настройки RNDIS успешно записаны.\nПерезагрузите устройство и нажмите \"ОК\""));
}
