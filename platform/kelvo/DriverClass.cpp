#include "platform/kelvo/DriverClass.h"

#include "platform/com/ClassRegistry.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/rtl/Config.h"

#include <mutex>

namespace kelvo {

std::string DriverClassId()
{
    return rtl::ConfigValueDef("DriverClassId", DefaultDriverClassId);
}

void RegisterDriverClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        com::RegisterClassFactory(DefaultDriverClassId,
                                  [] { return std::make_shared<SimDriver>(); });
    });
}

} // namespace kelvo
