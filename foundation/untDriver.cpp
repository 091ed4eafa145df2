#include "foundation/untDriver.h"

#include "foundation/ResString.h"
#include "platform/rtl/Exception.h"

#include <mutex>

namespace {

std::mutex& SharedLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<TDriver>& Shared()
{
    static std::shared_ptr<TDriver> driver;
    return driver;
}

} // namespace

void TDriver::Check(int code)
{
    if (code != 0)
        Abort();
}

std::shared_ptr<TDriver> DriverRef()
{
    std::lock_guard guard(SharedLock());
    std::shared_ptr<TDriver>& shared = Shared();
    if (!shared) {
        try {
            shared = std::make_shared<TDriver>();
        } catch (Exception& e) {
            e.SetMessage(ResString("Ошибка создания объекта драйвера: ") + e.Message());
            throw;
        }
    }
    return shared;
}

TDriver& Driver()
{
    return *DriverRef();
}

void FreeDriver()
{
    std::shared_ptr<TDriver> old;
    {
        std::lock_guard guard(SharedLock());
        old.swap(Shared());
    }
    // The object goes (unless a worker still holds it) outside the lock.
}

bool DriverExists()
{
    std::lock_guard guard(SharedLock());
    return Shared() != nullptr;
}
