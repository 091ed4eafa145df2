#pragma once
// The driver's class identifiers and the registration of the built-in
// simulated driver.

#include <string>

namespace kelvo {

// The class the simulated driver is registered under.
inline constexpr const char* DefaultDriverClassId = "{5E2B9C41-7A0D-4F6E-B3C8-1D94A6F07E52}";

// The class the programs create: the configuration value DriverClassId,
// else the default. A class nobody registered fails as a driver that is
// not installed.
std::string DriverClassId();

// Registers the simulated driver under DefaultDriverClassId, once per
// process; later calls do nothing (a test double put in its place stays).
void RegisterDriverClasses();

} // namespace kelvo
