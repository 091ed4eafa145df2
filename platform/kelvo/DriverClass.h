#pragma once
// The driver's class identifiers and the registration of the built-in
// simulated driver.

#include <string>

namespace kelvo {

// The class the simulated driver is registered under.
inline constexpr const char* DefaultDriverClassId = "{5E2B9C41-7A0D-4F6E-B3C8-1D94A6F07E52}";

// The class the simulated 1C interface class is registered under.
inline constexpr const char* Default1CClassId = "{8C3F1A27-4B6E-4D95-A0E2-7F51C9B3D864}";

// The class the programs create: the configuration value DriverClassId,
// else the default. A class nobody registered fails as a driver that is
// not installed.
std::string DriverClassId();
// The 1C interface class the add-in creates: the configuration value
// Driver1CClassId, else the default.
std::string Driver1CClassId();

// Registers the simulated driver under DefaultDriverClassId and the
// simulated 1C interface class under Default1CClassId, once per process;
// later calls do nothing (a test double put in their place stays).
void RegisterDriverClasses();

} // namespace kelvo
