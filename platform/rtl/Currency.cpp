#include "platform/rtl/Currency.h"

#include "platform/rtl/Exception.h"

#include <cmath>

Currency Currency::FromDouble(double value)
{
    double scaled = std::round(value * Scale);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        throw ERangeError("Floating point value out of the currency range");
    return FromCount(static_cast<int64_t>(scaled));
}

std::string CurrencyToStr(Currency value)
{
    int64_t count = value.Count();
    bool negative = count < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
    std::string text = std::to_string(magnitude / Currency::Scale);
    uint64_t frac = magnitude % Currency::Scale;
    if (frac != 0) {
        std::string digits = std::to_string(frac + Currency::Scale).substr(1);
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return negative ? "-" + text : text;
}
