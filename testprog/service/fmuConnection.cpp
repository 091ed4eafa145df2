/*
 * Shows and changes how the driver connects to the device. Connecting and storing parameters copy
 * the fields into the driver, make the call, then show again the port and the state the driver
 * ended up with, so the page follows the driver and not the user's wish. The TCP port is edited as
 * a one-byte code, and the exact port last shown is remembered beside it, so that an untouched
 * code does not alter the port. FormCreate must fill the port and interface lists before values
 * are shown or a choice is read.
 */
#include "testprog/service/fmuConnection.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "platform/vcl/Tag.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untUtil.h"
#include "testprog/service/ComPortList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdint>

namespace {

constexpr int TCPSocketInterface = 128;

} // namespace

TfmConnection::TfmConnection(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Связь"));

    QGroupBox* grpParams = vcl::NewGroup(this, "grpParams", N_("Параметры"));
    auto* params = new QFormLayout(grpParams);
    cbCOMNumber = vcl::NewCombo(grpParams, "cbCOMNumber");
    vcl::AddRow(params, N_("Порт:"), cbCOMNumber, "lblCOMNumber");
    // The position in this list is the driver's baud rate code, 0 for 2400 and 6 for 115200, so
    // the order must not change.
    cbBaudRate = vcl::NewCombo(grpParams, "cbBaudRate",
                               {.Items = {"2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400",
                                          "460800", "921600"}});
    vcl::AddRow(params, N_("Скорость:"), cbBaudRate, "lblBaudRate");
    seTimeout = vcl::NewSpin(grpParams, "seTimeout");
    vcl::AddRow(params, N_("Таймаут:"), seTimeout, "lblTimeout");
    cbPortNumber = vcl::NewCombo(grpParams, "cbPortNumber");
    vcl::AddRow(params, N_("Интерфейс:"), cbPortNumber, "lblPortNumber");
    // A one-byte code.
    seTCPPortCode = vcl::NewSpin(grpParams, "seTCPPortCode", {.Min = 0, .Max = 255});
    // The two TCP labels are kept because ApplyInterfaceRule enables and disables them with their
    // fields.
    lblTCPPortCode = vcl::AddRow(params, N_("TCP порт (код):"), seTCPPortCode, "lblTCPPortCode");
    edtTCPPortReal = vcl::NewEdit(grpParams, "edtTCPPortReal", {.ReadOnly = true});
    lblTCPPortReal = vcl::AddRow(params, N_("TCP порт:"), edtTCPPortReal, "lblTCPPortReal");

    auto* wait = new QFormLayout;
    chkConnected = vcl::NewCheck(this, "chkConnected", N_("Устройство подключено"));
    // Never restored, so starting the program never connects.
    vcl::SetTag(chkConnected, vcl::kSkipSettingsTag);
    wait->addRow(chkConnected);
    seConnectionTimeout = vcl::NewSpin(this, "seConnectionTimeout");
    vcl::AddRow(wait, N_("Таймаут ожидания:"), seConnectionTimeout, "lblConnectionTimeout");

    using THandler = void (TfmConnection::*)();
    vcl::TButtonColumn buttons(this);
    // Each row carries a pointer to its handler, and the one function below calls whichever
    // belongs to the button pressed.
    buttons.AddRows<THandler>(
        {
            {"btnConnect", N_("Установить связь"), &TfmConnection::btnConnectClick},
            {"btnDisconnect", N_("Разорвать связь"), &TfmConnection::btnDisconnectClick},
            {"btnGetExchangeParam", N_("Получить параметры"), &TfmConnection::btnGetExchangeParamClick},
            {"btnSetExchangeParam", N_("Установить параметры"), &TfmConnection::btnSetExchangeParamClick},
            {"btnWaitConnection", N_("Ожидать подключения"), &TfmConnection::btnWaitConnectionClick},
            {"btnWaitForPrinting", N_("Ожидать завершения печати"), &TfmConnection::btnWaitForPrintingClick},
            {"btnWaitForCheckClose", N_("Ожидать закрытия чека"), &TfmConnection::btnWaitForCheckCloseClick},
        },
        [this](THandler handler) { (this->*handler)(); });

    auto* left = new QVBoxLayout;
    left->addWidget(grpParams);
    left->addLayout(wait);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());

    // Uses clicked because setChecked does not emit it: ShowConnected can then tick the box
    // without starting a connection.
    vcl::Connect(chkConnected, &QCheckBox::clicked, this, &TfmConnection::chkConnectedClick);
    vcl::Connect(cbPortNumber, &QComboBox::currentIndexChanged, this, &TfmConnection::ApplyInterfaceRule);
}

void TfmConnection::FormCreate()
{
    FillComPortList(cbCOMNumber);

    vcl::FillCodes(cbPortNumber, {{GetRes("RS-232"), 0},
                                  {GetRes("Bluetooth"), 1},
                                  {GetRes("USB"), 2},
                                  {GetRes("WiFi"), 3},
                                  {GetRes("TCP socket"), TCPSocketInterface}});
    cbPortNumber->setCurrentIndex(0);
    // Called directly as well, since setCurrentIndex emits no change when the first entry is
    // already the current one.
    ApplyInterfaceRule();
}

