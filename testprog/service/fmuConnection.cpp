#include "testprog/service/fmuConnection.h"

#include "foundation/untDriver.h"
#include "platform/vcl/ControlParams.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/Tag.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>
#include <cstdint>

namespace {

constexpr int TCPSocketInterface = 128;
constexpr int PortCount = 256;

QSpinBox* NewSpin(QWidget* Parent, const char* Name, int Min = INT_MIN, int Max = INT_MAX)
{
    auto* spin = new QSpinBox(Parent);
    spin->setObjectName(QString::fromLatin1(Name));
    spin->setRange(Min, Max);
    return spin;
}

QComboBox* NewList(QWidget* Parent, const char* Name)
{
    auto* combo = new QComboBox(Parent);
    combo->setObjectName(QString::fromLatin1(Name));
    combo->setEditable(false);
    return combo;
}

QPushButton* NewButton(QWidget* Parent, const char* Name, const QString& Caption)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(QString::fromLatin1(Name));
    return button;
}

QLabel* NewLabel(QWidget* Parent, const char* Name, const QString& Caption, QWidget* Buddy)
{
    auto* label = new QLabel(Caption, Parent);
    label->setObjectName(QString::fromLatin1(Name));
    label->setBuddy(Buddy);
    return label;
}

} // namespace

TfmConnection::TfmConnection(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Связь"));

    grpParams = new QGroupBox(N_("Параметры"), this);
    grpParams->setObjectName("grpParams");
    cbCOMNumber = NewList(grpParams, "cbCOMNumber");
    cbBaudRate = NewList(grpParams, "cbBaudRate");
    cbBaudRate->addItems({"2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400", "460800",
                          "921600"});
    seTimeout = NewSpin(grpParams, "seTimeout");
    cbPortNumber = NewList(grpParams, "cbPortNumber");
    // A one-byte code.
    seTCPPortCode = NewSpin(grpParams, "seTCPPortCode", 0, 255);
    edtTCPPortReal = new QLineEdit(grpParams);
    edtTCPPortReal->setObjectName("edtTCPPortReal");
    edtTCPPortReal->setReadOnly(true);
    lblTCPPortCode = NewLabel(grpParams, "lblTCPPortCode", N_("TCP порт (код):"), seTCPPortCode);
    lblTCPPortReal = NewLabel(grpParams, "lblTCPPortReal", N_("TCP порт:"), edtTCPPortReal);

    auto* grid = new QGridLayout(grpParams);
    grid->addWidget(NewLabel(grpParams, "lblCOMNumber", N_("Порт:"), cbCOMNumber), 0, 0);
    grid->addWidget(cbCOMNumber, 0, 1);
    grid->addWidget(NewLabel(grpParams, "lblBaudRate", N_("Скорость:"), cbBaudRate), 1, 0);
    grid->addWidget(cbBaudRate, 1, 1);
    grid->addWidget(NewLabel(grpParams, "lblTimeout", N_("Таймаут:"), seTimeout), 2, 0);
    grid->addWidget(seTimeout, 2, 1);
    grid->addWidget(NewLabel(grpParams, "lblPortNumber", N_("Интерфейс:"), cbPortNumber), 3, 0);
    grid->addWidget(cbPortNumber, 3, 1);
    grid->addWidget(lblTCPPortCode, 4, 0);
    grid->addWidget(seTCPPortCode, 4, 1);
    grid->addWidget(lblTCPPortReal, 5, 0);
    grid->addWidget(edtTCPPortReal, 5, 1);
    grid->setColumnStretch(1, 1);

    chkConnected = new QCheckBox(N_("Устройство подключено"), this);
    chkConnected->setObjectName("chkConnected");
    // Never restored, so starting the program never connects.
    vcl::SetTag(chkConnected, vcl::kSkipSettingsTag);
    seConnectionTimeout = NewSpin(this, "seConnectionTimeout");

    btnConnect = NewButton(this, "btnConnect", N_("Установить связь"));
    btnDisconnect = NewButton(this, "btnDisconnect", N_("Разорвать связь"));
    btnGetExchangeParam = NewButton(this, "btnGetExchangeParam", N_("Получить параметры"));
    btnSetExchangeParam = NewButton(this, "btnSetExchangeParam", N_("Установить параметры"));
    btnWaitConnection = NewButton(this, "btnWaitConnection", N_("Ожидать подключения"));
    btnWaitForPrinting = NewButton(this, "btnWaitForPrinting", N_("Ожидать завершения печати"));
    btnWaitForCheckClose = NewButton(this, "btnWaitForCheckClose", N_("Ожидать закрытия чека"));

    auto* wait = new QGridLayout;
    wait->addWidget(chkConnected, 0, 0, 1, 2);
    wait->addWidget(NewLabel(this, "lblConnectionTimeout", N_("Таймаут ожидания:"), seConnectionTimeout), 1, 0);
    wait->addWidget(seConnectionTimeout, 1, 1);
    wait->setColumnStretch(1, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(grpParams);
    left->addLayout(wait);
    left->addStretch();

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnConnect, btnDisconnect, btnGetExchangeParam, btnSetExchangeParam, btnWaitConnection,
                           btnWaitForPrinting, btnWaitForCheckClose})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    vcl::Connect(btnConnect, &QPushButton::clicked, this, &TfmConnection::btnConnectClick);
    vcl::Connect(btnDisconnect, &QPushButton::clicked, this, &TfmConnection::btnDisconnectClick);
    vcl::Connect(btnGetExchangeParam, &QPushButton::clicked, this, &TfmConnection::btnGetExchangeParamClick);
    vcl::Connect(btnSetExchangeParam, &QPushButton::clicked, this, &TfmConnection::btnSetExchangeParamClick);
    vcl::Connect(btnWaitConnection, &QPushButton::clicked, this, &TfmConnection::btnWaitConnectionClick);
    vcl::Connect(btnWaitForPrinting, &QPushButton::clicked, this, &TfmConnection::btnWaitForPrintingClick);
    vcl::Connect(btnWaitForCheckClose, &QPushButton::clicked, this, &TfmConnection::btnWaitForCheckCloseClick);
    vcl::Connect(chkConnected, &QCheckBox::clicked, this, &TfmConnection::chkConnectedClick);
    vcl::Connect(cbPortNumber, &QComboBox::activated, this, &TfmConnection::cbPortNumberChange);
}

