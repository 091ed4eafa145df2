/*
 * Converts amounts between doubles, decimal text and the 64-bit count of ten-thousandths.
 * FromDouble carries the whole part in integer arithmetic and leaves only the fraction to
 * RoundedFraction. TryStrToCurrency has ParseDecimal cut the text into digits and a point
 * position, then builds and rounds the count in integers. A value that does not fit makes
 * FromDouble throw ERangeError, whereas the text reader gives nothing.
 */
#include "platform/rtl/Currency.h"

#include "platform/rtl/Exception.h"

#include <cmath>

namespace {

// The count nearest to value * Scale for |value| < 1, decided on the exact
// product: the multiplication's own rounding may turn a value just off a
// half into a half.
double RoundedFraction(double fraction)
{
    const double product = fraction * Currency::Scale;
    // fma yields what the rounding of the product lost. When the product shows a half, the sign of
    // this error tells on which side of it the exact value lies. A zero error means a true half,
    // which round takes away from zero.
    const double error = std::fma(fraction, static_cast<double>(Currency::Scale), -product);
    if (error != 0 && std::fabs(product - std::trunc(product)) == 0.5)
        return error > 0 ? std::ceil(product) : std::floor(product);
    return std::round(product);
}

// A decimal number as its digits: Digits (no leading zeros) with the
// decimal point Point digits from their start (may lie outside them).
struct TDecimal {
    // The value is 0.Digits times ten to the power Point: "0.05" is kept as "5" with Point -1, and
    // "12.5e1" as "125" with Point 3. Zero has no digits.
    bool Negative = false;
    std::string Digits;
    int64_t Point = 0;

    int DigitAt(int64_t index) const
    {
        return index >= 0 && index < static_cast<int64_t>(Digits.size()) ? Digits[static_cast<size_t>(index)] - '0'
                                                                         : 0;
    }
    bool AnyDigitFrom(int64_t index) const
    {
        for (int64_t i = index < 0 ? 0 : index; i < static_cast<int64_t>(Digits.size()); ++i)
            if (Digits[static_cast<size_t>(i)] != '0') return true;
        return false;
    }
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::optional<TDecimal> ParseDecimal(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    TDecimal d;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) d.Negative = s[i++] == '-';
    int64_t intDigits = 0;
    bool anyDigit = false;
    for (; i < s.size() && IsDigit(s[i]); ++i, ++intDigits, anyDigit = true) d.Digits += s[i];
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        for (++i; i < s.size() && IsDigit(s[i]); ++i, anyDigit = true) d.Digits += s[i];
    }
    if (!anyDigit) return std::nullopt;
    int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        if (i == s.size() || !IsDigit(s[i])) return std::nullopt;
        // Past a billion the value is zero or out of every range anyway.
        for (; i < s.size() && IsDigit(s[i]); ++i)
            if (exponent < 1000000000) exponent = exponent * 10 + (s[i] - '0');
        // The cap holds the exponent below ten billion, so it cannot overflow, while the loop
        // still consumes the remaining digits.
        if (negative) exponent = -exponent;
    }
    if (i != s.size()) return std::nullopt;
    const size_t first = d.Digits.find_first_not_of('0');
    if (first == std::string::npos) return TDecimal{};
    d.Digits.erase(0, first);
    d.Point = intDigits - static_cast<int64_t>(first) + exponent;
    return d;
}

} // namespace

Currency Currency::FromDouble(double value)
{
    constexpr double Whole = 922337203685477.0; // the largest whole amount
    const double whole = std::trunc(value);
    if (!std::isfinite(value) || std::fabs(whole) > Whole)
        throw ERangeError("Floating point value out of the currency range");
    int64_t count = 0;
    // The largest whole amount makes 9223372036854770000, which leaves room for 5807 more.
    // 922337203685477.625 would add 6250, so the checked addition refuses it.
    if (__builtin_mul_overflow(static_cast<int64_t>(whole), Scale, &count)
        || __builtin_add_overflow(count, static_cast<int64_t>(RoundedFraction(value - whole)), &count))
        throw ERangeError("Floating point value out of the currency range");
    return FromCount(count);
}

std::string CurrencyToStr(Currency value)
{
    int64_t count = value.Count();
    bool negative = count < 0;
    // Negating as unsigned also works for the lowest count, whose magnitude no int64_t can hold.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
    std::string text = std::to_string(magnitude / Currency::Scale);
    uint64_t frac = magnitude % Currency::Scale;
    if (frac != 0) {
        // Adding 10000 and cutting the first digit keeps leading zeros: 25 becomes 10025 and then
        // "0025". The loop below ends because the fraction is not zero.
        std::string digits = std::to_string(frac + Currency::Scale).substr(1);
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return negative ? "-" + text : text;
}

std::optional<Currency> TryStrToCurrency(std::string_view text, int decimals, Currency min, Currency max)
{
    if (decimals < 0 || decimals > 4) return std::nullopt;
    const auto d = ParseDecimal(text);
    if (!d) return std::nullopt;
    // Twenty whole digits are beyond every count.
    if (d->Point > 19) return std::nullopt;
    // The magnitude as whole ten-thousandths plus what lies beyond them.
    constexpr uint64_t limit = uint64_t{1} << 63;
    uint64_t units = 0;
    for (int64_t k = 0; k < d->Point + 4; ++k) {
        // Up to 23 digits may pass here; stopping above limit / 10 keeps the next step within
        // uint64_t.
        if (units > limit / 10) return std::nullopt;
        units = units * 10 + static_cast<unsigned>(d->DigitAt(k));
    }
    const bool beyond = d->AnyDigitFrom(d->Point + 4);

    const auto count = [&](uint64_t magnitude) -> std::optional<int64_t> {
        // 2^63 is the magnitude of the lowest count, so only a negative amount may have it.
        if (magnitude > limit || (!d->Negative && magnitude == limit)) return std::nullopt;
        return d->Negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    };
    // The exact value against the range: a remainder lies further from zero.
    const auto truncated = count(units);
    if (!truncated) return std::nullopt;
    // With min at 0, "-0.00001" truncates to 0 yet is refused, because its remainder lies below
    // min.
    if (*truncated < min.Count() || *truncated > max.Count()
        || (beyond && (d->Negative ? *truncated == min.Count() : *truncated == max.Count())))
        return std::nullopt;

    uint64_t step = 1;
    for (int k = decimals; k < 4; ++k) step *= 10;
    const uint64_t remainder = units % step;
    uint64_t rounded = units - remainder;
    // With two decimals "2.345" gives 23450 units, step 100 and remainder 50, so 23400 goes up to
    // 23500. With four decimals units has no remainder, and the next digit of the text decides.
    const bool half = step == 1 ? d->DigitAt(d->Point + 4) >= 5 : remainder >= step / 2;
    if (half) rounded += step;
    const auto result = count(rounded);
    if (!result || *result < min.Count() || *result > max.Count()) return std::nullopt;
    return Currency::FromCount(*result);
}
