/*
 * Collects a register's address and TCP port and opens the way to Next after a successful link
 * check. A UDP search started in FormShow adds a row for each register it reports, and selecting a
 * row copies its address and port into the edits. The check hands the edits to the driver, asks
 * for the status and, on success, stores the name and serial number in the controller. The search
 * is stopped on each way out of the page, and the driver is disconnected after a check whatever
 * its result.
 */
#include "wizard/fmuTCPParams.h"

#include "platform/rtl/Convert.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/IPAddressEdit.h"
#include "wizard/PageClasses.h"
#include "wizard/TCPDeviceSearch.h"
#include "wizard/WizardDriver.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int TCPConnectionType = 6;
constexpr int LinkCheckTimeout = 2000;

} // namespace

TfmTCPParams::TfmTCPParams() : FSearch(new TTCPDeviceSearch(AnnouncementPort(), this))
{
    setWindowTitle(QStringLiteral("Параметры подключения по TCP"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);

    auto* form = new QFormLayout;
    edtIP = new TIPAddressEdit(this);
    edtIP->setObjectName(QStringLiteral("edtIP"));
    // Starting text only: FormShow replaces the address and the port with the ones the driver
    // holds.
    edtIP->setText(QStringLiteral("192.168.1.2"));
    edtIP->setFixedWidth(160);
    vcl::AddRow(form, QStringLiteral("IP адрес:"), edtIP, "lblIP");
    edtTCPPort = vcl::NewEdit(this, "edtTCPPort", {.Allowed = vcl::Digits});
    edtTCPPort->setMaxLength(5);
    edtTCPPort->setFixedWidth(160);
    edtTCPPort->setText(QStringLiteral("7779"));
    vcl::AddRow(form, QStringLiteral("Порт:"), edtTCPPort, "lblPort");
    layout->addLayout(form);

    auto* checkRow = new QHBoxLayout;
    btnCheckConnection = vcl::NewButton(this, "btnCheckConnection", QStringLiteral("Проверить связь c ККТ"));
    checkRow->addWidget(btnCheckConnection);
    checkRow->addStretch(1);
    layout->addLayout(checkRow);

    lblInfo = vcl::NewLabel(this, "lblInfo", QString());
    lblInfo->setWordWrap(true);
    layout->addWidget(lblInfo);

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(vcl::NewLabel(this, "lblDevices", QStringLiteral("Устройства в сети (поиск по UDP) :")), 1);
    gifProgress = new QProgressBar(this);
    gifProgress->setObjectName(QStringLiteral("gifProgress"));
    // With minimum and maximum equal the bar shows that work is going on, not how far it has come.
    gifProgress->setRange(0, 0);
    gifProgress->setTextVisible(false);
    gifProgress->setFixedWidth(120);
    gifProgress->hide();
    listRow->addWidget(gifProgress);
    layout->addLayout(listRow);

    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setRootIsDecorated(false);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setHeaderLabels({QStringLiteral("Зав.Номер"), QStringLiteral("IP адрес"), QStringLiteral("Порт")});
    ListView->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    ListView->setColumnWidth(0, 150);
    ListView->setColumnWidth(1, 120);
    ListView->header()->setStretchLastSection(true);
    layout->addWidget(ListView, 1);

    FSearch->OnFound = [this](TTCPSearchItem* item) { DeviceFound(item); };
    connect(btnCheckConnection, &QPushButton::clicked, this,
            [this] { vcl::Guard([this] { btnCheckConnectionClick(); }); });
    // Both signals are needed. Moving through the list by keyboard changes the selection without a
    // click, while clicking the row already selected changes no selection but should still bring
    // its values back after the edits were typed over.
    connect(ListView, &QTreeWidget::itemClicked, this, [this] { ListViewClick(); });
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] { ListViewClick(); });
}

TfmTCPParams::~TfmTCPParams()
{
    // OnFound holds a pointer to this page and adds rows to ListView, so the search has to end
    // before the widgets are destroyed.
    FSearch->Stop();
}

void TfmTCPParams::FormShow()
{
    // Each visit needs its own check: an earlier success does not carry over.
    Controller()->EnableNext(false);
    TKelvo& d = RequireDriver();
    edtIP->setText(d.ComputerName());
    edtTCPPort->setText(QString::number(d.TCPPort()));
    edtIP->setFocus();
    ListView->clear();
    lblInfo->clear();
    d.Disconnect();
    // Without the announcements the page still works with typed values.
    if (!FSearch->Start())
        lblInfo->setText(QStringLiteral("Поиск устройств в сети недоступен: UDP-порт %1 занят").arg(AnnouncementPort()));
    // Follows the search itself, so the bar stays hidden when the search could not start.
    gifProgress->setVisible(FSearch->Active());
}

void TfmTCPParams::DeviceFound(TTCPSearchItem* Item)
{
    // Passing ListView to the constructor adds the row and makes the list its owner. The column
    // order is a contract with ListViewClick, which reads the address from column 1 and the port
    // from column 2.
    auto* row = new QTreeWidgetItem(ListView, {Item->Serial(), Item->IP(), QString::number(Item->Port())});
    row->setTextAlignment(1, Qt::AlignCenter);
}

void TfmTCPParams::ListViewClick()
{
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    // Clearing the list in FormShow can also change the selection; with no row selected the edits
    // keep their text.
    if (selected.isEmpty())
        return;
    edtIP->setText(selected.front()->text(1));
    edtTCPPort->setText(selected.front()->text(2));
}

void TfmTCPParams::btnCheckConnectionClick()
{
    TKelvo& d = RequireDriver();
    TController& c = *Controller();
    // Converted before any setter is called, so a text that StrToInt refuses raises while the
    // driver still has its old settings.
    const int port = StrToInt(edtTCPPort->text().toStdString());
    try {
        d.setConnectionType(TCPConnectionType);
        d.setProtocolType(0);
        // The address travels as ComputerName in both directions: FormShow reads it back from
        // there.
        d.setComputerName(edtIP->text());
        d.setUseIPAddress(false);
        d.setTCPPort(port);
        d.setTCPConnectionTimeout(LinkCheckTimeout);
        // No answer is an ordinary outcome here and is shown as text; a failure in the serial
        // number query below is raised instead.
        if (d.GetECRStatus() != 0) {
            lblInfo->setText(QStringLiteral("Нет связи с устройством"));
            // Takes back a Next that an earlier successful check allowed.
            c.EnableNext(false);
        } else {
            CheckDriverResult(d.ReadSerialNumber());
            const QString name = d.UDescription().trimmed();
            const QString serial = d.SerialNumber().trimmed();
            lblInfo->setText(QStringLiteral("Найдено устройство %1, Зав. номер: %2\r\nДля продолжения нажмите \"Далее\"")
                                 .arg(name, serial));
            // TfmSelectWorkType builds its device line from these two values.
            c.KKTName = name;
            c.KKTSN = serial;
            c.EnableNext(true);
        }
    } catch (...) {
        d.Disconnect();
        throw;
    }
    d.Disconnect();
}

void TfmTCPParams::Next()
{
    RequireDriver().Disconnect();
    Controller()->NextPageClass = PageClass::TfmSelectWorkType;
    FSearch->Stop();
}

void TfmTCPParams::Prev()
{
    RequireDriver().Disconnect();
    FSearch->Stop();
    // FormShow switched Next off for this page's own check, so it has to be switched on again for
    // the page the user returns to.
    Controller()->EnableNext(true);
}

void TfmTCPParams::Home()
{
    RequireDriver().Disconnect();
    FSearch->Stop();
}

void TfmTCPParams::CloseEvent()
{
    FSearch->Stop();
}
