/*
 * Runs DoExecute on a worker thread and settles how the run ended. Execute resets the state and
 * starts the thread, ThreadProc turns a return, a raise or a requested stop into the final state,
 * and Completion then reports it on. FEndLock guards FRunEnded and FStopRequested, so a stop can
 * no longer change a run that has ended.
 */
#include "wizard/WorkThread.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"

TWorkThread::TWorkThread() : FState(std::make_unique<TTaskState>()) {}

TWorkThread::~TWorkThread()
{
    EndRun();
}

void TWorkThread::Execute()
{
    {
        std::lock_guard guard(FEndLock);
        if (!FRunEnded)
            throw EInvalidOperation("Задача уже выполняется");
    }
    // A completion of the previous run still queued goes with its thread.
    FThread.reset();
    FState->Reset();
    {
        std::lock_guard guard(FEndLock);
        FRunEnded = false;
        FStopRequested = false;
    }
    FStarted = true;
    FThread = TNotifyThread::CreateThread([this](TNotifyThread*) { ThreadProc(); });
    FThread->SetOnTerminate([this](TNotifyThread*) { Completion(); });
    FThread->Start();
}

void TWorkThread::ThreadProc()
{
    bool failed = false;
    QString error;
    try {
        DoExecute();
    } catch (const std::exception& e) {
        failed = true;
        error = rtl::ExceptionMessage(e);
    } catch (...) {
        failed = true;
        error = QStringLiteral("Неизвестная ошибка");
    }
    std::lock_guard guard(FEndLock);
    // The order ranks the outcomes: a raised error keeps its own text even after a stop request, a
    // stop comes before success, and Success is skipped when the state is already Completed.
    if (failed)
        FState->Stop(error, false);
    else if (FStopRequested)
        FState->Stop(QStringLiteral("Операция отменена"), false);
    else if (!FState->Completed())
        FState->Success();
    FRunEnded = true;
}

void TWorkThread::Completion()
{
    FStarted = false;
    if (FOnCompleted) {
        // A copy: the handler may free the task.
        const TNotifyEvent handler = FOnCompleted;
        handler(this);
    }
}

bool TWorkThread::WhileRunning(const std::function<void(TTaskState&)>& Change)
{
    std::lock_guard guard(FEndLock);
    if (FRunEnded)
        return false;
    // Runs under FEndLock, which is not recursive: Change must not call WhileRunning or
    // RequestStop.
    Change(*FState);
    return true;
}

bool TWorkThread::RequestStop()
{
    return WhileRunning([this](TTaskState& s) {
        FStopRequested = true;
        s.Stop(QStringLiteral("Операция прервана"), false);
    });
}

void TWorkThread::Cancel()
{
    // The lock is free again before WaitFor, since ThreadProc needs it to end the run.
    WhileRunning([](TTaskState& s) { s.SetText(QStringLiteral("Операция отменяется...")); });
    if (FThread)
        FThread->WaitFor();
}

void TWorkThread::Stop()
{
    if (!FStarted)
        return;
    if (!RequestStop())
        return;
    Cancel();
    FThread->Terminate();
    FThread->WaitFor();
}

void TWorkThread::EndRun()
{
    if (!FThread)
        return;
    RequestStop();
    FThread->Terminate();
    FThread.reset();
}
