#include "wizard/fmuCheckLAN.h"

#include "platform/vcl/PageKit.h"
#include "wizard/CheckLanWorkTask.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int UpdateInterval = 200;

} // namespace

TfmCheckLAN::TfmCheckLAN() : FTask(std::make_unique<TCheckLANWorkTask>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    lblStatus = vcl::NewLabel(this, "lblStatus", QStringLiteral("Подключение..."));
    lblStatus->setWordWrap(true);
    // Room for the longest texts (an error and its advice), so a longer
    // text never squeezes under the buttons.
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblStatus->setMinimumHeight(lblStatus->fontMetrics().lineSpacing() * 4);
    layout->addWidget(lblStatus);
    auto* buttons = new QHBoxLayout;
    btnStart = vcl::NewButton(this, "btnStart", QStringLiteral("Повторить"), this, &TfmCheckLAN::Start);
    btnStop = vcl::NewButton(this, "btnStop", QStringLiteral("Остановить"), this, &TfmCheckLAN::btnStopClick);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnStop);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    Timer = new QTimer(this);
    Timer->setInterval(UpdateInterval);
    connect(Timer, &QTimer::timeout, this, &TfmCheckLAN::UpdateView);
    FTask->SetOnCompleted([this](TWorkThread* Sender) { TaskCompleted(Sender); });
}

TfmCheckLAN::~TfmCheckLAN()
{
    // The task's end must not reach this page any more.
    FTask->SetOnCompleted({});
    FTask->Stop();
    FTask.reset();
}

void TfmCheckLAN::FormShow()
{
    lblStatus->setText(QStringLiteral("Проверка соединения..."));
    Start();
}

void TfmCheckLAN::EnableNavigation(bool AEnable)
{
    // Held, so that the shell's own enabling after the show keeps them off.
    HoldNext(!AEnable);
    HoldPrev(!AEnable);
    TController& c = *Controller();
    c.EnablePrev(AEnable && Index() != 0);
    c.EnableNext(AEnable);
    c.EnableHome(AEnable);
    // The driver's dialog would use the object the check reads through.
    c.EnableSettings(AEnable);
}

void TfmCheckLAN::Start()
{
    EnableNavigation(false);
    lblStatus->setText(QStringLiteral("Подключение..."));
    btnStart->setEnabled(false);
    btnStop->setEnabled(true);
    Timer->start();
    try {
        FTask->Execute();
    } catch (...) {
        // Nothing runs: the page must not stay without its buttons.
        if (!FTask->Started())
            TaskCompleted(FTask.get());
        throw;
    }
}

void TfmCheckLAN::UpdateView()
{
    btnStart->setEnabled(!FTask->Started());
    lblStatus->setText(FTask->State().Text());
}

void TfmCheckLAN::TaskCompleted(TWorkThread*)
{
    btnStart->setEnabled(true);
    btnStop->setEnabled(false);
    Timer->stop();
    UpdateView();
    EnableNavigation(true);
}

void TfmCheckLAN::btnStopClick()
{
    FTask->Stop();
}

void TfmCheckLAN::Next()
{
    Controller()->NextPageClass = PageClass::TfmOFDExchangeState;
}

void TfmCheckLAN::CloseEvent()
{
    FTask->Stop();
}

TfmCheckEthernet::TfmCheckEthernet()
{
    setWindowTitle(QStringLiteral("Проверка связи по Ethernet"));
}

TfmCheckRNDIS::TfmCheckRNDIS()
{
    setWindowTitle(QStringLiteral("Проверка связи по RNDIS"));
}
