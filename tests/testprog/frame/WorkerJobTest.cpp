/*
 * Runs a TWorkerJob on a small test page and checks how its loop starts, stops, fails and gives
 * back the buttons and the driver. A test puts a function into the shared TProbeState, starts the
 * job with a click and pumps events until the job is idle; meanwhile the function runs on a worker
 * thread and calls the scripted driver through TWorkerRun. The state must have its Loop before the
 * click. Further tests set a TPageAction, which holds the driver's session, against another
 * thread, and use TGuiLoop to let a worker in while an action is still running.
 */
#include "platform/rtl/Exception.h"
#include "testprog/frame/GuiLoop.h"
#include "testprog/frame/WorkerJob.h"
#include "testprog/frame/untPages.h"
#include "tests/support/PageFixture.h"
#include "tests/support/WaitUntil.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

// What the probe's loop does and what it saw; outlives the page.
struct TProbeState {
    // Called through the state when the run begins, so a test may set it after Attach but must do
    // so before Start.
    std::function<void(TWorkerRun&)> Loop;
    // Atomic because the worker counts rounds while the test thread polls them.
    std::atomic<int> Rounds{0};
    std::atomic<int> Finished{0};
    // A round has passed its stop test.
    std::atomic<bool> InRound{false};
};

// A worker page: its loop is the test's.
class TfmWorkerProbe : public TPage {
public:
    explicit TfmWorkerProbe(QWidget* owner = nullptr) : TPage(owner), FJob(this)
    {
        auto* layout = new QVBoxLayout(this);
        for (QPushButton** b : {&btnStart, &btnStop, &btnOther}) {
            *b = new QPushButton(this);
            layout->addWidget(*b);
        }
        btnStart->setObjectName("btnStart");
        btnStop->setObjectName("btnStop");
        btnOther->setObjectName("btnOther");
        vcl::Connect(btnStart, &QPushButton::clicked, this, [this] { FJob.Start(); });
        vcl::Connect(btnStop, &QPushButton::clicked, this, [this] { FJob.Stop(); });
        vcl::Connect(btnOther, &QPushButton::clicked, this, [this] {
            // Lives until the click handler returns, so TakeAction runs with the action in force.
            // Passing it to FJob.Start lets it last until the end of the run.
            TPageAction action(this);
            if (TakeAction)
                TakeAction(action);
        });
        // The first list is enabled at rest and the second during a run; the job switches both.
        FJob.SetStartControls({btnStart}, {btnStop});
        FJob.OnFinished = [this] { ++State->Finished; };
    }
    void Attach(std::shared_ptr<TProbeState> state)
    {
        State = state;
        // The lambda holds its own share of the state and does not touch the page, so the loop can
        // go on using it while the page is being destroyed.
        FJob.OnExecute = [state](TWorkerRun& run) { state->Loop(run); };
    }

    QPushButton* btnStart;
    QPushButton* btnStop;
    QPushButton* btnOther;
    std::function<void(TPageAction&)> TakeAction;
    std::shared_ptr<TProbeState> State;
    // Declared last and so destroyed first, while State and TakeAction still exist for a run that
    // has yet to end.
    TWorkerJob FJob;
};

// Status queries until stopped.
void QueryUntilStopped(TWorkerRun& run, TProbeState& state)
{
    // The stop is looked at only between calls, so a call in progress is finished first. InRound
    // is set before the call, which may have to wait for the session; Rounds counts only calls
    // that came back without an error.
    while (!run.Stopped()) {
        state.InRound = true;
        run.Sequence([](TDriver& d) { return d.GetShortECRStatus(); });
        ++state.Rounds;
    }
}

class WorkerJobTest : public PageTest<TfmWorkerProbe> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Attach(Page());
    }
    void Attach(TfmWorkerProbe& page)
    {
        // Each page gets a state of its own, so the counts of an earlier page stay apart from
        // those of the new one.
        state = std::make_shared<TProbeState>();
        page.Attach(state);
    }
    bool WaitIdle() { return WaitUntil([this] { return !Page().FJob.Running(); }); }
    bool StartControlsAtRest() const
    {
        return Control("btnStart")->isEnabled() && !Control("btnStop")->isEnabled();
    }

    std::shared_ptr<TProbeState> state;
};

TEST_F(WorkerJobTest, AtRestOnlyStartIsEnabled)
{
    EXPECT_TRUE(StartControlsAtRest());
    EXPECT_FALSE(Control<QTimer>("Timer")->isActive());
}

