#pragma once
// A fixed-point amount: a 64-bit count of ten-thousandths.

#include <compare>
#include <cstdint>
#include <string>

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    // The double is rounded to the nearest count, halves away from zero.
    static Currency FromDouble(double value);
    static constexpr Currency FromCount(int64_t count) { Currency c; c.FCount = count; return c; }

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
