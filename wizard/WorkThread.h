#pragma once
// A worker task: DoExecute, the task's work, runs once per Execute on a
// fresh TNotifyThread; its State is what the page polls. The work ends in
// success by returning and fails only by raising: the message of what it
// raised becomes the final text (a stop ends it with "Операция отменена").
// Completion runs on the GUI thread and calls OnCompleted.
//
// The destructor stops a running task and waits for its thread. A
// descendant with fields of its own that the work uses calls EndRun() in
// its own destructor, so the work never sees them destroyed.

#include "foundation/NotifyThread.h"
#include "wizard/TaskState.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class TWorkThread {
public:
    using TNotifyEvent = std::function<void(TWorkThread* Sender)>;

    TWorkThread();
    virtual ~TWorkThread();
    TWorkThread(const TWorkThread&) = delete;
    TWorkThread& operator=(const TWorkThread&) = delete;

    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    // From Execute until the completion has run on the GUI thread.
    bool Started() const { return FStarted; }
    TTaskState& State() { return *FState; }
    const TNotifyEvent& OnCompleted() const { return FOnCompleted; }
    void SetOnCompleted(TNotifyEvent Value) { FOnCompleted = std::move(Value); }

    // Starts a run on a new thread (GUI thread). A task whose thread still
    // runs raises EInvalidOperation.
    virtual void Execute();
    // Shows "Операция отменяется..." and waits for the thread to end.
    virtual void Cancel();
    // A started task that is still working: marks the state stopped,
    // cancels, and returns once the thread has ended. Otherwise nothing.
    void Stop();

protected:
    // The task's work, on the worker thread.
    virtual void DoExecute() {}
    // Stops a running task and waits for its thread (destructors).
    void EndRun();
    // Runs Change on the state while the run has not ended, in step with
    // the run's own end (a descendant's Cancel that marks the state).
    bool WhileRunning(const std::function<void(TTaskState&)>& Change);

private:
    void ThreadProc();
    void Completion();
    // Marks a run that has not ended stopped; false when it had ended.
    bool RequestStop();

    std::atomic<bool> FStarted {false};
    std::unique_ptr<TNotifyThread> FThread;
    TNotifyEvent FOnCompleted;
    std::unique_ptr<TTaskState> FState;
    QString FName;

    // The run's end and a stop from outside decide the final state under
    // one lock, so neither overwrites the other's result half-way.
    std::mutex FEndLock;
    bool FRunEnded = true;
    bool FStopRequested = false;
};