void TfmConnection::Initialize()
{
    cbCOMNumber->clear();
    for (int i = 1; i <= PortCount; ++i)
        cbCOMNumber->addItem(QStringLiteral("COM%1").arg(i));
    cbCOMNumber->setCurrentIndex(0);

    cbPortNumber->clear();
    cbPortNumber->addItem(GetRes("RS-232"), 0);
    cbPortNumber->addItem(GetRes("Bluetooth"), 1);
    cbPortNumber->addItem(GetRes("USB"), 2);
    cbPortNumber->addItem(GetRes("WiFi"), 3);
    cbPortNumber->addItem(GetRes("TCP socket"), TCPSocketInterface);
    cbPortNumber->setCurrentIndex(0);
    ApplyInterfaceRule();
}

void TfmConnection::showEvent(QShowEvent* event)
{
    TPage::showEvent(event);
    // A window restored from the task bar shows its pages again; what the
    // user typed stays.
    if (event->spontaneous())
        return;
    vcl::Guard([this] {
        if (DriverExists())
            ShowDriverValues();
    });
}

void TfmConnection::ShowDriverValues()
{
    TDriver& d = Driver();
    seTimeout->setValue(d.Timeout());
    cbBaudRate->setCurrentIndex(d.BaudRate());
    cbCOMNumber->setCurrentIndex(d.ComNumber() - 1);
    ShowTCPPort(d.TCPPort());
    seConnectionTimeout->setValue(d.ConnectionTimeout());
}