void TfmConnection::ShowDriverValues()
{
    TDriver& d = Driver();
    seTimeout->setValue(d.Timeout());
    cbBaudRate->setCurrentIndex(d.BaudRate());
    // Port numbers start at 1 and list positions at 0, so COM3 is entry 2. A number of 0 gives -1,
    // which leaves nothing selected.
    cbCOMNumber->setCurrentIndex(d.ComNumber() - 1);
    ShowTCPPort(d.TCPPort());
    seConnectionTimeout->setValue(d.ConnectionTimeout());
}

// The one way a port gets onto the page: the number, its code and the remembered port change
// together, and TCPPortToSet relies on their agreement.
void TfmConnection::ShowTCPPort(int Port)
{
    edtTCPPortReal->setText(QString::number(Port));
    seTCPPortCode->setValue(EncodeTCPPort(static_cast<uint16_t>(Port)));
    FShownTCPPort = Port;
}

// Returns the port to hand to the driver. One byte cannot tell all 65536 ports apart, so decoding
// an unchanged code could replace the real port with another one. The code is therefore decoded
// only when it differs from that of the port last shown, or when no port has been shown yet.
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
    // With no driver yet the fields keep what they hold.
    if (!DriverExists())
        return;
    ShowDriverValues();
    ShowConnected();
}

void TfmConnection::ShowConnected()
{
    // Checked here too, because chkConnectedClick may call this after Driver() itself has failed.
    if (DriverExists())
        chkConnected->setChecked(Driver().Connected());
}

int TfmConnection::SelectedInterface() const
{
    // The entry's code, not its position: "TCP socket" is entry 4 but gives 128.
    return vcl::SelectedCode(cbPortNumber);
}

void TfmConnection::ApplyInterfaceRule()
{
    const bool tcp = SelectedInterface() == TCPSocketInterface;
    // The casts give the list a single element type, as labels, a spin box and an edit are mixed.
    for (QWidget* w : {static_cast<QWidget*>(lblTCPPortCode), static_cast<QWidget*>(seTCPPortCode),
                       static_cast<QWidget*>(lblTCPPortReal), static_cast<QWidget*>(edtTCPPortReal)})
        w->setEnabled(tcp);
}

void TfmConnection::btnConnectClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setComNumber(cbCOMNumber->currentIndex() + 1);
    d.setBaudRate(cbBaudRate->currentIndex());
    d.setTimeout(seTimeout->value());
    d.setTCPPort(TCPPortToSet(d));
    // The result is not looked at here; the port and the state read back below show what came of
    // the call.
    d.Connect();
    // Also renews the remembered port, against which the next click compares the code.
    ShowTCPPort(d.TCPPort());
    ShowConnected();
}

void TfmConnection::btnDisconnectClick()
{
    TPageAction action(this);
    Driver().Disconnect();
    ShowConnected();
}

void TfmConnection::btnGetExchangeParamClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // Set before the call, so that the parameters asked for are those of the interface selected on
    // the page.
    d.setPortNumber(SelectedInterface());
    // After a failure the timeout, speed and port fields keep what the user entered; only the
    // connection box is refreshed.
    if (d.GetExchangeParam() == 0) {
        seTimeout->setValue(d.Timeout());
        cbBaudRate->setCurrentIndex(d.BaudRate());
        ShowTCPPort(d.TCPPort());
    }
    ShowConnected();
}

void TfmConnection::btnSetExchangeParamClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setTimeout(seTimeout->value());
    d.setBaudRate(cbBaudRate->currentIndex());
    d.setTCPPort(TCPPortToSet(d));
    // The call below takes no arguments, so all four values must be in the driver before it.
    d.setPortNumber(SelectedInterface());
    d.SetExchangeParam();
    ShowTCPPort(d.TCPPort());
    ShowConnected();
}

void TfmConnection::btnWaitConnectionClick()
{
    TPageAction action(this);
    // The three wait buttons share this timeout field and copy it to the driver before waiting, so
    // a newly typed value counts at once.
    Driver().setConnectionTimeout(seConnectionTimeout->value());
    Driver().WaitConnection();
    // The box is refreshed whatever the wait returned, since the connection may have changed
    // meanwhile.
    ShowConnected();
}

void TfmConnection::btnWaitForPrintingClick()
{
    TPageAction action(this);
    Driver().setConnectionTimeout(seConnectionTimeout->value());
    Driver().WaitForPrinting();
    ShowConnected();
}

void TfmConnection::btnWaitForCheckCloseClick()
{
    TPageAction action(this);
    Driver().setConnectionTimeout(seConnectionTimeout->value());
    Driver().WaitForCheckClose();
    ShowConnected();
}

void TfmConnection::chkConnectedClick()
{
    TPageAction action(this);
    try {
        // Qt has switched the box before it emits clicked, so isChecked is the state the user
        // wants, not the one the driver has.
        Driver().setConnected(chkConnected->isChecked());
    } catch (...) {
        // The box keeps showing the driver's state, not the click; the
        // first error is the one shown.
        try {
            ShowConnected();
        } catch (...) {
        }
        throw;
    }
    // A connection that failed unticks the box again.
    ShowConnected();
}
