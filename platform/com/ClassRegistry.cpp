/*
 * Creates objects by class id, from a factory registered in the process or, when there is none,
 * from a shared library named in the configuration. The factory map has one lock and the table of
 * loaded libraries another, and neither is held while an object is being made. Failures to find,
 * load or create are thrown as EOleException with a result code.
 */
#include "platform/com/ClassRegistry.h"

#include "platform/rtl/Config.h"
#include "platform/rtl/Text.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace com {

namespace {

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

// Built on first use, so static initialisers elsewhere can register factories. Callers hold
// RegistryLock for as long as they use the map or an iterator into it.
std::map<std::string, ClassFactory>& Factories()
{
    static std::map<std::string, ClassFactory> factories;
    return factories;
}

// Makes ids comparable: " {ab} " and "{AB}" give the same key.
std::string Key(std::string_view clsid)
{
    return rtl::UpperAscii(rtl::TrimBlanks(clsid));
}

// The entry point of a loaded server, loading it on first use. A path that
// is not absolute is refused: it would be looked up along the search path.
ServerCreateObjectFn ServerEntry(const std::string& path)
{
    // Held through the load, so two threads asking for the same path load it once.
    static std::mutex lock;
    static std::map<std::string, ServerCreateObjectFn> servers;
    std::lock_guard guard(lock);
    if (auto it = servers.find(path); it != servers.end())
        return it->second;
    if (path.empty() || path.front() != '/')
        throw EOleException("Сервер класса должен задаваться полным путём: " + path, REGDB_E_CLASSNOTREG);
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
    // library's symbols from resolving those of others.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        throw EOleException("Не удалось загрузить сервер класса " + path + ": " + (error ? error : ""),
                            REGDB_E_CLASSNOTREG);
    }
    auto entry = reinterpret_cast<ServerCreateObjectFn>(::dlsym(handle, ServerCreateObjectName));
    if (!entry) {
        ::dlclose(handle);
        throw EOleException("Сервер класса " + path + " не экспортирует " + ServerCreateObjectName,
                            REGDB_E_CLASSNOTREG);
    }
    // Only a success is remembered, so a failed load is tried again next time. The handle stays
    // open because the stored entry points into the library.
    servers.emplace(path, entry);
    return entry;
}

} // namespace

std::string InprocServerConfigName(std::string_view clsid)
{
    // Unlike Key, this keeps the letter case of the id as given.
    return "InprocServer." + std::string(rtl::TrimBlanks(clsid));
}

ClassFactory RegisterClassFactory(std::string_view clsid, ClassFactory factory)
{
    std::lock_guard guard(RegistryLock());
    // A new id gets an empty slot here, so the caller receives an empty factory; otherwise it gets
    // the replaced one and can register it again later.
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
    // An entry holding an empty factory counts as not registered, and a server known only from the
    // configuration is not considered.
    return it != Factories().end() && it->second;
}

std::shared_ptr<IDispatchObject> CreateComObject(std::string_view clsid)
{
    // Copied under the lock, so the factory stays usable if another thread unregisters it during
    // the call.
    ClassFactory factory;
    {
        std::lock_guard guard(RegistryLock());
        auto it = Factories().find(Key(clsid));
        if (it != Factories().end())
            factory = it->second;
    }
    if (!factory) {
        std::optional<std::string> server = rtl::ConfigValue(InprocServerConfigName(clsid));
        if (!server)
            throw EOleException(StatusText(REGDB_E_CLASSNOTREG), REGDB_E_CLASSNOTREG);
        std::shared_ptr<IDispatchObject> object;
        const std::string id(rtl::TrimBlanks(clsid));
        HResult code = ServerEntry(*server)(id.c_str(), &object);
        // A server that reports success but gives no object is treated as E_FAIL.
        if (Failed(code) || !object)
            throw EOleException(StatusText(Failed(code) ? code : E_FAIL), Failed(code) ? code : E_FAIL);
        return object;
    }
    // The factory runs outside the lock: it may create objects itself.
    std::shared_ptr<IDispatchObject> object = factory();
    if (!object)
        throw EOleException(StatusText(E_FAIL), E_FAIL);
    return object;
}

} // namespace com
