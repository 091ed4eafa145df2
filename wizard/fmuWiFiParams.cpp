/*
 * Adds a WiFi name and password to the network form of TfmNetParams, fills the form from the
 * register's tables and writes it back on Next. The port and the addresses are checked before the
 * first write, so refused input leaves the tables as they were. After the writes the user is told
 * to restart the device.
 */
#include "wizard/fmuWiFiParams.h"

#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/DisconnectGuard.h"
#include "wizard/IPAddressEdit.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int WiFiTable = 22;

} // namespace

TfmWiFiParams::TfmWiFiParams()
    : TfmNetParams({.DNSReadOnly = false, .Info = QStringLiteral("Введите настройки WiFi и нажмите \"Далее\"")})
{
    setWindowTitle(QStringLiteral("Настройки подключения WiFi"));
    edtWiFiSSID = vcl::NewEdit(this, "edtWiFiSSID", {.MaxLength = 32});
    edtWiFiSSID->setFixedWidth(240);
    // Rows 0 and 1 put the WiFi fields above the rows that the base class has already made.
    Form()->insertRow(0, vcl::NewLabel(this, "lblWiFiSSID", QStringLiteral("Точка доступа WiFI:"), edtWiFiSSID),
                      edtWiFiSSID);
    edtWiFiPass = vcl::NewEdit(this, "edtWiFiPass", {.MaxLength = 64, .Secret = true});
    edtWiFiPass->setFixedWidth(240);
    Form()->insertRow(1, vcl::NewLabel(this, "lblWiFiPass", QStringLiteral("Пароль WiFi:"), edtWiFiPass), edtWiFiPass);
    // The register keeps the address it has; it is written back as read.
    Form()->setRowVisible(ipStatic, false);
}

void TfmWiFiParams::FormShow()
{
    // A named object lives to the end of the function, so the disconnect comes after the last read
    // and also when a read raises.
    const TDisconnectGuard disconnect;
    edtWiFiSSID->setText(ReadTableStr(21, 1, 7));
    edtWiFiPass->setText(ReadTableStr(21, 1, 8));
    // 0 in this field stands for DHCP; Next writes 0 for DHCP and 1 for static addresses.
    chkDHCP->setChecked(ReadTableInt(WiFiTable, 1, 1) == 0);
    UpdateControls();
    ipStatic->setText(ReadTableStr(WiFiTable, 1, 2));
    ipMask->setText(ReadTableStr(WiFiTable, 1, 3));
    ipGateway->setText(ReadTableStr(WiFiTable, 1, 4));
    ipDNS->setText(ReadTableStr(WiFiTable, 1, 5));
    edtTCPPort->setText(QString::number(ReadTableInt(21, 1, 4)));
}

void TfmWiFiParams::Next()
{
    const bool dhcp = chkDHCP->isChecked();
    const int port = CheckedPort();
    // With DHCP on, the address fields are neither checked nor written. The static address is left
    // out of the check because its row is hidden and the user cannot correct it.
    if (!dhcp)
        CheckAddresses({ipMask, ipGateway, ipDNS});
    {
        // The inner block ends the guard's life before the dialog opens, so the register is
        // already disconnected when the user is asked to restart it.
        const TDisconnectGuard disconnect;
        WriteTableInt(21, 1, 3, 1);
        WriteTableInt(21, 1, 6, 1);
        WriteTableStr(21, 1, 7, edtWiFiSSID->text());
        WriteTableStr(21, 1, 8, edtWiFiPass->text());
        if (dhcp) {
            WriteTableInt(WiFiTable, 1, 1, 0);
        } else {
            WriteTableInt(WiFiTable, 1, 1, 1);
            WriteTableStr(WiFiTable, 1, 2, ipStatic->text());
            WriteTableStr(WiFiTable, 1, 3, ipMask->text());
            WriteTableStr(WiFiTable, 1, 4, ipGateway->text());
            WriteTableStr(WiFiTable, 1, 5, ipDNS->text());
        }
        WriteTableInt(21, 1, 9, 0);
        WriteTableInt(21, 1, 4, port);
    }
    // The network check reads the Ethernet table, so WiFi goes on to the
    // OFD exchange itself.
    Controller()->NextPageClass = PageClass::TfmOFDExchangeState;
    vcl::Dialogs().Information(QStringLiteral("Настройки WiFi успешно записаны.\nПерезагрузите устройство и нажмите \"ОК\""));
}
