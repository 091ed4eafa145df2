#pragma once
// A fixed-point amount: a 64-bit count of ten-thousandths.

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    // The count nearest to the double's exact value, halves away from zero;
    // ERangeError when it does not fit.
    static Currency FromDouble(double value);
    static constexpr Currency FromCount(int64_t count) { Currency c; c.FCount = count; return c; }
    static constexpr Currency Min() { return FromCount(std::numeric_limits<int64_t>::min()); }
    static constexpr Currency Max() { return FromCount(std::numeric_limits<int64_t>::max()); }

    constexpr int64_t Count() const { return FCount; }
    double ToDouble() const { return static_cast<double>(FCount) / Scale; }

    constexpr Currency operator+(Currency o) const { return FromCount(FCount + o.FCount); }
    constexpr Currency operator-(Currency o) const { return FromCount(FCount - o.FCount); }
    constexpr Currency operator-() const { return FromCount(-FCount); }
    Currency& operator+=(Currency o) { FCount += o.FCount; return *this; }
    Currency& operator-=(Currency o) { FCount -= o.FCount; return *this; }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    int64_t FCount = 0;
};

// Plain decimal text with as many decimals as the amount needs (up to four),
// '.' as separator: "12.5", "0.01", "-3".
std::string CurrencyToStr(Currency value);

// A decimal text read digit by digit, with no binary fraction in between:
// blanks around it, one sign, '.' or ',' as the separator, an exponent
// ("1e3"). The value is rounded to `decimals` places (0 to 4), halves away
// from zero. Nothing when the text is no number or the value lies outside
// [min, max], before or after rounding.
std::optional<Currency> TryStrToCurrency(std::string_view text, int decimals = 4, Currency min = Currency::Min(),
                                         Currency max = Currency::Max());
