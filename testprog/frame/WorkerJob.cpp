/*
 * Runs a page's loop on a worker thread and brings its end back to the GUI thread. Start builds
 * the state of a run (driver reference, stop flag, release flag) and hands the thread its own
 * shares of it, so the loop can outlive the job. The thread's terminate handler leads to Finish,
 * which walks through display, completion, controls, release, report and errors in that order.
 * Finish, the destructor and the thread's own exit may each come to do the release; an atomic
 * exchange on the release flag lets one of them through. The relay is the thread's only way back
 * to the job.
 */
#include "testprog/frame/WorkerJob.h"

#include "foundation/NotifyThread.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/Guard.h"
#include "testprog/frame/BaseForm.h"
#include "testprog/frame/DriverSession.h"
#include "testprog/frame/untPages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QScopeGuard>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <mutex>
#include <vector>

namespace {

constexpr int DisplayInterval = 300;

// Rethrows the stored exception inside the guard, so an error caught earlier takes the same road
// as one raised there directly.
void ShowError(const std::exception_ptr& Error)
{
    vcl::Guard([&Error] { std::rethrow_exception(Error); });
}

} // namespace

// Shared by the job and its thread. The lock covers both the test of Job and its use, so the
// destructor cannot clear the pointer between the two.
struct TWorkerJob::TNoticeRelay {
    std::mutex Lock;
    TWorkerJob* Job = nullptr;

    bool Gone()
    {
        std::lock_guard guard(Lock);
        return Job == nullptr;
    }

    // Queuing happens under the lock, so the job exists at that moment. If it is destroyed before
    // the event is delivered, Qt discards the event, so the raw pointer in the lambda is not used
    // afterwards.
    void Post()
    {
        std::lock_guard guard(Lock);
        if (TWorkerJob* job = Job)
            QMetaObject::invokeMethod(
                job,
                [job] {
                    if (job->OnNotice)
                        vcl::Guard([job] { job->OnNotice(); });
                },
                Qt::QueuedConnection);
    }
};

TWorkerJob::TWorkerJob(QWidget* Page)
    : QObject(Page), FPage(Page), FTimer(this), FRelay(std::make_shared<TNoticeRelay>())
{
    FRelay->Job = this;
    setObjectName(QStringLiteral("Job"));
    FTimer.setObjectName(QStringLiteral("Timer"));
    FTimer.setInterval(DisplayInterval);
    vcl::Connect(&FTimer, &QTimer::timeout, this, [this] {
        if (OnDisplay)
            OnDisplay();
    });
    // Quitting only raises the stop flag; waiting for the thread is left to the destructor.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &TWorkerJob::Stop);
}

// The relay is cleared before the join. A loop that ends after that sees the job gone and releases
// for itself; one that ended before it has left the flag unset, and the release is done below.
// When Join gives up, the release stays with the thread.
TWorkerJob::~TWorkerJob()
{
    {
        // The lock is dropped before Join: the thread takes it in Gone and Post, and would be
        // stuck there while this thread waited for it.
        std::lock_guard guard(FRelay->Lock);
        FRelay->Job = nullptr;
    }
    FTimer.stop();
    if (FWatched)
        FWatched->removeEventFilter(this);
    // A run that ended without its completion: its release is done here.
    if (Join() && OnRelease && FReleased && !FReleased->exchange(true)) {
        try {
            TDriverSession session(FDriver);
            OnRelease(*FDriver);
        } catch (...) {
            // Nothing is left to show it.
        }
    }
}

void TWorkerJob::SetStartControls(QList<QWidget*> Idle, QList<QWidget*> Running)
{
    FIdleControls.clear();
    for (QWidget* w : Idle)
        FIdleControls.append(w);
    FRunningControls.clear();
    for (QWidget* w : Running)
        FRunningControls.append(w);
    // Applied at once with the present state, so lists set during a run are switched as running.
    SwitchControls(FRunning);
}

void TWorkerJob::ShowControls()
{
    SwitchControls(FRunning);
}

void TWorkerJob::SetDisplayInterval(int Msec)
{
    FTimer.setInterval(Msec);
}

