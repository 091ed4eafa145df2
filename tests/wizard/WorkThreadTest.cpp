// Worker tasks: the polled state on an injected clock, and runs on a worker
// thread with their completion on the GUI thread.

#include "wizard/WorkThread.h"

#include "platform/rtl/Exception.h"
#include "tests/support/TestApplication.h"

#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Checks the progress record of a worker task and then the task that fills it. The first tests
// drive TTaskState directly on a clock they move by hand, so times and speeds come out exact. The
// later ones run a TTestTask: Execute starts the worker, the given function reports through the
// TTaskState it receives, and the completion handler is called on the GUI thread. That call
// arrives while the GUI thread processes events, so a test has to wait with an event loop before
// it looks at the handler's results.
class TaskStateTest : public ::testing::Test {
protected:
    // Milliseconds. State reads this through the lambda at each call, so adding to it moves the
    // time at once. It is declared before State so that it has its value before State is
    // constructed.
    uint64_t Clock = 5000;
    TTaskState State {[this] { return Clock; }};
};

TEST_F(TaskStateTest, Percents)
{
    // The share is cut to a whole number, not rounded: 2 of 3 is 66. A count of 0 or less gives 0,
    // so nothing is divided by it.
    const struct {
        int count, number, percents;
    } cases[] = {{0, 5, 0}, {-1, 1, 0}, {2, 1, 50}, {3, 1, 33}, {3, 2, 66}, {4, 4, 100}};
    for (const auto& c : cases) {
        State.Start(c.count);
        State.UpdateItemNumber(c.number);
        EXPECT_EQ(State.Percents(), c.percents) << c.number << "/" << c.count;
    }
}

TEST_F(TaskStateTest, TimeRemain)
{
    EXPECT_EQ(State.TimeRemain(), 0u); // not running
    State.Start(0);
    Clock += 1000;
    EXPECT_EQ(State.TimeRemain(), 0u); // nothing planned
    State.Start(4);
    Clock += 1000;
    EXPECT_EQ(State.TimeRemain(), 0u); // nothing done
    State.StepProgress(1);
    EXPECT_EQ(State.TimeElapsed(), 1000u);
    // The estimate is the elapsed time times the items left, divided by the items done: 1000 * 3 /
    // 1.
    EXPECT_EQ(State.TimeRemain(), 3000u); // a quarter took a second
    State.StepProgress(2);
    // StepProgress adds to the position, so 3 of 4 are done now: 1000 * 1 / 3, cut to 333.
    EXPECT_EQ(State.TimeRemain(), 333u);
    State.Stop("готово", true);
    // The item left over no longer counts once the run has ended.
    EXPECT_EQ(State.TimeRemain(), 0u);
}

TEST_F(TaskStateTest, UpdateDataSizeWithinAndAfterTheFirstSecond)
{
    State.Start(1);
    Clock += 999;
    State.UpdateDataSize(4000);
    EXPECT_EQ(State.DataSize(), 4000);
    EXPECT_EQ(State.DataSpeed(), 0); // not a whole second yet
    // UpdateDataSize adds to the total, and the speed divides that total by whole seconds. 999 +
    // 1501 is 2500 ms, which counts as 2 s, so 5000 / 2 gives 2500 and not the 2000 of an exact
    // division. Below one second the divisor would be 0, hence the speed of 0 above.
    Clock += 1501;                   // 2.5 s: two whole seconds
    State.UpdateDataSize(1000);
    EXPECT_EQ(State.DataSize(), 5000);
    EXPECT_EQ(State.DataSpeed(), 2500);
    State.Start(1);
    EXPECT_EQ(State.DataSize(), 0);
    EXPECT_EQ(State.DataSpeed(), 0);
}

