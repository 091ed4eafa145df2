/*
 * Lays out the network settings shared by several pages and moves them between the edits and the
 * register's tables. The constructor builds the rows but does not call UpdateControls, so a
 * descendant has to call it for the initially checked DHCP box to disable the addresses.
 * WriteEthernetStatic does no checking of its own: CheckedPort and CheckAddresses must run before
 * it, or an incomplete address could be written in part.
 */
#include "wizard/fmuNetParams.h"

#include "platform/rtl/Exception.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/PageKit.h"
#include "wizard/EthernetTable.h"
#include "wizard/IPAddressEdit.h"
#include "wizard/WizardDriver.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

namespace {

// The error text in CheckedPort repeats this number, so the two must change together.
constexpr int MaxPort = 65535;

TIPAddressEdit* NewAddressEdit(QWidget* Parent, const char* Name)
{
    auto* edit = new TIPAddressEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->setFixedWidth(160);
    return edit;
}

} // namespace

TfmNetParams::TfmNetParams(const TOptions& Options)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    lblInfo = vcl::NewLabel(this, "lblInfo", Options.Info);
    lblInfo->setWordWrap(true);
    layout->addWidget(lblInfo);
    FForm = new QFormLayout;
    layout->addLayout(FForm);
    if (Options.DHCPBox) {
        chkDHCP = vcl::NewCheck(this, "chkDHCP", QStringLiteral("Использовать DHCP"), {.Checked = true});
        vcl::AddFieldRow(FForm, {chkDHCP});
        // The clicked signal comes from the user, not from setChecked, so code that changes the
        // box must call UpdateControls itself.
        connect(chkDHCP, &QCheckBox::clicked, this, [this] { vcl::Guard([this] { UpdateControls(); }); });
    }
    // Each row points to the member it fills, so the loop both creates the edit and stores it.
    const struct {
        TIPAddressEdit** Edit;
        const char* Name;
        const char* Label;
        const char* Caption;
    } rows[] = {
        {&ipStatic, "ipStatic", "lblIP", "IP адрес:"},
        {&ipMask, "ipMask", "lblMask", "Маска:"},
        {&ipGateway, "ipGateway", "lblGateway", "Шлюз:"},
        {&ipDNS, "ipDNS", "lblDNS", "DNS:"},
    };
    for (const auto& row : rows) {
        *row.Edit = NewAddressEdit(this, row.Name);
        // The accessible name drops the colon, "Маска:" becoming "Маска", and CheckAddresses
        // quotes that name in its message.
        const QString caption = QString::fromUtf8(row.Caption);
        (*row.Edit)->setAccessibleName(caption.chopped(1));
        QLabel* label = vcl::AddRow(FForm, caption, *row.Edit, row.Label);
        FAddressControls << *row.Edit << label;
    }
    ipDNS->setReadOnly(Options.DNSReadOnly);
    edtTCPPort = vcl::NewEdit(this, "edtTCPPort", {.Text = QStringLiteral("7779"), .MaxLength = 5, .Allowed = vcl::Digits});
    edtTCPPort->setFixedWidth(160);
    vcl::AddRow(FForm, QStringLiteral("Порт:"), edtTCPPort, "lblPort");
    layout->addStretch(1);
}

void TfmNetParams::UpdateControls()
{
    const bool enabled = !chkDHCP || !chkDHCP->isChecked();
    for (QWidget* w : FAddressControls)
        w->setEnabled(enabled);
}

void TfmNetParams::ReadEthernet()
{
    // Each number is the first of four consecutive fields, one per octet: 3 to 6 for the address,
    // 7 to 10 for the gateway, 11 to 14 for the mask and 15 to 18 for DNS.
    ipStatic->setText(ReadEthernetAddress(3));
    ipGateway->setText(ReadEthernetAddress(7));
    ipMask->setText(ReadEthernetAddress(11));
    ipDNS->setText(ReadEthernetAddress(15));
    edtTCPPort->setText(QString::number(ReadTableInt(21, 1, 4)));
}

void TfmNetParams::WriteEthernetStatic()
{
    WriteTableInt(EthernetTable, 1, 1, 1);
    const std::pair<const TIPAddressEdit*, int> addresses[] = {{ipStatic, 3}, {ipGateway, 7}, {ipMask, 11}};
    for (const auto& [edit, first] : addresses)
        for (int i = 0; i < 4; ++i)
            WriteTableInt(EthernetTable, 1, first + i, edit->Octet(i));
}

int TfmNetParams::CheckedPort() const
{
    bool ok = false;
    const int port = edtTCPPort->text().toInt(&ok);
    // An empty edit fails the conversion, and five digits still allow 70000, so the range needs
    // its own test.
    if (!ok || port < 1 || port > MaxPort)
        throw Exception("Введите порт от 1 до 65535");
    return port;
}

void TfmNetParams::CheckAddresses(std::initializer_list<const TIPAddressEdit*> Edits)
{
    // Stops at the first incomplete edit, so the message names one field at a time.
    for (const TIPAddressEdit* edit : Edits)
        if (!edit->IsComplete())
            throw Exception(QStringLiteral("Введите адрес полностью в поле \"%1\"").arg(edit->accessibleName()).toStdString());
}