void TfmConnection::ShowTCPPort(int Port)
{
    edtTCPPortReal->setText(QString::number(Port));
    seTCPPortCode->setValue(EncodeTCPPort(static_cast<uint16_t>(Port)));
    FShownTCPPort = Port;
}

int TfmConnection::TCPPortToSet(TDriver& Driver) const
{
    const int code = seTCPPortCode->value();
    // The driver's port now, not the one shown: its own settings dialog may
    // have moved it meanwhile.
    if (FShownTCPPort && EncodeTCPPort(static_cast<uint16_t>(*FShownTCPPort)) == code)
        return Driver.TCPPort();
    return DecodeTCPPort(static_cast<uint8_t>(code));
}

void TfmConnection::UpdatePage()
{
    if (DriverExists())
        chkConnected->setChecked(Driver().Connected());
}

int TfmConnection::SelectedInterface() const
{
    return cbPortNumber->currentData().toInt();
}

void TfmConnection::ApplyInterfaceRule()
{
    const bool tcp = cbPortNumber->currentIndex() >= 0 && SelectedInterface() == TCPSocketInterface;
    for (QWidget* w : {static_cast<QWidget*>(lblTCPPortCode), static_cast<QWidget*>(seTCPPortCode),
                       static_cast<QWidget*>(lblTCPPortReal), static_cast<QWidget*>(edtTCPPortReal)})
        w->setEnabled(tcp);
}

void TfmConnection::cbPortNumberChange()
{
    ApplyInterfaceRule();
}

void TfmConnection::btnConnectClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setComNumber(cbCOMNumber->currentIndex() + 1);
    d.setBaudRate(cbBaudRate->currentIndex());
    d.setTimeout(seTimeout->value());
    d.setTCPPort(TCPPortToSet(d));
    d.Connect();
    ShowTCPPort(d.TCPPort());
    UpdatePage();
}

void TfmConnection::btnDisconnectClick()
{
    TPageAction action(this);
    Driver().Disconnect();
    UpdatePage();
}

void TfmConnection::btnGetExchangeParamClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setPortNumber(SelectedInterface());
    if (d.GetExchangeParam() == 0) {
        seTimeout->setValue(d.Timeout());
        cbBaudRate->setCurrentIndex(d.BaudRate());
        ShowTCPPort(d.TCPPort());
    }
    UpdatePage();
}

void TfmConnection::btnSetExchangeParamClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setTimeout(seTimeout->value());
    d.setBaudRate(cbBaudRate->currentIndex());
    d.setTCPPort(TCPPortToSet(d));
    d.setPortNumber(SelectedInterface());
    d.SetExchangeParam();
    ShowTCPPort(d.TCPPort());
    UpdatePage();
}

void TfmConnection::btnWaitConnectionClick()
{
    TPageAction action(this);
    Driver().setConnectionTimeout(seConnectionTimeout->value());
    Driver().WaitConnection();
    UpdatePage();
}

void TfmConnection::btnWaitForPrintingClick()
{
    TPageAction action(this);
    Driver().setConnectionTimeout(seConnectionTimeout->value());
    Driver().WaitForPrinting();
    UpdatePage();
}

void TfmConnection::btnWaitForCheckCloseClick()
{
    TPageAction action(this);
    Driver().setConnectionTimeout(seConnectionTimeout->value());
    Driver().WaitForCheckClose();
    UpdatePage();
}

void TfmConnection::chkConnectedClick()
{
    TPageAction action(this);
    try {
        Driver().setConnected(chkConnected->isChecked());
    } catch (...) {
        // The box keeps showing the driver's state, not the click; the
        // first error is the one shown.
        try {
            UpdatePage();
        } catch (...) {
        }
        throw;
    }
    // A connection that failed unticks the box again.
    UpdatePage();
}