TEST_F(TaskStateTest, EndsOfARun)
{
    // The ends differ in where the message goes. A failed Stop puts it in both Text and
    // FailedInfo, while Fail keeps a general word in Text and the details in FailedInfo.
    const struct {
        const char* name;
        std::function<void(TTaskState&)> end;
        QString text, failedInfo;
        bool succeeded, userCancelled;
    } cases[] = {
        {"Stop", [](TTaskState& s) { s.Stop("Связь есть", true); }, "Связь есть", "", true, false},
        {"Stop failed", [](TTaskState& s) { s.Stop("Нет связи", false); }, "Нет связи", "Нет связи", false, false},
        {"Success", [](TTaskState& s) { s.SetSuccessText("Проверка пройдена"); s.Success(); },
         "Проверка пройдена", "", true, false},
        {"Fail", [](TTaskState& s) { s.Fail("Таймаут DHCP"); }, "Ошибка", "Таймаут DHCP", false, false},
        {"UserCancel", [](TTaskState& s) { s.UserCancel(); }, "Операция отменена",
         "Операция отменена пользователем", false, true},
    };
    for (const auto& c : cases) {
        // Each end leaves the stop flag set and Start does not clear it, so the state is reset
        // between cases.
        State.Reset();
        State.Start(3);
        EXPECT_TRUE(State.IsRunning());
        EXPECT_FALSE(State.Completed());
        c.end(State);
        EXPECT_EQ(State.Text(), c.text) << c.name;
        EXPECT_EQ(State.FailedInfo(), c.failedInfo) << c.name;
        EXPECT_EQ(State.Succeeded(), c.succeeded) << c.name;
        EXPECT_EQ(State.UserCancelled(), c.userCancelled) << c.name;
        EXPECT_TRUE(State.Completed()) << c.name;
        EXPECT_FALSE(State.IsRunning()) << c.name;
        // The flag is raised even by a success, so it does not by itself mean that the user
        // cancelled.
        EXPECT_TRUE(State.StopFlag()) << c.name;
    }
}

TEST_F(TaskStateTest, StopFlagSurvivesStartUntilReset)
{
    EXPECT_NO_THROW(State.CheckStopFlag());
    State.Stop("Операция прервана", false);
    State.Start(1); // the work starting late still sees the stop
    try {
        State.CheckStopFlag();
        FAIL() << "no cancellation";
    } catch (const EAbort& e) {
        // The message is fixed and does not repeat the text given to Stop.
        EXPECT_EQ(e.Message(), "Операция отменена");
    }
    State.Reset();
    EXPECT_NO_THROW(State.CheckStopFlag());
}

TEST_F(TaskStateTest, CountersAndStart)
{
    State.Start(10);
    State.StepProgress(2);
    State.StepProgress(3);
    State.IncErrorCount(1);
    State.IncErrorCount(2);
    EXPECT_EQ(State.ItemNumber(), 5);
    EXPECT_EQ(State.ErrorCount(), 3);
    // The Update calls replace a value where the Inc and Step calls add: the count becomes 7, not
    // 10.
    State.UpdateErrorCount(7);
    State.UpdateTickCount(4000);
    EXPECT_EQ(State.ErrorCount(), 7);
    EXPECT_EQ(State.TickCount(), 4000u);
    // TickCount is the start of the run, so moving it back to 4000 on a clock of 5000 makes 1000
    // ms elapsed.
    EXPECT_EQ(State.TimeElapsed(), 1000u);
    State.Fail("x");
    // Start clears the counters and the old failure and takes the tick count from the clock again.
    State.Start(2);
    EXPECT_EQ(State.ItemNumber(), 0);
    EXPECT_EQ(State.ErrorCount(), 0);
    EXPECT_EQ(State.ItemCount(), 2);
    EXPECT_EQ(State.FailedInfo(), "");
    EXPECT_EQ(State.TickCount(), 5000u);
    // The value is in days, and 40000 falls in 2009. The injected clock's five seconds could not
    // give such a date.
    EXPECT_GT(State.StartTime().Value, 40000.0); // today's date, not day 0
}

// A task whose work the test gives. It has a field of its own that the
// work uses, so it ends the run in its own destructor.
class TTestTask : public TWorkThread {
public:
    // Once the base destructor runs, Work is already destroyed and the DoExecute override is no
    // longer in effect, so waiting for the worker there would be too late.
    ~TTestTask() override { EndRun(); }
    // The worker reads this without a lock, so the tests assign it while no run is on.
    std::function<void(TTaskState&)> Work;

protected:
    void DoExecute() override
    {
        if (Work)
            Work(State());
    }
};

