/*
 * Counts live guards per thread; nested ones keep it initialised until the last goes.
 */
#include "platform/com/Apartment.h"

namespace com {

namespace {
thread_local int depth = 0;
}

ApartmentGuard::ApartmentGuard() { ++depth; }
ApartmentGuard::~ApartmentGuard() { --depth; }
bool ApartmentGuard::Initialized() { return depth > 0; }

} // namespace com
