#include "testprog/frame/DriverSession.h"

#include <algorithm>
#include <atomic>

namespace {

// The sessions of this thread, oldest first.
std::vector<TDriverSession*>& Sessions()
{
    thread_local std::vector<TDriverSession*> sessions;
    return sessions;
}

std::atomic<int> gWaiting{0};

} // namespace

TDriverSession::TDriverSession(std::shared_ptr<TDriver> Driver) : FDriver(std::move(Driver))
{
    if (!FDriver)
        return;
    Lock();
    Sessions().push_back(this);
}

bool TDriverSession::GuiWaiting()
{
    return gWaiting.load(std::memory_order_relaxed) > 0;
}

void TDriverSession::Lock()
{
    ++gWaiting;
    if (FLock.mutex())
        FLock.lock();
    else
        FLock = FDriver->SessionLock();
    --gWaiting;
}

std::shared_ptr<TDriver> TDriverSession::ExistingDriver()
{
    // Only the GUI thread makes and frees the shared object, so it cannot
    // appear or go between the two calls.
    return DriverExists() ? DriverRef() : nullptr;
}

TDriverSession::~TDriverSession()
{
    auto& sessions = Sessions();
    sessions.erase(std::remove(sessions.begin(), sessions.end(), this), sessions.end());
    // FLock lets go before FDriver, which keeps the lock's object alive.
    if (FLock.owns_lock())
        FLock.unlock();
}

TDriverSession::TPause::TPause()
{
    // Newest first; a session a nested pause already let go is left alone.
    auto& sessions = Sessions();
    for (auto it = sessions.rbegin(); it != sessions.rend(); ++it)
        if ((*it)->FLock.owns_lock()) {
            (*it)->FLock.unlock();
            FPaused.push_back(*it);
        }
}

TDriverSession::TPause::~TPause()
{
    // Taken back oldest first, the order they were taken in.
    for (auto it = FPaused.rbegin(); it != FPaused.rend(); ++it)
        (*it)->Lock();
}