// Works until it is stopped (at most 10 s, so a lost stop fails the test
// rather than hanging it).
void UntilStopped(TTaskState& s)
{
    s.Start(100);
    for (int i = 0; i < 10000; ++i) {
        // Raises EAbort once the flag is set, which unwinds the work and is its one early way out.
        s.CheckStopFlag();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class WorkThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist before a completion can be delivered through the GUI
        // thread's events.
        TestApplication();
        Task.SetOnCompleted([this](TWorkThread* sender) {
            EXPECT_EQ(sender, &Task);
            CompletedOn = QThread::currentThread();
            ++Completions;
        });
    }
    // The wait processes events, without which the completion would not arrive. The count covers
    // the whole test, so a loop of runs passes 1, 2, 3 and so on.
    bool WaitCompleted(int count) { return QTest::qWaitFor([&] { return Completions >= count; }, 10000); }

    TTestTask Task;
    std::atomic<int> Completions {0};
    QThread* CompletedOn = nullptr;
};

TEST_F(WorkThreadTest, ASuccessfulRunCompletesOnTheGUIThread)
{
    QThread* worker = nullptr;
    // The work neither calls Success nor Stop. Returning normally is enough for the run to end as
    // a success with the text set here.
    Task.Work = [&](TTaskState& s) {
        worker = QThread::currentThread();
        s.Start(2);
        s.StepProgress(2);
        s.SetSuccessText("Связь с ОФД есть");
    };
    EXPECT_FALSE(Task.Started());
    Task.Execute();
    EXPECT_TRUE(Task.Started());
    ASSERT_TRUE(WaitCompleted(1));
    EXPECT_FALSE(Task.Started());
    EXPECT_EQ(CompletedOn, QThread::currentThread());
    EXPECT_NE(worker, QThread::currentThread());
    EXPECT_TRUE(Task.State().Completed());
    EXPECT_TRUE(Task.State().Succeeded());
    EXPECT_EQ(Task.State().Text(), "Связь с ОФД есть");
    EXPECT_EQ(Task.State().Percents(), 100);
}

TEST_F(WorkThreadTest, AnExceptionsMessageIsTheFinalText)
{
    // Unlike Fail, an exception puts its message in both Text and FailedInfo. A thrown value that
    // is no exception object has no message, so a general text stands in.
    const struct {
        const char* name;
        std::function<void()> raise;
        QString text;
    } cases[] = {
        {"error", [] { throw Exception("Ошибка 2, Нет связи"); }, "Ошибка 2, Нет связи"},
        {"std", [] { throw std::runtime_error("bad_alloc"); }, "bad_alloc"},
        {"cancelled", [] { Abort(); }, "Operation aborted"},
        {"anything", [] { throw 42; }, "Неизвестная ошибка"},
    };
    int runs = 0;
    for (const auto& c : cases) {
        Task.Work = [&](TTaskState& s) {
            s.Start(1);
            c.raise();
        };
        Task.Execute();
        // The work refers to the loop's current case, so the run must have ended before the next
        // pass begins.
        ASSERT_TRUE(WaitCompleted(++runs)) << c.name;
        EXPECT_EQ(Task.State().Text(), c.text) << c.name;
        EXPECT_EQ(Task.State().FailedInfo(), c.text) << c.name;
        EXPECT_FALSE(Task.State().Succeeded()) << c.name;
        EXPECT_TRUE(Task.State().Completed()) << c.name;
    }
}

TEST_F(WorkThreadTest, AFailThatReturnsStaysAFailure)
{
    Task.Work = [](TTaskState& s) {
        s.Start(1);
        // The work returns normally after Fail, and that return must not turn the recorded failure
        // into a success.
        s.Fail("Таймаут DHCP");
    };
    Task.Execute();
    ASSERT_TRUE(WaitCompleted(1));
    EXPECT_FALSE(Task.State().Succeeded());
    EXPECT_EQ(Task.State().FailedInfo(), "Таймаут DHCP");
}

TEST_F(WorkThreadTest, StopBeforeTheStartDoesNothing)
{
    // The stop flag would outlive Start, so setting it on an idle task would cancel the run that
    // is executed below.
    Task.Stop();
    EXPECT_FALSE(Task.State().Completed());
    EXPECT_FALSE(Task.State().StopFlag());
    EXPECT_EQ(Task.State().Text(), "");

    Task.Work = [](TTaskState& s) { s.Start(1); };
    Task.Execute();
    ASSERT_TRUE(WaitCompleted(1));
    Task.Stop(); // ended: nothing changes
    EXPECT_TRUE(Task.State().Succeeded());
}

