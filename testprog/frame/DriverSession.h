#pragma once
// The GUI thread's hold on a driver object's session lock for one handler's
// sequence of sets, calls and reads, so that a worker running on the same
// object cannot come in between.
//
// The GUI thread must never wait for a worker while it holds the lock (the
// worker may be waiting for it): code that waits (the GUI-loop step's event
// pump, joining a worker) lets every session of the GUI thread go for the
// wait with TDriverSession::TPause and takes them back after it.

#include "foundation/untDriver.h"

#include <memory>
#include <vector>

class TDriverSession {
public:
    // Holds Driver's session lock; a null Driver holds nothing.
    explicit TDriverSession(std::shared_ptr<TDriver> Driver);
    // The shared driver's lock when the object exists; else nothing (a
    // driver created later is new to every worker).
    static std::shared_ptr<TDriver> ExistingDriver();
    ~TDriverSession();
    TDriverSession(const TDriverSession&) = delete;
    TDriverSession& operator=(const TDriverSession&) = delete;

    // The object whose lock is held; null when none is.
    TDriver* Driver() const { return FDriver.get(); }

    // The GUI thread is waiting for a session: a worker about to take the
    // lock again lets it have it first (a mutex does not queue its waiters,
    // and a loop that takes it back at once would keep the window frozen).
    static bool GuiWaiting();

    // Every session this thread holds lets its lock go until the pause ends.
    class TPause {
    public:
        TPause();
        ~TPause();
        TPause(const TPause&) = delete;
        TPause& operator=(const TPause&) = delete;

    private:
        std::vector<TDriverSession*> FPaused;
    };

private:
    void Lock();

    std::shared_ptr<TDriver> FDriver;
    TKelvo::TSessionLock FLock;
};