TEST_F(WorkerJobTest, ErrorOfTheLoopIsShownOnceAndTheStartControlsComeBack)
{
    Script().FailCall("GetShortECRStatus", "Порт закрыт");
    // The raw pointer is deliberate: Loop is stored in the state, and a shared pointer captured
    // here would keep the state alive for ever. The job's OnExecute holds the share that keeps it
    // valid.
    state->Loop = [s = state.get()](TWorkerRun& run) { QueryUntilStopped(run, *s); };
    Click("btnStart");
    // Checked before any events are pumped, so the controls must have switched within the click
    // itself.
    EXPECT_FALSE(Control("btnStart")->isEnabled());
    EXPECT_TRUE(Control("btnStop")->isEnabled());
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Errors(), QStringList({"Порт закрыт"}));
    EXPECT_TRUE(StartControlsAtRest());
    EXPECT_EQ(state->Finished, 1);
    // Nothing more arrives later.
    QCoreApplication::processEvents();
    EXPECT_EQ(Errors().size(), 1);
}

TEST_F(WorkerJobTest, AbortEndsTheLoopSilently)
{
    // EAbort ends the run without a message, but it still counts as finished, so OnFinished runs
    // as after any other end.
    state->Loop = [](TWorkerRun&) { throw EAbort("Прервано"); };
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_TRUE(StartControlsAtRest());
    EXPECT_EQ(state->Finished, 1);
}

