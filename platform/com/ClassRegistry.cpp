#include "platform/com/ClassRegistry.h"

#include "platform/rtl/Text.h"

#include <map>
#include <mutex>

namespace com {

namespace {

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, ClassFactory>& Factories()
{
    static std::map<std::string, ClassFactory> factories;
    return factories;
}

std::string Key(std::string_view clsid)
{
    return rtl::UpperAscii(rtl::TrimBlanks(clsid));
}

} // namespace

ClassFactory RegisterClassFactory(std::string_view clsid, ClassFactory factory)
{
    std::lock_guard guard(RegistryLock());
    ClassFactory& slot = Factories()[Key(clsid)];
    ClassFactory previous = std::move(slot);
    slot = std::move(factory);
    return previous;
}

ClassFactory UnregisterClassFactory(std::string_view clsid)
{
    std::lock_guard guard(RegistryLock());
    auto it = Factories().find(Key(clsid));
    if (it == Factories().end())
        return {};
    ClassFactory previous = std::move(it->second);
    Factories().erase(it);
    return previous;
}

bool IsClassRegistered(std::string_view clsid)
{
    std::lock_guard guard(RegistryLock());
    auto it = Factories().find(Key(clsid));
    return it != Factories().end() && it->second;
}

std::shared_ptr<IDispatchObject> CreateComObject(std::string_view clsid)
{
    ClassFactory factory;
    {
        std::lock_guard guard(RegistryLock());
        auto it = Factories().find(Key(clsid));
        if (it != Factories().end())
            factory = it->second;
    }
    if (!factory)
        throw EOleException(StatusText(REGDB_E_CLASSNOTREG), REGDB_E_CLASSNOTREG);
    // The factory runs outside the lock: it may create objects itself.
    std::shared_ptr<IDispatchObject> object = factory();
    if (!object)
        throw EOleException(StatusText(E_FAIL), E_FAIL);
    return object;
}

} // namespace com
