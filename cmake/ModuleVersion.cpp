// Compiled into every module that has a version (kelvo_module_version):
// gives foundation/VersionInfo the module's own version text.
#include "foundation/VersionInfo.h"

#ifndef KELVO_MODULE_VERSION
#error "KELVO_MODULE_VERSION is not defined"
#endif

static_assert(ParseVersionText(KELVO_MODULE_VERSION).has_value(),
              "KELVO_MODULE_VERSION must be a version like 1.2.3.4");

extern "C" const char* KelvoModuleVersionText()
{
    return KELVO_MODULE_VERSION;
}
