/*
 * Sends status queries to the register one after another from a worker job and shows how many went
 * out, how many failed and how fast they were. A start clears the counts, sets up the driver in a
 * session, takes the start tick and then starts the job; each round calls BeginRound, sends a
 * query and calls EndRound. Worker and page meet in TState: the counters sit behind a mutex, the
 * two mirrored boxes are atomic, and the other settings are written before the job starts. The
 * print test runs on the GUI thread and shares the clock with the loop.
 */
#include "testprog/service/fmuConnectionTest.h"

#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/DriverSession.h"
#include "testprog/frame/LangUtils.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <atomic>
#include <mutex>

namespace {

// The text of lblTestInfo names the same 100 lines, so the two change together.
constexpr int PrintTestLines = 100;
// StatusCommand: the short query, or the long one.
constexpr int ShortStatusCommand = 1;
constexpr int LongStatusCommand = 2;

// The timer starts on the first call, which therefore gives about 0; later calls give the
// milliseconds since then. The cast keeps the low 32 bits, and the callers use the value by
// subtracting two readings, which stays right across a wrap.
uint32_t SteadyTicks()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<uint32_t>(started.elapsed());
}

} // namespace

// Shared by the page and its worker.
struct TfmConnectionTest::TState {
    // TimeLeft is the time elapsed since the start, in milliseconds. Speed is in queries per
    // second and ErrRate in percent.
    struct TCounters {
        int RepCount = 0;
        int ErrCount = 0;
        uint32_t TimeLeft = 0;
        int Speed = 0;
        double ErrRate = 0;
        int ResultCode = 0;
    };

    // Set on the GUI thread while no run goes on.
    TClock Clock = SteadyTicks;
    // Copied from the box at the start, so a change of the box during a run counts from the next
    // run on.
    bool StopOnError = false;
    // The tick at which the run began. It needs no lock because it is written before FJob.Start
    // and not changed until the next start.
    uint32_t TickCount = 0;
    // The check boxes as the worker reads them each round.
    std::atomic<bool> CheckFM{false};
    std::atomic<bool> UseShortStatus{false};

    // Copies all counters under one lock, so the labels filled from the copy belong together.
    // Between BeginRound and EndRound, RepCount is one ahead of the other figures.
    TCounters Snapshot() const
    {
        std::lock_guard guard(Lock);
        return Counters;
    }
    // One round: the query counted before it is sent, its result after it;
    // true when the run ends on this failure.
    void BeginRound()
    {
        std::lock_guard guard(Lock);
        ++Counters.RepCount;
    }
    // With 50 queries, 2 failures and 4000 ms, Speed is 50 * 1000 / 4000 = 12, the fraction
    // dropped, and ErrRate is 2 * 100.0 / 50 = 4. BeginRound must come first: it makes RepCount at
    // least 1, which the division for the rate relies on.
    bool EndRound(int Code, uint32_t Now)
    {
        std::lock_guard guard(Lock);
        TCounters& c = Counters;
        c.ResultCode = Code;
        if (Code != 0)
            ++c.ErrCount;
        // Unsigned subtraction survives a wrap of the tick count: a start at 4294967290 and a Now
        // of 10 give 16.
        c.TimeLeft = Now - TickCount;
        // A failure within the first millisecond does not stop the run.
        if (c.TimeLeft == 0)
            return false;
        // The product is taken in 64 bits, since a 32-bit int would overflow above 2147483
        // queries. The return above has already ruled out a division by zero.
        c.Speed = static_cast<int>(int64_t{c.RepCount} * 1000 / c.TimeLeft);
        c.ErrRate = c.ErrCount * 100.0 / c.RepCount;
        return Code != 0 && StopOnError;
    }
    // FTimeLeft, the speed and the rate stay from the last run until the
    // first query of the new one.
    void Reset()
    {
        std::lock_guard guard(Lock);
        Counters.RepCount = 0;
        Counters.ErrCount = 0;
    }

    // Guards Counters alone; mutable so that the const Snapshot can take it.
    mutable std::mutex Lock;
    TCounters Counters;
};

