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
// The driver's windows are not there in this program.
inline constexpr int NoDriverWindows = -12;
inline constexpr int NoMoreDocuments = -41;
inline constexpr int NoMoreData = 8;
inline constexpr int PrintingBusy = 50;
inline constexpr int PastLastRegister = 51;
inline constexpr int NotSupported = 55;
// The register's answers to receipt steps it cannot take (their texts are
// the register's own, RegisterErrors).
inline constexpr int DiscountRange = 0x40;
inline constexpr int PaymentsBelowTotal = 0x45;
inline constexpr int NotEnoughCash = 0x46;
inline constexpr int ReceiptOpen = 0x4A;
inline constexpr int NoDocumentToRepeat = 0x56;
inline constexpr int IncorrectOperation = 0x5E;
inline constexpr int NegativeTotal = 0x5F;
inline constexpr int NotInThisMode = 0x73;
inline constexpr int NegativeChargeTotal = 0x8C;
inline constexpr int NegativeDiscountTotal = 0x8D;
inline constexpr int DeviceBusy = 75;
inline constexpr int PreviousCommandPrinting = 80;
inline constexpr int NoSuchTable = 93;
// A parameter of the command outside what the register accepts.
inline constexpr int InvalidParameter = 87;
} // namespace code

// The text that goes to ResultCodeDescription.
std::string ResultCodeDescription(int code);

} // namespace kelvo
