#pragma once
// Creation of objects by class identifier through a registry of class
// factories. Class identifiers are GUID-like texts, compared without regard
// to letter case. The registry is safe to use from any thread.

#include "platform/com/Dispatch.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace com {

// Creates a new object; may raise EOleException (the creation fails then).
using ClassFactory = std::function<std::shared_ptr<IDispatchObject>()>;

// Registers (or replaces) the factory of a class; returns the factory it
// replaced, empty when there was none, so that a caller can put it back.
ClassFactory RegisterClassFactory(std::string_view clsid, ClassFactory factory);
// Removes a class; returns its factory, empty when it was not registered.
ClassFactory UnregisterClassFactory(std::string_view clsid);
bool IsClassRegistered(std::string_view clsid);

// A new object of the class. A class without a factory in this module is
// looked up as an in-process server (below). An unknown class raises
// EOleException "Класс не зарегистрирован" (REGDB_E_CLASSNOTREG), exactly as
// a component that is not installed; a factory's own error passes through
// unchanged.
std::shared_ptr<IDispatchObject> CreateComObject(std::string_view clsid);

// In-process servers: a class served by a shared object of its own. The
// configuration value "InprocServer.<clsid>" holds the absolute path of the
// object, which exports
//   extern "C" com::HResult KelvoServerCreateObject(const char* clsid,
//                                                   std::shared_ptr<com::IDispatchObject>* object);
// answering S_OK with the new object, or an error code (REGDB_E_CLASSNOTREG
// for a class it does not serve). A server, once loaded, stays loaded: its
// objects' code lives in it. Both sides must be built by the same compiler
// with the same options, as the object crosses the boundary as C++.
inline constexpr const char* ServerCreateObjectName = "KelvoServerCreateObject";
using ServerCreateObjectFn = HResult (*)(const char* clsid, std::shared_ptr<IDispatchObject>* object);

// The configuration value's name for a class: "InprocServer.<clsid>".
std::string InprocServerConfigName(std::string_view clsid);

} // namespace com