TEST_F(WorkerJobTest, StopRightAfterStartEndsAfterAtMostOneCall)
{
    state->Loop = [s = state.get()](TWorkerRun& run) { QueryUntilStopped(run, *s); };
    Click("btnStart");
    Click("btnStop");
    ASSERT_TRUE(WaitIdle());
    // The stop may come before the loop's first test, which gives no call, or during the first
    // call, which gives one.
    EXPECT_LE(Script().Calls("GetShortECRStatus"), 1);
    EXPECT_TRUE(StartControlsAtRest());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(WorkerJobTest, StopIsAnsweredAfterTheCallInProgress)
{
    std::promise<void> inCall;
    std::promise<void> release;
    // A shared future can be copied into the callback. The wait on it is bounded, so a failed
    // check in the test body does not leave the worker blocked for good.
    std::shared_future<void> released = release.get_future().share();
    Script().OnCall("GetShortECRStatus", [&inCall, released](ScriptedDriver&) {
        inCall.set_value();
        released.wait_for(std::chrono::seconds(5));
        return 0;
    });
    state->Loop = [s = state.get()](TWorkerRun& run) { QueryUntilStopped(run, *s); };
    Click("btnStart");
    // Stop is clicked only once the worker is inside the driver call. That call must then finish
    // and count as one round, with no second call after it.
    ASSERT_EQ(inCall.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    Click("btnStop");
    release.set_value();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Script().Calls("GetShortECRStatus"), 1);
    EXPECT_EQ(state->Rounds, 1);
}

TEST_F(WorkerJobTest, PageFreedMidRunJoinsTheLoopAndDropsTheCompletion)
{
    // Keeps the states of freed pages, so their Finished counts can still be read at the end.
    std::vector<std::shared_ptr<TProbeState>> states;
    for (int i = 0; i < 100; ++i) {
        auto& page = *CreatePage<TfmWorkerProbe>();   // frees the page before
        Attach(page);
        states.push_back(state);
        state->Loop = [s = state.get()](TWorkerRun& run) { QueryUntilStopped(run, *s); };
        page.btnStart->click();
        // A completed round shows that the loop is really running when the next pass frees its
        // page. A hundred passes let the free fall at different points of a round.
        ASSERT_TRUE(WaitUntil([s = state.get()] { return s->Rounds > 0; }));
    }
    // Frees the last running page; pumping then delivers whatever is still queued. No completion
    // may arrive for a page that is gone.
    CreatePage<TfmWorkerProbe>();
    QCoreApplication::processEvents();
    for (const auto& s : states)
        EXPECT_EQ(s->Finished, 0);
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(WorkerJobTest, ClosingTheWindowStopsTheRun)
{
    state->Loop = [s = state.get()](TWorkerRun& run) { QueryUntilStopped(run, *s); };
    Click("btnStart");
    ASSERT_TRUE(WaitUntil([this] { return state->Rounds > 0; }));
    // Closing only hides the page and stops the run. Unlike a freed page it is still there for the
    // completion, so Finished becomes 1.
    PageWidget()->close();
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(StartControlsAtRest());
    EXPECT_EQ(state->Finished, 1);
}

TEST_F(WorkerJobTest, TheRunKeepsItsDriverWhenTheSharedOneIsFreed)
{
    std::promise<void> freed;
    std::shared_future<void> isFreed = freed.get_future().share();
    state->Loop = [isFreed](TWorkerRun& run) {
        // Holds the loop back until the shared driver has been freed, so the Beep can only go
        // through the driver the run kept for itself.
        isFreed.wait_for(std::chrono::seconds(5));
        run.Sequence([](TDriver& d) { return d.Beep(); });
    };
    Click("btnStart");
    FreeDriver();
    freed.set_value();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Transcript(), Lines({"call Beep -> 0"}));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(WorkerJobTest, ReleasedActionGivesTheButtonsBackAtTheEnd)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    state->Loop = [released](TWorkerRun&) { released.wait_for(std::chrono::seconds(5)); };
    // Handing the action to the job moves its end from the click handler to the end of the run:
    // "stop" and the enabled button come only after the loop has returned.
    Page().TakeAction = [this](TPageAction& action) { Page().FJob.Start(&action); };
    Click("btnOther");
    EXPECT_EQ(Notices(), QStringList({"start"}));
    EXPECT_FALSE(Control("btnOther")->isEnabled());
    release.set_value();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
    EXPECT_TRUE(Control("btnOther")->isEnabled());
    EXPECT_TRUE(StartControlsAtRest());
}

TEST_F(WorkerJobTest, ReportRunsLastWithTheControlsBackAndNoSessionHeld)
{
    TDriver& driver = Driver();
    state->Loop = [](TWorkerRun&) { throw Exception("Сбой"); };
    Page().TakeAction = [this](TPageAction& action) { Page().FJob.Start(&action); };
    bool buttonsBack = false;
    bool lockFree = false;
    // Filled with a marker, so a report that never ran fails the check for an empty list.
    QStringList errorsBefore{"(not run)"};
    Page().FJob.OnReport = [&] {
        buttonsBack = Control("btnOther")->isEnabled() && StartControlsAtRest() && Notices().size() == 2;
        std::atomic<bool> taken{false};
        // The lock is tried from another thread, so a session still held by the GUI thread would
        // show.
        std::thread other([&driver, &taken] {
            const auto lock = driver.SessionLock();
            taken = true;
        });
        lockFree = WaitUntil([&taken] { return taken.load(); });
        other.join();
        // Copied inside the report: the error of the loop must not have been shown yet, and
        // appears only after OnReport returns.
        errorsBefore = Errors();
    };
    Click("btnOther");
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(buttonsBack);
    EXPECT_TRUE(lockFree);
    EXPECT_TRUE(errorsBefore.isEmpty());
    EXPECT_EQ(Errors(), QStringList({"Сбой"}));
}

TEST_F(WorkerJobTest, ActionHoldsTheSessionLockWhileTheDriverExists)
{
    // The driver has to exist before the click, because the action takes its session when it
    // begins.
    TDriver& driver = Driver();
    std::atomic<bool> taken{false};
    // Starts as true, so the test also fails if the action never runs.
    bool takenDuringAction = true;
    std::thread other;
    Page().TakeAction = [&](TPageAction&) {
        other = std::thread([&driver, &taken] {
            const auto lock = driver.SessionLock();
            taken = true;
        });
        // A short look: the other thread must still be waiting.
        takenDuringAction = WaitUntil([&taken] { return taken.load(); }, 100);
    };
    Click("btnOther");
    // The thread gets the lock once the action has ended with the click, so this join comes back.
    other.join();
    EXPECT_FALSE(takenDuringAction);
    EXPECT_TRUE(taken);
}

TEST_F(WorkerJobTest, ActionHoldsNothingBeforeTheDriverExists)
{
    ASSERT_FALSE(DriverExists());
    std::atomic<bool> taken{false};
    bool takenDuringAction = false;
    std::thread other;
    Page().TakeAction = [&](TPageAction&) {
        // Created inside the action, which began with no driver to lock; the other thread can
        // therefore take the session at once.
        TDriver& driver = Driver();
        other = std::thread([&driver, &taken] {
            const auto lock = driver.SessionLock();
            taken = true;
        });
        takenDuringAction = WaitUntil([&taken] { return taken.load(); });
    };
    Click("btnOther");
    other.join();
    EXPECT_TRUE(takenDuringAction);
}

TEST_F(WorkerJobTest, FreeingARunningJobInsideAnActionLetsTheLoopEnd)
{
    // Creates the driver first, so the action below really holds a session for the inner job to
    // wait for.
    Driver();
    state->Loop = [s = state.get()](TWorkerRun& run) { QueryUntilStopped(run, *s); };
    Page().TakeAction = [this](TPageAction&) {
        auto job = std::make_unique<TWorkerJob>(&Page());
        job->OnExecute = [s = state](TWorkerRun& run) { s->Loop(run); };
        // A wide bound, so that the join has time for the call in progress to finish.
        job->SetJoinBound(60000);
        job->Start();
        // InRound is the sign to wait for, as Rounds cannot grow while the action keeps the
        // session from the worker.
        ASSERT_TRUE(WaitUntil([this] { return state->InRound.load(); }));
        // The loop waits for the action's session; freeing the job lets it
        // have it for the call in progress, then the loop sees the stop.
        job.reset();
        EXPECT_EQ(state->Rounds, 1);
    };
    Click("btnOther");
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(WorkerJobTest, GuiLoopLetsAWorkerRunWhileItPumps)
{
    state->Loop = [s = state.get()](TWorkerRun& run) { QueryUntilStopped(run, *s); };
    Click("btnStart");
    bool stop = false;
    int steps = 0;
    Page().TakeAction = [&](TPageAction&) {
        TGuiLoop loop(&Page(), stop);
        const QDeadlineTimer bound(5000);
        // The action holds the session, so the worker gets its rounds only while Step lets it in.
        // The deadline keeps the test from hanging if it does not.
        while (state->Rounds < 3 && !bound.hasExpired()) {
            loop.Driver().Beep();
            loop.Step();
            ++steps;
        }
    };
    Click("btnOther");
    EXPECT_GE(state->Rounds, 3);
    Click("btnStop");
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_GT(steps, 0);
}

TEST_F(WorkerJobTest, GuiLoopStopsWithItsTextWhenStoppedOrTheWindowCloses)
{
    for (bool byClose : {false, true}) {
        bool stop = true;   // a stop at rest is forgotten by the next loop
        QString aborted;
        int steps = 0;
        Page().TakeAction = [&](TPageAction&) {
            TGuiLoop loop(&Page(), stop, "Прервано пользователем");
            try {
                for (;; ++steps) {
                    // Steps 0 and 1 pass. At 2 the stop is asked for and Step throws before the
                    // counter goes up, so steps stays 2 both ways.
                    if (steps == 2) {
                        if (byClose)
                            PageWidget()->close();
                        else
                            stop = true;
                    }
                    loop.Step();
                }
            } catch (const EAbort& e) {
                aborted = QString::fromStdString(e.Message());
                // Passed on so that the abort leaves the action as it would in a real handler,
                // where it must end without an error message.
                throw;
            }
        };
        Click("btnOther");
        EXPECT_EQ(aborted, "Прервано пользователем") << byClose;
        EXPECT_EQ(steps, 2) << byClose;
        EXPECT_TRUE(Errors().isEmpty());
        EXPECT_TRUE(Control("btnOther")->isEnabled());
        PageWidget()->show();
    }
}

TEST_F(WorkerJobTest, GuiLoopHoldsItsOwnDriver)
{
    bool stop = false;
    Page().TakeAction = [&](TPageAction&) {
        TGuiLoop loop(&Page(), stop);
        // The shared driver goes while the loop is alive; Step and Beep must go on with the one
        // the loop holds.
        FreeDriver();
        loop.Step();
        loop.Driver().Beep();
    };
    Click("btnOther");
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_EQ(Transcript(), Lines({"call Beep -> 0"}));
}

TEST_F(WorkerJobTest, NoticesArriveQueuedAndTheReleaseFollowsTheButtons)
{
    int notices = 0;
    int releases = 0;
    bool buttonsBack = false;
    Page().FJob.OnNotice = [&notices] { ++notices; };
    Page().FJob.OnRelease = [&](TDriver& d) {
        ++releases;
        buttonsBack = Control("btnStart")->isEnabled();
        d.UnlockPort();
    };
    state->Loop = [](TWorkerRun& run) {
        for (int i = 0; i < 3; ++i)
            run.Notify();
        // The run ends by an abort right after three notices. They must still all be delivered,
        // and the release must still follow, before the job counts as idle.
        Abort();
    };
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(notices, 3);
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(buttonsBack);
    EXPECT_EQ(Transcript(), Lines({"call UnlockPort -> 0"}));
}

TEST_F(WorkerJobTest, PageFreedMidRunIsReleasedOnce)
{
    for (int i = 0; i < 20; ++i) {
        Recorder().Clear();
        auto& page = *CreatePage<TfmWorkerProbe>();   // frees the page before
        Attach(page);
        page.FJob.OnRelease = [](TDriver& d) { d.UnlockPort(); };
        state->Loop = [s = state.get()](TWorkerRun& run) { QueryUntilStopped(run, *s); };
        page.btnStart->click();
        ASSERT_TRUE(WaitUntil([s = state.get()] { return s->Rounds > 0; }));
        // Frees the running page, which must release the port once. The new page has not started,
        // so freeing it in the next pass adds no release; the script's count goes on over the
        // passes, hence i + 1.
        CreatePage<TfmWorkerProbe>();
        QCoreApplication::processEvents();
        EXPECT_EQ(Script().Calls("UnlockPort"), i + 1);
    }
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace
