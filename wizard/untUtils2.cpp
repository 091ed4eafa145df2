/*
 * Maps baud rates to codes and back through one table, with one shared fallback.
 */
#include "wizard/untUtils2.h"

#include <array>
#include <cstddef>

namespace {

// An entry's index is its code, so reordering changes codes and can move DefaultCode off 115200.
constexpr std::array<int, 10> RateOfCode {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
constexpr int DefaultCode = 6;

} // namespace

int TKelvoBaudrate::BaudrateToCode(int ABaudrate)
{
    for (std::size_t code = 0; code < RateOfCode.size(); ++code)
        if (RateOfCode[code] == ABaudrate)
            return static_cast<int>(code);
    return DefaultCode;
}

int TKelvoBaudrate::CodeToBaudrate(int ACode)
{
    // Negative codes must stop here, before the unsigned cast.
    if (ACode < 0 || ACode >= static_cast<int>(RateOfCode.size()))
        return RateOfCode[DefaultCode];
    return RateOfCode[static_cast<std::size_t>(ACode)];
}
