/*
 * Probes the serial ports with one searcher each and lists the devices found. Start creates the
 * searchers, and a timer calls UpdateView, which polls their states and adds each success to the
 * list once. Selecting an entry enables the controller's Next; this page's Next then finds the
 * searcher behind the entry, passes its connection settings to the driver and checks the firmware
 * date. The ways out of the page stop the searchers, so that probing does not go on behind another
 * page.
 */
#include "wizard/fmuSearchDevice.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/KelvoSearchDevice.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"
#include "wizard/untUtils2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int SkippedVendor = 0x0E8D;
constexpr int SkippedProduct = 0x2012;
// Used for probing only; Next gives the driver a longer timeout of 1000 for the chosen device.
constexpr int SearchPortTimeout = 300;

// Firmware before this day cannot be registered by the wizard.
TDateTime OldestFirmware()
{
    // The comparison in Next is strict: firmware of 24 October 2018 passes, that of the day before
    // is refused.
    return EncodeDateTime({2018, 10, 24});
}

} // namespace

TfmSearchDevice::TfmSearchDevice()
{
    setWindowTitle(QStringLiteral("Поиск устройств"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);

    auto* statusRow = new QHBoxLayout;
    lblStatus = vcl::NewLabel(this, "lblStatus", QStringLiteral("Поиск устройств..."));
    statusRow->addWidget(lblStatus, 1);
    gifProgress = new QProgressBar(this);
    gifProgress->setObjectName(QStringLiteral("gifProgress"));
    // An empty range makes Qt show a busy indicator instead of a percentage, as the length of the
    // search is not known.
    gifProgress->setRange(0, 0);
    gifProgress->setTextVisible(false);
    gifProgress->setFixedWidth(120);
    gifProgress->hide();
    statusRow->addWidget(gifProgress);
    layout->addLayout(statusRow);

    lvDevices = new QListWidget(this);
    lvDevices->setObjectName(QStringLiteral("lvDevices"));
    lvDevices->setSelectionMode(QAbstractItemView::SingleSelection);
    lvDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(lvDevices, 1);

    lblNext = vcl::NewLabel(this, "lblNext", QStringLiteral("Выберите устройство из списка и нажмите \"Далее\""));
    lblNext->setWordWrap(true);
    layout->addWidget(lblNext);

    auto* buttons = new QHBoxLayout;
    btnStop = vcl::NewButton(this, "btnStop", QStringLiteral("Остановить поиск"));
    btnStart = vcl::NewButton(this, "btnStart", QStringLiteral("Повторить поиск"));
    buttons->addWidget(btnStop);
    buttons->addWidget(btnStart);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(100);

    connect(btnStop, &QPushButton::clicked, this, [this] { vcl::Guard([this] { Stop(); }); });
    connect(btnStart, &QPushButton::clicked, this, [this] { vcl::Guard([this] { Start(); }); });
    connect(Timer, &QTimer::timeout, this, [this] { vcl::Guard([this] { UpdateView(); }); });
    connect(lvDevices, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    // Goes through the controller because this page's own Next only prepares the step and names
    // the next page.
    connect(lvDevices, &QListWidget::itemDoubleClicked, this,
            [](QListWidgetItem*) { vcl::Guard([] { Controller()->Next(); }); });
}

TfmSearchDevice::~TfmSearchDevice()
{
    // The timer goes first so that no tick polls searchers that are being released.
    Timer->stop();
    Stop();
    FSearchDevices.clear();
}

bool TfmSearchDevice::SkippedPort(const TSerialPortRec& Port)
{
    return Port.VendorID() == SkippedVendor || Port.ProductID() == SkippedProduct || Port.ComNumber < 0;
}

// Next stays disabled until a device is selected. The driver is disconnected before the search so
// that it does not hold a port about to be probed.
void TfmSearchDevice::FormShow()
{
    Controller()->EnableNext(false);
    RequireDriver().Disconnect();
    Start();
}

void TfmSearchDevice::Start()
{
    gifProgress->show();
    btnStart->setEnabled(false);
    btnStop->setEnabled(true);
    lvDevices->clear();
    FPorts.clear();
    // Each release waits for its searcher's probe.
    Stop();
    FSearchDevices.clear();
    FPorts.EnumPorts();
    for (const TSerialPortRec& port : FPorts) {
        if (SkippedPort(port))
            continue;
        auto searcher = std::make_shared<TKelvoSearchDevice>();
        TSearchParamsRec params;
        params.PortNumber = port.ComNumber;
        params.Baudrate = 0;
        params.Timeout = SearchPortTimeout;
        params.PortPath = port.SystemPath;
        searcher->SetParams(params);
        // Stored before the search begins, so that Stop and UpdateView can reach every running
        // searcher.
        FSearchDevices.push_back(searcher);
        searcher->Search();
    }
    Timer->start();
}

void TfmSearchDevice::Stop()
{
    for (const ISearchDevicePtr& searcher : FSearchDevices)
        searcher->Stop();
}

// True for an empty list as well: when no port qualifies, the first tick reports the search as
// finished.
bool TfmSearchDevice::AllFinished() const
{
    for (const ISearchDevicePtr& searcher : FSearchDevices)
        if (!searcher->GetState().Finished)
            return false;
    return true;
}

void TfmSearchDevice::UpdateView()
{
    // The timer keeps running after the end. A searcher that finishes just after this test is
    // therefore still listed, and the status is corrected on the next tick.
    if (AllFinished()) {
        gifProgress->hide();
        lblStatus->setText(QStringLiteral("Поиск завершен"));
        btnStart->setEnabled(true);
        btnStop->setEnabled(false);
    } else {
        lblStatus->setText(QStringLiteral("Поиск устройств.."));
        btnStart->setEnabled(false);
    }
    for (const ISearchDevicePtr& searcher : FSearchDevices) {
        const TSearchState state = searcher->GetState();
        // Added marks a device already listed; without it each tick, ten a second, would append
        // the same device again.
        if (!state.Finished || !state.Succeded || state.Added)
            continue;
        auto* item = new QListWidgetItem(state.Text, lvDevices);
        // Devices are listed in the order they are found, not in the order of FSearchDevices, so
        // the entry remembers its port number and FindSearcher looks the searcher up by it.
        item->setData(Qt::UserRole, searcher->GetParams().PortNumber);
        // The newest find becomes the selected one, which also enables Next through
        // SelectionChanged.
        lvDevices->setCurrentItem(item);
        searcher->Added();
    }
}

ISearchDevicePtr TfmSearchDevice::FindSearcher(int PortNumber) const
{
    for (const ISearchDevicePtr& searcher : FSearchDevices)
        if (searcher->GetParams().PortNumber == PortNumber)
            return searcher;
    return nullptr;
}

void TfmSearchDevice::SelectionChanged()
{
    // A find listed after the user left must not enable another page's Next.
    if (Controller()->CurrentPage != this)
        return;
    Controller()->EnableNext(!lvDevices->selectedItems().isEmpty());
}

void TfmSearchDevice::Next()
{
    // The searchers must let go of the ports before the driver connects to one of them.
    Stop();
    TController& c = *Controller();
    c.NextPageClass = PageClass::TfmSelectWorkType;
    TKelvo& d = RequireDriver();
    d.Disconnect();
    const QList<QListWidgetItem*> selected = lvDevices->selectedItems();
    if (selected.isEmpty())
        return;
    const ISearchDevicePtr searcher = FindSearcher(selected.front()->data(Qt::UserRole).toInt());
    if (!searcher)
        return;
    // Read back from the searcher rather than from FPorts, since the searcher's own copy also
    // holds the baud rate.
    const TSearchParamsRec params = searcher->GetParams();
    c.KKTName = searcher->GetName();
    c.KKTSN = searcher->GetSerial();
    d.setConnectionType(0);
    d.setProtocolType(0);
    d.setComNumber(params.PortNumber);
    d.setBaudRate(TKelvoBaudrate::BaudrateToCode(params.Baudrate));
    d.setTimeout(1000);
    try {
        // The status request comes first; the firmware date is read from the driver only after it
        // has succeeded.
        CheckDriverResult(d.GetECRStatus());
        const TDateTime firmware = d.ECRSoftDate();
        if (firmware.Value < OldestFirmware().Value)
            RaiseError(QStringLiteral("Прошивка ККТ устарела (%1).\r\n Требуется обновить прошивку")
                           .arg(rtl::DateTimeToStr(firmware))
                           .toStdString());
    } catch (...) {
        // Reached by a failed request and by outdated firmware alike: the connection is closed and
        // the error goes on to the caller.
        d.Disconnect();
        throw;
    }
    d.Disconnect();
    // Reached only on success; after an error the page keeps updating its list.
    Timer->stop();
}

// Next belongs to the controller and is shared by the pages, so it is enabled again before
// leaving; Home does the same.
void TfmSearchDevice::Prev()
{
    Timer->stop();
    Stop();
    Controller()->EnableNext(true);
}

void TfmSearchDevice::Home()
{
    Controller()->EnableNext(true);
    Timer->stop();
    Stop();
}

void TfmSearchDevice::CloseEvent()
{
    Timer->stop();
    Stop();
}