TEST_F(WorkThreadTest, StopRightAfterExecuteStopsTheRun)
{
    Task.Work = [](TTaskState& s) {
        // The stop arrives before the work reaches Start.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        UntilStopped(s);
    };
    Task.Execute();
    Task.Stop();
    // Stop returns once the worker has ended.
    EXPECT_TRUE(Task.State().Completed());
    EXPECT_FALSE(Task.State().Succeeded());
    EXPECT_EQ(Task.State().Text(), "Операция отменена");
    // The state is final when Stop returns, but the handler still needs the event loop, so it is
    // waited for separately.
    ASSERT_TRUE(WaitCompleted(1));
    EXPECT_FALSE(Task.Started());
}

TEST_F(WorkThreadTest, StopDuringTheRunAndAWorkThatDoesNotLook)
{
    const struct {
        const char* name;
        std::function<void(TTaskState&)> work;
    } cases[] = {
        {"checks", UntilStopped},
        {"ignores the flag", [](TTaskState& s) {
             // This work sees the flag and returns without raising. The run must still count as
             // cancelled, not as a success.
             s.Start(1);
             while (!s.StopFlag())
                 std::this_thread::yield();
         }},
    };
    int runs = 0;
    for (const auto& c : cases) {
        Task.Work = c.work;
        Task.Execute();
        // Waiting for the work's own Start puts the stop in the middle of the run, unlike the test
        // above.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Task.State().IsRunning(); }, 10000)) << c.name;
        Task.Stop();
        EXPECT_EQ(Task.State().Text(), "Операция отменена") << c.name;
        EXPECT_FALSE(Task.State().Succeeded()) << c.name;
        ASSERT_TRUE(WaitCompleted(++runs)) << c.name;
    }
}

TEST_F(WorkThreadTest, ASecondExecuteRunsAgainWithAFreshStart)
{
    int runs = 0;
    Task.Work = [&](TTaskState& s) {
        ++runs;
        s.Start(4);
        s.StepProgress(1);
        // The first run raises and the second does not, so a leftover failure text or a position
        // of 2 would show that the second run did not start afresh.
        if (runs == 1)
            throw Exception("первый раз");
    };
    Task.Execute();
    ASSERT_TRUE(WaitCompleted(1));
    EXPECT_EQ(Task.State().Text(), "первый раз");
    Task.Execute();
    ASSERT_TRUE(WaitCompleted(2));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Task.State().ItemNumber(), 1);
    EXPECT_TRUE(Task.State().Succeeded());
    EXPECT_EQ(Task.State().FailedInfo(), "");
}

TEST_F(WorkThreadTest, ExecuteWhileRunningRaises)
{
    Task.Work = UntilStopped;
    Task.Execute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Task.State().IsRunning(); }, 10000));
    // The refused call must leave the first run alone: it can still be stopped, and it completes
    // once.
    EXPECT_THROW(Task.Execute(), EInvalidOperation);
    Task.Stop();
    ASSERT_TRUE(WaitCompleted(1));
    EXPECT_EQ(Completions, 1);
}

TEST(WorkThreadLife, ATaskDestroyedMidRunNeitherHangsNorCrashes)
{
    TestApplication();
    bool completed = false;
    // Set by the worker and read by the test thread, hence atomic.
    std::atomic<bool> ended {false};
    {
        // The task lives to the end of this block. Its destructor stops the work and waits for the
        // worker there, while the locals that the work refers to still exist.
        auto task = std::make_unique<TTestTask>();
        task->SetOnCompleted([&](TWorkThread*) { completed = true; });
        task->Work = [&](TTaskState& s) {
            try {
                UntilStopped(s);
            } catch (...) {
                ended = true;
                // The cancellation is passed on, so that the task ends the run as it would without
                // this handler.
                throw;
            }
        };
        task->Execute();
        ASSERT_TRUE(QTest::qWaitFor([&] { return task->State().IsRunning(); }, 10000));
    }
    // Read without any wait: the destructor must not return before the work has unwound.
    EXPECT_TRUE(ended);
    QTest::qWait(20); // a completion still queued went with the task
    EXPECT_FALSE(completed);
}

} // namespace