TfmConnectionTest::TfmConnectionTest(QWidget* AOwner)
    : TPage(AOwner), FState(std::make_shared<TState>()), FJob(this)
{
    setWindowTitle(N_("Проверка связи"));

    QGroupBox* grpTest = vcl::NewGroup(this, "grpTest", N_("Проверка связи"));
    auto* counters = new QFormLayout;
    auto counter = [&](const char* Name, const QString& Caption) {
        QLabel* value = vcl::NewLabel(grpTest, Name, QStringLiteral("0"));
        vcl::AddRow(counters, Caption, value);
        return value;
    };
    lblRepCount = counter("lblRepCount", N_("Количество повторов:"));
    lblErrCount = counter("lblErrCount", N_("Количество ошибок:"));
    lblTxSpeed = counter("lblTxSpeed", N_("Скорость, команд/c:"));
    lblErrRate = counter("lblErrRate", N_("Процент ошибок:"));
    lblTimeLeft = counter("lblTimeLeft", N_("Время теста, секунд:"));
    lblCommandTime = counter("lblCommandTime", N_("Время команды, мс.:"));

    chkCheckFM = vcl::NewCheck(grpTest, "chkCheckFM", N_("Связь с ФН"));
    chkUseShortStatus = vcl::NewCheck(grpTest, "chkUseShortStatus", N_("Использовать короткий запрос"));
    chbStopOnError = vcl::NewCheck(grpTest, "chbStopOnError", N_("Остановка при ошибке"));
    auto* queries = new QVBoxLayout;
    queries->addWidget(chkCheckFM);
    queries->addWidget(chkUseShortStatus);
    counters->addRow(vcl::NewLabel(grpTest, "lblCheck", N_("Проверять:"), chkCheckFM), queries);
    counters->addRow(chbStopOnError);

    vcl::TButtonColumn runButtons(this);
    btnStart = runButtons.Add("btnStart", N_("Начать"), &TfmConnectionTest::btnStartClick);
    btnStop = runButtons.Add("btnStop", N_("Прервать"), &TfmConnectionTest::btnStopClick);
    auto* testLayout = new QHBoxLayout(grpTest);
    testLayout->addLayout(counters, 1);
    testLayout->addLayout(runButtons.Layout());

    QGroupBox* grpConnect = vcl::NewGroup(this, "grpConnect", N_("Тест соединения"));
    auto* info = vcl::NewLabel(grpConnect, "lblTestInfo", N_("Тест печатает 100 строк и выдает общее время печати."));
    info->setWordWrap(true);
    edtTime = vcl::NewEdit(grpConnect, "edtTime", {.ReadOnly = true});
    vcl::TButtonColumn testButtons(this);
    btnTestConnect = testButtons.Add("btnTestConnect", N_("Тест соединения"), &TfmConnectionTest::btnTestConnectClick);
    auto* time = new QFormLayout;
    vcl::AddRow(time, N_("Время теста, мс:"), edtTime, "lblTime");
    auto* connectLeft = new QVBoxLayout;
    connectLeft->addWidget(info);
    connectLeft->addLayout(time);
    auto* connectLayout = new QHBoxLayout(grpConnect);
    connectLayout->addLayout(connectLeft, 1);
    connectLayout->addLayout(testButtons.Layout());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpTest);
    layout->addWidget(grpConnect);
    layout->addStretch();

    // The worker never reads widgets: the boxes it follows are mirrored.
    vcl::Connect(chkCheckFM, &QCheckBox::toggled, this, [this](bool On) { FState->CheckFM = On; });
    vcl::Connect(chkUseShortStatus, &QCheckBox::toggled, this, [this](bool On) { FState->UseShortStatus = On; });

    // chkUseShortStatus is in neither list, so the job does not switch it: it may change during a
    // run, and the worker follows it from the next round.
    FJob.SetStartControls({btnStart, chkCheckFM, chbStopOnError}, {btnStop});
    FJob.OnDisplay = [this] { ShowCounters(); };
    FJob.OnFinished = [this] { ThreadFinished(); };
    // The lambda keeps its own shared reference to the state and captures no pointer to the page.
    // Stopped is tested between rounds, so a stop takes effect once the query in progress has
    // returned and been counted.
    FJob.OnExecute = [state = FState](TWorkerRun& Run) {
        while (!Run.Stopped()) {
            state->BeginRound();
            // CheckFM goes first: with both boxes on, FNGetStatus is sent and the short query is
            // not.
            const int code = Run.Sequence([&state](TDriver& d) {
                if (state->CheckFM)
                    return d.FNGetStatus();
                if (state->UseShortStatus)
                    return d.GetShortECRStatus();
                return d.GetDeviceMetrics();
            });
            if (state->EndRound(code, state->Clock()))
                break;
        }
    };
}

// To be called between runs: TickCount and the later readings must come from the same clock, or
// their difference means nothing.
void TfmConnectionTest::SetClock(TClock Clock)
{
    FState->Clock = std::move(Clock);
}

void TfmConnectionTest::btnStartClick()
{
    FState->Reset();
    FState->StopOnError = chbStopOnError->isChecked();
    {
        // The session object is destroyed at the end of this block, before the job starts and the
        // worker begins its own driver calls.
        TDriverSession session(DriverRef());
        TDriver& d = *session.Driver();
        d.setCheckFMConnection(chkCheckFM->isChecked());
        d.setStatusCommand(chkUseShortStatus->isChecked() ? ShortStatusCommand : LongStatusCommand);
    }
    // Taken after the driver is set up, so that the setup does not lower the measured speed, and
    // before Start, because the worker reads it from its first round on.
    FState->TickCount = FState->Clock();
    FJob.Start();
}

void TfmConnectionTest::btnStopClick()
{
    FJob.Stop();
}

void TfmConnectionTest::ShowCounters()
{
    const TState::TCounters c = FState->Snapshot();
    lblRepCount->setText(QString::number(c.RepCount));
    lblErrCount->setText(QString::number(c.ErrCount));
    lblTxSpeed->setText(QString::number(c.Speed));
    lblErrRate->setText(rtl::FormatFixed(c.ErrRate, 2));
    lblTimeLeft->setText(QString::number(c.TimeLeft / 1000));
    // Whole milliseconds per query: 4000 ms over 50 queries shows 80. Just after a start RepCount
    // can still be 0, and the label then shows 0 instead of dividing by it.
    lblCommandTime->setText(QString::number(c.RepCount > 0 ? c.TimeLeft / static_cast<uint32_t>(c.RepCount) : 0));
}

void TfmConnectionTest::ThreadFinished()
{
    FJob.Driver().Disconnect();
}

void TfmConnectionTest::btnTestConnectClick()
{
    // The action gives every button back; a run's own controls follow it.
    const auto controls = qScopeGuard([this] { FJob.ShowControls(); });
    // Must stay declared after the guard: locals are destroyed in reverse order, so the action
    // ends first and ShowControls has the last word on the buttons.
    TPageAction action(this);
    TDriver& d = Driver();
    d.setStringForPrinting(GetRes("Строка для печати"));
    // The time covers the lines and the cut. A failed line ends the loop early, but the cut is
    // still sent and the time until then is shown.
    const uint32_t started = FState->Clock();
    for (int i = 0; i < PrintTestLines; ++i)
        if (d.PrintString() != 0)
            break;
    d.setCutType(true);
    d.CutCheck();
    edtTime->setText(QString::number(FState->Clock() - started));
}
