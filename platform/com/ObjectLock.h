#pragma once
// The lock that serialises the calls on one object: re-entrant for the
// thread that holds it (a handler may call back into its object, a session
// holds it over several calls). Taking it again on the owning thread costs
// a compare; the first take is one plain mutex, about half the price of
// the library's recursive mutex, which every property access pays.

#include <atomic>
#include <mutex>

namespace com {

class ObjectLock {
public:
    void lock()
    {
        const void* self = Self();
        // Only this thread ever stores its own mark, so a relaxed read that
        // sees it is exact.
        if (FOwner.load(std::memory_order_relaxed) == self) {
            ++FDepth;
            return;
        }
        FMutex.lock();
        FOwner.store(self, std::memory_order_relaxed);
        FDepth = 1;
    }

    bool try_lock()
    {
        const void* self = Self();
        if (FOwner.load(std::memory_order_relaxed) == self) {
            ++FDepth;
            return true;
        }
        if (!FMutex.try_lock())
            return false;
        FOwner.store(self, std::memory_order_relaxed);
        FDepth = 1;
        return true;
    }

    void unlock()
    {
        if (--FDepth == 0) {
            FOwner.store(nullptr, std::memory_order_relaxed);
            FMutex.unlock();
        }
    }

private:
    // A mark of the calling thread: its own thread-local byte, found
    // without a call into the thread library.
    static const void* Self()
    {
        thread_local const char mark = 0;
        return &mark;
    }

    std::mutex FMutex;
    std::atomic<const void*> FOwner {nullptr};
    unsigned FDepth = 0;
};

} // namespace com
