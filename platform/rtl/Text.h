#pragma once
// Small text helpers of the plain C++ layers (ASCII only: identifiers,
// names, configuration lines).

#include <string>
#include <string_view>

namespace rtl {

// Drops spaces, tabs, CR and LF at both ends.
std::string_view TrimBlanks(std::string_view s);
std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);

} // namespace rtl
