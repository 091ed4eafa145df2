#pragma once
// A short bounded wait for a worker: pumps the GUI thread's events (where
// a worker's completion arrives) until Done holds or the bound passes.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

template <class Done>
bool WaitUntil(Done&& done, int boundMsec = 5000)
{
    const QDeadlineTimer deadline(boundMsec);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::yieldCurrentThread();
    }
    return true;
}