void TWorkerJob::Start(TPageAction* Action)
{
    if (FRunning)
        throw EInvalidOperation("The worker is running already");
    // Held in a local first: if this throws, FDriver and the previous run's objects are still as
    // they were.
    std::shared_ptr<TDriver> driver = DriverRef();
    // The previous run has ended; this only frees its thread.
    Join();
    FDriver = std::move(driver);
    // A new flag for each run instead of resetting the old one. The thread shares it, so it can
    // still be read after the job is gone.
    FStopFlag = std::make_shared<std::atomic<bool>>(false);
    auto run = std::make_shared<TWorkerRun>(FDriver, FStopFlag, [relay = FRelay] { relay->Post(); });
    FReleased = std::make_shared<std::atomic<bool>>(false);
    // The callbacks are copied here, so assigning OnExecute during a run takes effect at the next
    // Start. The lambda captures no pointer to the job itself.
    FThread = TNotifyThread::CreateThread(
        [run, loop = OnExecute, release = OnRelease, released = FReleased, relay = FRelay](TNotifyThread*) {
            // A job gone while the loop went on leaves the release to it.
            const auto leave = qScopeGuard([&] {
                // Gone is asked before the flag is exchanged: while the job lives, the flag must
                // stay unset, or Finish would skip the release. The guard also runs when the loop
                // throws, so nothing may escape from here during unwinding.
                if (release && relay->Gone() && !released->exchange(true)) {
                    try {
                        run->Sequence([&release](TDriver& d) { release(d); });
                    } catch (...) {
                        // Nothing is left to show it.
                    }
                }
            });
            if (loop)
                loop(*run);
        });
    FThread->SetOnTerminate([this](TNotifyThread* Sender) { Finish(Sender); });

    if (Action) {
        FReleasedForm = Action->Form();
        Action->Release();
    }
    FRunning = true;
    SwitchControls(true);
    if (FPage) {
        // The close event goes to the top-level window, not to the page inside it, so the filter
        // is put there.
        FWatched = FPage->window();
        FWatched->installEventFilter(this);
    }
    FThread->Start();
    FTimer.start();
}

void TWorkerJob::Stop()
{
    // Without a first run there is no flag, and the call does nothing.
    if (const auto flag = FStopFlag)
        flag->store(true);
}

TDriver& TWorkerJob::Driver() const
{
    if (!FDriver)
        throw EInvalidOperation("The worker has not run");
    return *FDriver;
}

bool TWorkerJob::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FWatched && Event->type() == QEvent::Close)
        Stop();
    // The filter only watches: the close goes on as usual.
    return false;
}

void TWorkerJob::Finish(TNotifyThread* Sender)
{
    FTimer.stop();
    if (FWatched)
        FWatched->removeEventFilter(this);
    FWatched = nullptr;

    std::vector<std::exception_ptr> errors;
    if (const std::exception_ptr loopError = Sender->FatalException())
        errors.push_back(loopError);
    // The page's completion may free the page, and the job with it.
    const QPointer<TWorkerJob> self(this);
    {
        TDriverSession session(FDriver);
        // Each step has its own catch, so a failing display does not keep OnFinished from running.
        // After each step the job is tested, since no member may be touched once it is freed.
        for (const std::function<void()>* step : {&OnDisplay, &OnFinished}) {
            try {
                if (*step)
                    (*step)();
            } catch (...) {
                errors.push_back(std::current_exception());
            }
            if (!self)
                return;
        }
        // Still true during OnFinished, so a Start called from there raises the "running already"
        // exception.
        FRunning = false;
        // The page's buttons first: they come back all enabled.
        if (const QPointer<TBaseForm> form = std::exchange(FReleasedForm, nullptr)) {
            try {
                form->EnableButtons(true);
            } catch (...) {
                errors.push_back(std::current_exception());
            }
        }
        SwitchControls(false);
        if (OnRelease && !FReleased->exchange(true)) {
            try {
                OnRelease(*FDriver);
            } catch (...) {
                // A release error is kept only when nothing failed before it, be it the loop, the
                // display, the completion or the buttons.
                if (errors.empty())
                    errors.push_back(std::current_exception());
            }
        }
    }
    // From the report on only locals are used, because the job may be gone when it returns.
    if (OnReport) {
        // A copy: the page may go while its message is up.
        const std::function<void()> report = OnReport;
        vcl::Guard([&report] { report(); });
    }
    // Shown once each, after the controls are back.
    for (const std::exception_ptr& error : errors)
        ShowError(error);
}

bool TWorkerJob::Join()
{
    if (!FThread)
        return true;
    Stop();
    bool ended = false;
    {
        // The loop may be waiting for a session this thread holds.
        TDriverSession::TPause pause;
        ended = FThread->wait(QDeadlineTimer(FJoinBound));
    }
    if (ended) {
        FThread.reset();
        return true;
    }
    // A driver call that does not come back within the bound: the thread is
    // left to end on its own (it holds all it uses) and frees itself then.
    qWarning("TWorkerJob: the worker did not end within %d ms", FJoinBound);
    TNotifyThread* left = FThread.release();
    // The handler replaced here captured the job; the new one captures nothing and only deletes
    // the thread object.
    left->SetOnTerminate([](TNotifyThread* Sender) { delete Sender; });
    return false;
}

void TWorkerJob::SwitchControls(bool Running)
{
    for (const QPointer<QWidget>& w : FIdleControls)
        if (w)
            w->setEnabled(!Running);
    for (const QPointer<QWidget>& w : FRunningControls)
        if (w)
            w->setEnabled(Running);
}

uint32_t TickCount()
{
    // Counting starts at the first call. Across the wrap an unsigned difference stays right: from
    // 4294967290 to 4 is 10 ms.
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return static_cast<uint32_t>(started.elapsed());
}

void GuiWait(int Msec)
{
    TDriverSession::TPause pause;
    QEventLoop loop;
    // A negative Msec counts as zero, which ends the loop at its first timer pass.
    QTimer::singleShot(std::max(Msec, 0), &loop, &QEventLoop::quit);
    loop.exec();
}
