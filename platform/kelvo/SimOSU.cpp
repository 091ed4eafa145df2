// The storage's support of the marking-related modes: it supports them, the
// function not switched on yet.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

namespace kelvo {

namespace {

constexpr int SupportedNotActive = 0;

} // namespace

void InstallOSU(SimDriver& sim)
{
    sim.Handle(method::FNGetOSUSupportStatus, [](SimDriver& s) {
        s.Props().Set(prop::FNOSUSupportStatus, SupportedNotActive);
        return code::Ok;
    });
}

} // namespace kelvo
