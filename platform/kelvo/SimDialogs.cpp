/*
 * Keeps one window host for the whole process in an atomic pointer, without owning it.
 */
#include "platform/kelvo/SimDialogs.h"

#include <atomic>

namespace kelvo {

namespace {
std::atomic<SimDialogHost*> GHost {nullptr};
}

SimDialogHost* SetSimDialogHost(SimDialogHost* host)
{
    return GHost.exchange(host);
}

SimDialogHost* GetSimDialogHost()
{
    return GHost.load();
}

} // namespace kelvo
