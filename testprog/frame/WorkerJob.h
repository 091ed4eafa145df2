#pragma once
// The worker-page scaffold: a page's loop run on a worker thread.
//
//   FJob.OnExecute = [state = FState](TWorkerRun& Run) {   // worker thread
//       while (!Run.Stopped()) {
//           const int code = Run.Sequence([](TDriver& d) { return d.GetShortECRStatus(); });
//           state->Count(code);                            // atomics or a lock
//       }
//   };
//   FJob.OnDisplay = [this] { ShowCounters(); };            // timer, GUI thread
//   FJob.OnFinished = [this] { FJob.Driver().Disconnect(); }; // GUI thread
//   FJob.SetStartControls({btnStart}, {btnStop});
//   ...
//   FJob.Start();                 // in the start button's handler
//
// The run holds a driver reference of its own, so freeing the shared object
// does not free it under the loop. The loop takes the object's session lock
// for each driver sequence only (Run.Sequence), never while waiting for the
// GUI thread, and reaches the page only through what it captured: never the
// page or its widgets (the page may be gone while the loop ends).
//
// Whatever way the loop ends, its completion is queued to the GUI thread:
// the display once more, OnFinished under the session lock, the start
// controls given back (and the page's buttons, when the run took over an
// action), then OnReport, then the loop's error, shown once (EAbort silent). A completion
// that arrives after the job is gone is dropped. Stop is answered at the
// loop's next test, after the call in progress. Freeing the job (with its
// page) or closing the page's window stops the run; freeing joins it,
// waiting at most the join bound.

#include "foundation/untDriver.h"
#include "testprog/frame/DriverSession.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

class QWidget;
class TBaseForm;
class TNotifyThread;
class TPageAction;

// What the loop sees of its run, on the worker thread.
class TWorkerRun {
public:
    TWorkerRun(std::shared_ptr<TDriver> Driver, std::shared_ptr<std::atomic<bool>> StopFlag,
               std::function<void()> Notify = {})
        : FDriver(std::move(Driver)), FStopFlag(std::move(StopFlag)), FNotify(std::move(Notify))
    {
    }

    // Stop was asked for (the loop tests it between driver sequences).
    bool Stopped() const { return FStopFlag->load(); }
    // The run's own driver object.
    TDriver& Driver() const { return *FDriver; }
    // Queues the job's OnNotice to the GUI thread (dropped once the job is
    // gone); it never waits for it.
    void Notify() const
    {
        if (FNotify)
            FNotify();
    }
    // One driver sequence (sets, a call, reads) under the session lock;
    // the GUI thread waiting for it goes first.
    template <class Func>
    decltype(auto) Sequence(Func&& Body) const
    {
        while (TDriverSession::GuiWaiting())
            std::this_thread::yield();
        const TKelvo::TSessionLock lock = FDriver->SessionLock();
        return std::forward<Func>(Body)(*FDriver);
    }

private:
    std::shared_ptr<TDriver> FDriver;
    std::shared_ptr<std::atomic<bool>> FStopFlag;
    std::function<void()> FNotify;
};

class TWorkerJob : public QObject {
    Q_OBJECT
public:
    using TLoop = std::function<void(TWorkerRun& Run)>;

    // The job of Page (its window's close stops the run); the display timer
    // ticks every 300 ms while a run goes on.
    explicit TWorkerJob(QWidget* Page);
    // Stops the run and joins it within the join bound.
    ~TWorkerJob() override;

    // Set before Start. The loop runs on the worker; the others on the GUI
    // thread, inside the guard.
    TLoop OnExecute;
    std::function<void()> OnDisplay;
    std::function<void()> OnFinished;
    // Runs last, once the controls are back and outside the driver session:
    // what the run tells the user (a message box) holds neither.
    std::function<void()> OnReport;
    // Runs on the GUI thread, queued, for each TWorkerRun::Notify of the loop
    // (a progress step the timer would show late).
    std::function<void()> OnNotice;
    // The run's last driver step (giving up the port), once on every way
    // out: after the completion gave the buttons back, so the status panel
    // showed the loop's own last result; when the job goes first, on the
    // job's way out or, for a run still going, on the loop's own. Its error
    // is shown unless the loop's is. Like the loop, it never reaches the
    // page (it may run after the page is gone).
    std::function<void(TDriver&)> OnRelease;

    // Disabled while a run goes on / enabled only then; switched at Start
    // and given back at the end.
    void SetStartControls(QList<QWidget*> Idle, QList<QWidget*> Running);
    // Shows the start controls as the job's state is (after something else,
    // EnableButtons, switched them).
    void ShowControls();
    void SetDisplayInterval(int Msec);
    // How long freeing the job waits for the loop's call in progress; a run
    // that takes longer is left to end on its own.
    void SetJoinBound(int Msec) { FJoinBound = Msec; }

    // Takes the driver reference (a creation error goes to the caller and
    // nothing starts), frees the previous run and starts the loop. With an
    // action, the page's buttons stay disabled until the completion.
    void Start(TPageAction* Action = nullptr);
    // The run ends after the call in progress; any thread may ask.
    void Stop();
    // From Start to the end of the completion.
    bool Running() const { return FRunning; }
    bool StopRequested() const { return FStopFlag && FStopFlag->load(); }
    // The driver of the current or last run; Start must have run.
    TDriver& Driver() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Finish(TNotifyThread* Sender);
    // Waits at most the join bound; a run still going then is let go
    // (false).
    bool Join();
    void SwitchControls(bool Running);

    QPointer<QWidget> FPage;
    QPointer<QObject> FWatched;
    QTimer FTimer;
    std::unique_ptr<TNotifyThread> FThread;
    std::shared_ptr<TDriver> FDriver;
    std::shared_ptr<std::atomic<bool>> FStopFlag;
    // The current run's OnRelease has run (or is running).
    std::shared_ptr<std::atomic<bool>> FReleased;
    QList<QPointer<QWidget>> FIdleControls;
    QList<QPointer<QWidget>> FRunningControls;
    // The form whose buttons a released action left disabled.
    QPointer<TBaseForm> FReleasedForm;
    bool FRunning = false;
    int FJoinBound = 10000;
    // The loop's way to the job: cleared when the job goes, under its lock,
    // so a loop left running never posts to a freed job.
    struct TNoticeRelay;
    std::shared_ptr<TNoticeRelay> FRelay;
};

// A steady millisecond clock that wraps at 2^32, for loop figures.
uint32_t TickCount();

// A pause of a loop on the GUI thread that keeps the program responsive: a
// local event loop that a timer ends after Msec, the thread's driver
// sessions let go meanwhile (as the GUI-loop step does). No busy spin.
void GuiWait(int Msec);
