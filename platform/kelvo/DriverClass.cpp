/*
 * Picks the class identifiers to create from the configuration, with built-in defaults, and
 * registers the factories of the simulated classes. A configured identifier does not change what
 * is registered: the factories go under the default ones.
 */
#include "platform/kelvo/DriverClass.h"

#include "platform/com/ClassRegistry.h"
#include "platform/kelvo/Sim1CDriver.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/rtl/Config.h"

#include <mutex>

namespace kelvo {

std::string DriverClassId()
{
    return rtl::ConfigValueDef("DriverClassId", DefaultDriverClassId);
}

std::string Driver1CClassId()
{
    return rtl::ConfigValueDef("Driver1CClassId", Default1CClassId);
}

void RegisterDriverClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        com::RegisterClassFactory(DefaultDriverClassId,
                                  [] { return std::make_shared<SimDriver>(); });
        com::RegisterClassFactory(Default1CClassId, [] { return std::make_shared<Sim1CDriver>(); });
    });
}

} // namespace kelvo
