#pragma once
// Result codes of the driver's methods and their texts.
// 0: success; negative: no exchange with the register took place;
// positive: the register's own error code.

#include <string>

namespace kelvo {

namespace code {
inline constexpr int Ok = 0;
inline constexpr int NoConnection = -1;
inline constexpr int PortUnavailable = -2;
inline constexpr int PortBusy = -3;
inline constexpr int NoMoreDocuments = -41;
inline constexpr int NoMoreData = 8;
inline constexpr int PrintingBusy = 50;
inline constexpr int PastLastRegister = 51;
inline constexpr int NotSupported = 55;
inline constexpr int DeviceBusy = 75;
inline constexpr int PreviousCommandPrinting = 80;
inline constexpr int NoSuchTable = 93;
// A parameter of the command outside what the register accepts.
inline constexpr int InvalidParameter = 87;
} // namespace code

// The text that goes to ResultCodeDescription.
std::string ResultCodeDescription(int code);

} // namespace kelvo
