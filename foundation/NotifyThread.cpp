#include "foundation/NotifyThread.h"

#include "platform/rtl/Exception.h"

#include <QMetaObject>
#include <QtGlobal>

TNotifyThread::TNotifyThread(TNotifyEvent AOnExecute)
    : FOnExecute(std::move(AOnExecute))
{
}

std::unique_ptr<TNotifyThread> TNotifyThread::CreateThread(TNotifyEvent AOnExecute)
{
    return std::make_unique<TNotifyThread>(std::move(AOnExecute));
}

TNotifyThread::~TNotifyThread()
{
    // A thread never started has nothing to wait for; its handler never runs.
    wait();
}

void TNotifyThread::Execute()
{
    if (FOnExecute)
        FOnExecute(this);
}

void TNotifyThread::run()
{
    try {
        Execute();
    } catch (...) {
        FFatalException = std::current_exception();
    }
    // Queued to the object's own thread; dropped with the object. The
    // completion reads FFatalException only after this post, so no lock.
    QMetaObject::invokeMethod(this, [this] { DoTerminate(); }, Qt::QueuedConnection);
}

void TNotifyThread::DoTerminate()
{
    if (!FOnTerminate)
        return;
    // A copy: the completion may free this object, and its own captures must
    // live until it returns.
    const TNotifyEvent handler = FOnTerminate;
    // Nothing may leave through the event loop.
    try {
        handler(this);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        qCritical("TNotifyThread completion failed: %s", e.what());
    } catch (...) {
        qCritical("TNotifyThread completion failed");
    }
}
