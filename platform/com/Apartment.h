#pragma once
// The per-thread initialisation of the object model. There is nothing to
// initialise here; the guard keeps the call sites where the original needs
// them (every thread that uses an object holds one for its run).

namespace com {

class ApartmentGuard {
public:
    ApartmentGuard();
    ~ApartmentGuard();
    ApartmentGuard(const ApartmentGuard&) = delete;
    ApartmentGuard& operator=(const ApartmentGuard&) = delete;

    // True while the calling thread holds a guard.
    static bool Initialized();
};

} // namespace com
