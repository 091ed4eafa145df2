/*
 * Moves two values between the page and the shared driver and issues the port server commands.
 * UpdatePage copies the port number and computer name from the driver to the fields; the connect
 * and lock handlers copy them back just before their call, so an edit does not reach the driver
 * until one of those buttons is pressed. A table of member pointers ties each command button to
 * its handler, and a single lambda calls it on this page. Connecting, locking, unlocking and
 * disconnecting are separate driver calls, and nothing here enforces their order.
 */
#include "testprog/service/fmuPrintServer.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/BrowseFolderDlg.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/service/ComPortList.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int NameLength = 4096;
// Its dialog shows the help button.
constexpr int BrowseHelpContext = 1;

} // namespace

TfmPrintServer::TfmPrintServer(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Сервер печати"));

    auto* form = new QFormLayout;
    edtComputerName = vcl::NewEdit(this, "edtComputerName", {.MaxLength = NameLength});
    QPushButton* btnComputerName =
        vcl::NewButton(this, "btnComputerName", QStringLiteral("..."), this, &TfmPrintServer::btnComputerNameClick);
    vcl::AddRow(form, N_("Имя компьютера:"), {edtComputerName, btnComputerName}, "lblComputerName");
    cbCOMNumber = vcl::NewCombo(this, "cbCOMNumber");
    vcl::AddRow(form, N_("COM порт:"), cbCOMNumber, "lblCOMNumber");

    using THandler = void (TfmPrintServer::*)();
    vcl::TButtonColumn buttons(this);
    buttons.AddRows<THandler>(
        {
            {"btnServerConnect", N_("Подключиться к серверу"), &TfmPrintServer::btnServerConnectClick},
            {"btnServerDisconnect", N_("Отключиться от сервера"), &TfmPrintServer::btnServerDisconnectClick},
            {"btnLockPort", N_("Занять порт"), &TfmPrintServer::btnLockPortClick},
            {"btnUnlockPort", N_("Освободить порт"), &TfmPrintServer::btnUnlockPortClick},
            {"btnAdminUnlockPort", N_("Освободить порт (администратор)"), &TfmPrintServer::btnAdminUnlockPortClick},
            {"btnAdminUnlockPorts", N_("Освободить порты (администратор)"),
             &TfmPrintServer::btnAdminUnlockPortsClick},
            {"btnCreateDriver", N_("Создать драйвер"), &TfmPrintServer::btnCreateDriverClick},
            {"btnDeleteDriver", N_("Удалить драйвер"), &TfmPrintServer::btnDeleteDriverClick},
        },
        [this](THandler handler) { (this->*handler)(); });

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

void TfmPrintServer::FormCreate()
{
    FillComPortList(cbCOMNumber);
}

void TfmPrintServer::UpdatePage()
{
    // With no driver object the fields keep what they showed, and Driver() is not touched merely
    // to refresh the page.
    if (!DriverExists())
        return;
    TDriver& d = Driver();
    // Driver ports count from 1 and combo rows from 0: port 3 selects row 2. Port 0 gives -1,
    // which clears the selection in a QComboBox.
    cbCOMNumber->setCurrentIndex(d.ComNumber() - 1);
    edtComputerName->setText(d.ComputerName());
}

void TfmPrintServer::btnComputerNameClick()
{
    // The name goes in as the starting value and comes back through the same variable; it reaches
    // the field only when the call returns true.
    QString name = edtComputerName->text();
    if (BrowseComputer(this, name, GetRes("Укажите имя компьютера"), BrowseHelpContext))
        edtComputerName->setText(name);
}

void TfmPrintServer::btnServerConnectClick()
{
    TPageAction action(this);
    Driver().setComputerName(edtComputerName->text());
    Driver().ServerConnect();
}

void TfmPrintServer::btnServerDisconnectClick()
{
    TPageAction action(this);
    Driver().ServerDisconnect();
}

void TfmPrintServer::btnLockPortClick()
{
    TPageAction action(this);
    // The reverse of the mapping in UpdatePage: row 2 locks port 3, and no selection, row -1,
    // passes 0.
    Driver().setComNumber(cbCOMNumber->currentIndex() + 1);
    Driver().LockPort();
}

void TfmPrintServer::btnUnlockPortClick()
{
    TPageAction action(this);
    // The combo is not read here: a row chosen since the last lock has not reached the driver, so
    // the call uses the number the driver already holds.
    Driver().UnlockPort();
}

void TfmPrintServer::btnAdminUnlockPortClick()
{
    TPageAction action(this);
    Driver().AdminUnlockPort();
}

void TfmPrintServer::btnAdminUnlockPortsClick()
{
    TPageAction action(this);
    Driver().AdminUnlockPorts();
}

void TfmPrintServer::btnCreateDriverClick()
{
    // Creates the shared object when there is none; the interface itself
    // is let go at once.
    Driver().GetControlInterface();
}

void TfmPrintServer::btnDeleteDriverClick()
{
    // A worker or loop running keeps its own reference and ends on it.
    FreeDriver();
}
