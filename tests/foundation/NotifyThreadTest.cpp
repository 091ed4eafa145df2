/*
 * Checks how a worker thread reports its end to the thread that created it. The handler runs on
 * the worker, while the completion is queued to the creator and arrives only when that thread
 * processes events, so waiting for the worker is not enough to see it. The tests also cover
 * destruction at each stage: before the start, during the run and from inside the completion
 * itself. Atomic flags and short sleeps put the two threads into the order each case needs.
 */
#include "foundation/NotifyThread.h"

#include "platform/rtl/Exception.h"
#include "tests/support/TestApplication.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Delivering queued completions takes a Qt application object, so each test asks for it first.
class NotifyThreadTest : public ::testing::Test {
protected:
    void SetUp() override { TestApplication(); }
};

// Yields instead of sleeping, so the caller goes on as soon as the other thread sets the flag. It
// has no time limit and hangs if the flag is never set.
void SpinUntil(const std::atomic<bool>& flag)
{
    while (!flag)
        std::this_thread::yield();
}

} // namespace

TEST_F(NotifyThreadTest, CompletionRunsQueuedOnTheCreatorsThread)
{
    QThread* gui = QThread::currentThread();
    QThread* worker = nullptr;
    QThread* completion = nullptr;
    bool done = false;
    auto thread = TNotifyThread::CreateThread([&](TNotifyThread*) { worker = QThread::currentThread(); });
    thread->SetOnTerminate([&](TNotifyThread* sender) {
        completion = QThread::currentThread();
        EXPECT_EQ(sender, thread.get());
        done = true;
    });
    thread->Start();
    thread->WaitFor();
    EXPECT_FALSE(done); // queued: nothing runs before the event loop does
    // qWaitFor processes events while it polls, and that is what delivers the queued completion.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    EXPECT_EQ(completion, gui);
    EXPECT_NE(worker, gui);
    EXPECT_FALSE(thread->FatalException());
}

// An exception leaving the handler must not end the process. It is stored, and the completion
// rethrows it to read its text; the silent Abort is kept in the same way.
TEST_F(NotifyThreadTest, HandlerErrorIsKeptForCompletion)
{
    const struct {
        std::function<void()> raise;
        const char* message;
    } cases[] = {
        {[] { throw Exception("boom"); }, "boom"},
        {[] { Abort(); }, "Operation aborted"},
    };
    for (const auto& c : cases) {
        std::string seen;
        bool done = false;
        TNotifyThread thread([&](TNotifyThread*) { c.raise(); });
        thread.SetOnTerminate([&](TNotifyThread* sender) {
            try {
                std::rethrow_exception(sender->FatalException());
            } catch (const std::exception& e) {
                seen = e.what();
            }
            done = true;
        });
        thread.Start();
        // Also keeps the loop safe: the lambdas refer to locals of this pass, which must live
        // until the completion has run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        EXPECT_EQ(seen, c.message);
    }
}

TEST_F(NotifyThreadTest, CompletionMayFreeItsOwnThread)
{
    bool done = false;
    std::string seen;
    auto thread = TNotifyThread::CreateThread({});
    // The string is captured by value and so lives inside the handler. Reading it after the reset
    // works only if the handler outlives the thread object that was given it.
    thread->SetOnTerminate([&thread, &done, &seen, kept = std::string("after the free")](TNotifyThread*) {
        thread.reset(); // the handler's own captures must outlive this
        seen = kept;
        done = true;
    });
    thread->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    EXPECT_EQ(seen, "after the free");
    EXPECT_FALSE(thread);
}

TEST_F(NotifyThreadTest, WithoutHandlerStartsAndEnds)
{
    bool done = false;
    TNotifyThread thread;
    thread.SetOnTerminate([&](TNotifyThread*) { done = true; });
    thread.Start();
    thread.WaitFor();
    EXPECT_TRUE(thread.Finished());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
}

TEST_F(NotifyThreadTest, FreedBeforeStartNeverRunsItsHandler)
{
    std::atomic<bool> ran {false};
    bool completed = false;
    {
        TNotifyThread thread([&](TNotifyThread*) { ran = true; });
        thread.SetOnTerminate([&](TNotifyThread*) { completed = true; });
    }
    // Gives a wrongly queued completion the chance to run, without which the last check would
    // prove nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(completed);
}

TEST_F(NotifyThreadTest, FreeingARunningThreadWaitsAndDropsItsCompletion)
{
    std::atomic<bool> started {false};
    std::atomic<bool> finished {false};
    bool completed = false;
    auto thread = TNotifyThread::CreateThread([&](TNotifyThread*) {
        started = true;
        // Keeps the handler busy long enough for the reset below to meet a running thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    thread->SetOnTerminate([&](TNotifyThread*) { completed = true; });
    thread->Start();
    SpinUntil(started);
    // The destructor blocks until the handler has returned, which is why finished is already true
    // on the next line. The locals captured by reference depend on this wait.
    thread.reset(); // the GUI thread frees it while it runs and its completion is due
    EXPECT_TRUE(finished);
    QCoreApplication::processEvents();
    EXPECT_FALSE(completed);
}

TEST_F(NotifyThreadTest, ANewRunWaitsForThePreviousOne)
{
    std::atomic<bool> firstStarted {false};
    std::atomic<bool> firstFinished {false};
    std::atomic<bool> firstFinishedWhenSecondRan {false};
    std::unique_ptr<TNotifyThread> thread;
    auto run = [&](TNotifyThread::TNotifyEvent body) {
        // Returns only when the previous body has ended, so the second body must find
        // firstFinished set although the first sleeps for 50 ms.
        thread.reset(); // as the creators do: free the previous run first
        thread = TNotifyThread::CreateThread(std::move(body));
        thread->Start();
    };
    run([&](TNotifyThread*) {
        firstStarted = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        firstFinished = true;
    });
    SpinUntil(firstStarted);
    run([&](TNotifyThread*) { firstFinishedWhenSecondRan = firstFinished.load(); });
    thread->WaitFor();
    EXPECT_TRUE(firstFinishedWhenSecondRan);
}

TEST_F(NotifyThreadTest, TerminateOnlyRaisesTheFlag)
{
    std::atomic<bool> go {false};
    bool sawTerminated = false;
    TNotifyThread thread([&](TNotifyThread* sender) {
        // Holds the handler until Terminate has been called. The handler then still runs to its
        // end and sees the flag, which shows that Terminate does not stop the thread by force.
        SpinUntil(go);
        sawTerminated = sender->Terminated();
    });
    thread.Start();
    thread.Terminate();
    go = true;
    thread.WaitFor();
    EXPECT_TRUE(sawTerminated);
}
