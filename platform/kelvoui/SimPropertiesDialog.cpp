/*
 * Builds a form over the driver's connection properties and turns its controls back into those
 * properties on request. The constructor only reads the bag it is given and keeps no reference to
 * it, so the controls hold the edits while the window is open. The two buttons do no more than set
 * the modal result; the caller has to look at it and call Apply for the values to reach the
 * driver. Constructor and Apply must treat each property alike, by item data, list index or
 * number.
 */
#include "platform/kelvoui/SimPropertiesDialog.h"

#include "platform/kelvo/DriverObject.h"
#include "platform/kelvo/SimText.h"
#include "platform/kelvoui/SimUiText.h"
#include "platform/vcl/Guard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvoui {

namespace {

using kelvo::SimTextId;

// Type travels as the combo item's data and Text is the catalogue id that UiText looks up when the
// window is built. The types jump from 2 to 6, so a list position cannot stand for a type.
struct ConnectionKind {
    int Type;
    const char* Text;
};

// The driver's ConnectionType values.
constexpr ConnectionKind ConnectionKinds[] = {
    {0, SimTextId("Локальный COM-порт")},
    {1, SimTextId("Сервер ККТ (TCP)")},
    {2, SimTextId("Сервер ККТ (DCOM)")},
    {6, SimTextId("TCP-сокет")},
};

// BaudRate is the index of the rate.
const char* const BaudRates[] = {"2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400", "460800",
                                 "921600"};

// The range has to come before the value: a new spin box spans 0 to 99 and would cut a time-out of
// 1000 down to 99. A value outside min and max is shown as the nearer bound, and Apply then writes
// that bound.
QSpinBox* NewSpin(QWidget* parent, const char* name, int min, int max, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(min, max);
    spin->setValue(value);
    return spin;
}

} // namespace

SimPropertiesDialog::SimPropertiesDialog(const kelvo::PropertyBag& props)
{
    namespace prop = kelvo::prop;
    setObjectName(QStringLiteral("SimPropertiesDialog"));
    setWindowTitle(UiText("Свойства драйвера"));

    cbConnectionType = new QComboBox(this);
    cbConnectionType->setObjectName(QStringLiteral("cbConnectionType"));
    for (const ConnectionKind& kind : ConnectionKinds)
        cbConnectionType->addItem(UiText(kind.Text), kind.Type);
    const int type = props.Int(prop::ConnectionType);
    int index = cbConnectionType->findData(type);
    // For example, type 3 is not found, so a fifth entry carrying 3 is added at index 4 and
    // selected; Apply reads the 3 back from the item's data.
    if (index < 0) {
        // A type this window does not name is kept as it is.
        cbConnectionType->addItem(QString::fromStdString(kelvo::SimText("Тип подключения %d", type)), type);
        index = cbConnectionType->count() - 1;
    }
    cbConnectionType->setCurrentIndex(index);

    seComNumber = NewSpin(this, "seComNumber", 1, 256, props.Int(prop::ComNumber));
    cbBaudRate = new QComboBox(this);
    cbBaudRate->setObjectName(QStringLiteral("cbBaudRate"));
    for (const char* rate : BaudRates)
        cbBaudRate->addItem(QString::fromLatin1(rate));
    // An index outside the list is pulled to its nearer end: 12 selects entry 9 (921600) and -1
    // selects entry 0 (2400).
    cbBaudRate->setCurrentIndex(std::clamp(props.Int(prop::BaudRate), 0, cbBaudRate->count() - 1));
    seTimeout = NewSpin(this, "seTimeout", 0, 65535, props.Int(prop::Timeout));
    edtComputerName = new QLineEdit(QString::fromStdString(props.Str(prop::ComputerName)), this);
    edtComputerName->setObjectName(QStringLiteral("edtComputerName"));
    edtIPAddress = new QLineEdit(QString::fromStdString(props.Str(prop::IPAddress)), this);
    edtIPAddress->setObjectName(QStringLiteral("edtIPAddress"));
    seTCPPort = NewSpin(this, "seTCPPort", 1, 65535, props.Int(prop::TCPPort));

    auto* form = new QFormLayout;
    form->addRow(UiText("Подключение:"), cbConnectionType);
    form->addRow(UiText("COM-порт:"), seComNumber);
    form->addRow(UiText("Скорость:"), cbBaudRate);
    form->addRow(UiText("Таймаут, мс:"), seTimeout);
    form->addRow(UiText("Имя компьютера:"), edtComputerName);
    form->addRow(UiText("IP-адрес:"), edtIPAddress);
    form->addRow(UiText("TCP-порт:"), seTCPPort);

    btnOk = new QPushButton(UiText("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(UiText("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
    vcl::Connect(btnOk, &QPushButton::clicked, this, [this] { SetModalResult(vcl::mrOk); });
    vcl::Connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(vcl::mrCancel); });

    auto* layout = new QVBoxLayout(this);
    // Adding the form layout hands it to the dialog's layout, which owns it from then on.
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Here the bag is changed in one Set call. The baud rate goes back as its list index, not as the
// rate: 9600 is stored as 2.
void SimPropertiesDialog::Apply(kelvo::PropertyBag& props) const
{
    namespace prop = kelvo::prop;
    props.Set({
        {prop::ConnectionType, int32_t{cbConnectionType->currentData().toInt()}},
        {prop::ComNumber, int32_t{seComNumber->value()}},
        {prop::BaudRate, int32_t{cbBaudRate->currentIndex()}},
        {prop::Timeout, int32_t{seTimeout->value()}},
        {prop::ComputerName, edtComputerName->text().trimmed().toStdString()},
        {prop::IPAddress, edtIPAddress->text().trimmed().toStdString()},
        {prop::TCPPort, int32_t{seTCPPort->value()}},
    });
}

} // namespace kelvoui
