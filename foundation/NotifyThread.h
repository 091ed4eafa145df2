#pragma once
// A worker thread that runs one handler. Created suspended; the creator owns
// it, starts it and frees it. Freeing a running thread waits for its handler.
//
// Completion (OnTerminate) runs on the thread that created the object (the
// GUI thread), queued: the worker never waits for it, and a completion still
// pending when the object is freed is dropped. The completion may free the
// object itself.

#include <QThread>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class TNotifyThread : public QThread {
public:
    using TNotifyEvent = std::function<void(TNotifyThread* Sender)>;

    explicit TNotifyThread(TNotifyEvent AOnExecute = {});
    static std::unique_ptr<TNotifyThread> CreateThread(TNotifyEvent AOnExecute);
    ~TNotifyThread() override;

    // Set before Start.
    const TNotifyEvent& OnExecute() const { return FOnExecute; }
    void SetOnExecute(TNotifyEvent value) { FOnExecute = std::move(value); }
    const TNotifyEvent& OnTerminate() const { return FOnTerminate; }
    void SetOnTerminate(TNotifyEvent value) { FOnTerminate = std::move(value); }

    void Start() { start(); }
    void WaitFor() { wait(); }
    // Only raises the Terminated flag; the handler decides what to do with it.
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    bool Finished() const { return isFinished(); }

    // What the handler threw, for the completion step; null when it returned.
    std::exception_ptr FatalException() const { return FFatalException; }

protected:
    void run() override;
    // The thread body: calls the handler once.
    virtual void Execute();

private:
    void DoTerminate();

    TNotifyEvent FOnExecute;
    TNotifyEvent FOnTerminate;
    std::atomic<bool> FTerminated {false};
    std::exception_ptr FFatalException;
};
