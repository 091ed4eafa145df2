/*
 * Turns text into integers and doubles and back, and renders bytes as hex. The integer readers go
 * through ParseInt and the float readers through TryStrToFloat, both of which give nothing on bad
 * text. The throwing forms turn that into EConvertError, while the Def forms put in the caller's
 * value. Trailing characters spoil the whole text, since parsing must stop exactly at its trimmed
 * end.
 */
#include "platform/rtl/Convert.h"

#include "platform/rtl/Exception.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The sign is taken before the base prefix, so "-$10" is -16. The digits are read as unsigned,
// which refuses a second sign. min must equal -max - 1, because the branch for negatives relies on
// it.
std::optional<int64_t> ParseInt(std::string_view text, int64_t min, int64_t max)
{
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (negative) {
        // For int64_t, max + 1 has no signed counterpart to negate, so exactly that magnitude is
        // mapped to min.
        if (magnitude > static_cast<uint64_t>(max) + 1) return std::nullopt;
        int64_t v = magnitude == static_cast<uint64_t>(max) + 1 ? min : -static_cast<int64_t>(magnitude);
        if (v < min) return std::nullopt;
        return v;
    }
    if (magnitude > static_cast<uint64_t>(max)) return std::nullopt;
    return static_cast<int64_t>(magnitude);
}

[[noreturn]] void RaiseInt(std::string_view s)
{
    throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}

} // namespace

std::optional<int> TryStrToInt(std::string_view s)
{
    auto v = ParseInt(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<int64_t> TryStrToInt64(std::string_view s)
{
    return ParseInt(s, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

int StrToInt(std::string_view s)
{
    auto v = TryStrToInt(s);
    if (!v) RaiseInt(s);
    return *v;
}

int64_t StrToInt64(std::string_view s)
{
    auto v = TryStrToInt64(s);
    if (!v) RaiseInt(s);
    return *v;
}

int StrToIntDef(std::string_view s, int def)
{
    return TryStrToInt(s).value_or(def);
}

std::optional<double> TryStrToFloat(std::string_view text)
{
    std::string s(Trim(text));
    if (s.empty()) return std::nullopt;
    for (char& c : s) {
        // "1,234.5" becomes "1.234.5" and fails at its second dot. Refusing letters other than e
        // and E keeps out "inf" and "nan".
        if (c == ',') c = '.';
        else if (!(c >= '0' && c <= '9') && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
            return std::nullopt;
    }
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // One sign at most: "+-5" is no number.
    if (s.front() == '+' && s.size() > 1 && s[1] != '-' && s[1] != '+') {
        // from_chars takes no leading plus, so "+5" failed above and is read again from its second
        // character.
        auto r = std::from_chars(s.data() + 1, s.data() + s.size(), value);
        end = r.ptr;
        ec = r.ec;
    }
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

double StrToFloat(std::string_view s)
{
    auto v = TryStrToFloat(s);
    if (!v) throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
    return *v;
}

double StrToFloatDef(std::string_view s, double def)
{
    return TryStrToFloat(s).value_or(def);
}

std::string IntToStr(int64_t value)
{
    return std::to_string(value);
}

std::string IntToHex(int64_t value, int digits)
{
    char buf[32];
    // The unsigned cast shows a negative value in two's complement: -1 with four digits gives
    // sixteen F's.
    std::snprintf(buf, sizeof buf, "%0*llX", digits, static_cast<unsigned long long>(value));
    return buf;
}

std::string BytesToHexText(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (char c : bytes) {
        // A plain char may be signed, and a byte such as 0xAB would then give a negative index
        // into digits.
        auto b = static_cast<unsigned char>(c);
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}
