/*
 * Reads a host variant as the text, integer, fraction or flag that a handler asks for, accepting
 * neighbouring types where the value carries over without loss of meaning. Each public function
 * tries the small Host readers in turn, and they answer nothing for a type that is not theirs. A
 * value that fits no reader, or fits but cannot be converted, ends in an exception that names the
 * parameter. Only Text takes an empty or null variant; the number and flag readers refuse it.
 */
#include "addin1c/HostParams.h"

#include "addin1c/v8napi.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <variant>

namespace hostparams {

namespace {

using onec::V8Variant;

// The words are used only in error messages. vtError stands with the integers because HostInteger
// reads it as one.
const char* TypeName(uint32_t type)
{
    switch (type) {
    case onec::vtEmpty: return "пусто";
    case onec::vtNull: return "NULL";
    case onec::vtI2:
    case onec::vtI4:
    case onec::vtI1:
    case onec::vtUI1:
    case onec::vtUI2:
    case onec::vtUI4:
    case onec::vtError: return "целое число";
    case onec::vtR4:
    case onec::vtR8: return "число";
    case onec::vtDate: return "дата";
    case onec::vtPStr:
    case onec::vtPWStr: return "строка";
    case onec::vtInterface: return "объект";
    case onec::vtBool: return "булево";
    case onec::vtBlob: return "двоичные данные";
    default: return "неизвестный тип";
    }
}

// Being noreturn, this and WrongType may end a function that returns a value without a return
// after them. A message reads like "Параметр Timeout: не целое число: 2.5".
[[noreturn]] void Refuse(std::string_view name, const std::string& what)
{
    throw Exception("Параметр " + std::string(name) + ": " + what);
}

[[noreturn]] void WrongType(std::string_view name, const char* wanted, const V8Variant& v)
{
    Refuse(name, std::string("ожидается ") + wanted + ", передано: " + TypeName(onec::TypeOf(v)));
}

// The integer a host integer type holds, or nothing for other types.
std::optional<int64_t> HostInteger(const V8Variant& v)
{
    // Everything is widened to 64 bits, so an unsigned 4294967295 keeps its value and does not
    // turn into -1.
    switch (onec::TypeOf(v)) {
    case onec::vtI4: return v.Value.I4;
    case onec::vtI2: return v.Value.I2;
    case onec::vtI1: return v.Value.I1;
    case onec::vtUI1: return v.Value.UI1;
    case onec::vtUI2: return v.Value.UI2;
    case onec::vtUI4: return v.Value.UI4;
    case onec::vtError: return v.Value.Error;
    default: return std::nullopt;
    }
}

// A date also lies in R8, but it is left out here on purpose of type: Int64, Double and Bool
// therefore refuse dates, and Text handles them itself.
std::optional<double> HostFraction(const V8Variant& v)
{
    switch (onec::TypeOf(v)) {
    case onec::vtR4: return v.Value.R4;
    case onec::vtR8: return v.Value.R8;
    default: return std::nullopt;
    }
}

// UTF-16 and 8-bit (ANSI) texts, read as the component base class reads them.
std::optional<std::string> HostString(const V8Variant& v)
{
    switch (onec::TypeOf(v)) {
    case onec::vtPWStr:
    case onec::vtPStr: return rtl::Utf16ToUtf8(std::get<std::u16string>(TV8UserObject::V8ToVariant(&v)));
    default: return std::nullopt;
    }
}

std::string FractionText(double value)
{
    // to_chars gives the shortest text that reads back as the same double, with a point whatever
    // the locale: 0.1 gives "0.1" and 15.0 gives "15". The 64 bytes are ample for that form.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string DateText(std::string_view name, double days)
{
    // Keeps NaN, infinities and absurd day counts away from DecodeDateTime; 3e6 days is a little
    // over 8200 years either way. Anything finer than a second is dropped from the text.
    if (!std::isfinite(days) || std::fabs(days) > 3e6)
        Refuse(name, "неверная дата");
    TDateTimeParts p = DecodeDateTime(TDateTime(days));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                  p.Second);
    return buf;
}

} // namespace

std::string Text(const V8Variant& v, std::string_view name)
{
    if (auto s = HostString(v))
        return *s;
    if (auto i = HostInteger(v))
        return std::to_string(*i);
    if (auto f = HostFraction(v)) {
        if (!std::isfinite(*f))
            Refuse(name, "число не конечно");
        return FractionText(*f);
    }
    switch (onec::TypeOf(v)) {
    case onec::vtBool: return TV8UserObject::V8AsBool(&v) ? "true" : "false";
    case onec::vtDate: return DateText(name, v.Value.R8);
    // An omitted value reads as an empty text and is no error, so the callers cannot tell it from
    // an empty string.
    case onec::vtEmpty:
    case onec::vtNull: return {};
    default: WrongType(name, "строка", v);
    }
}

int64_t Int64(const V8Variant& v, std::string_view name)
{
    if (auto i = HostInteger(v))
        return *i;
    if (auto f = HostFraction(v)) {
        // 2^63 is the first double past the range.
        if (!std::isfinite(*f) || std::trunc(*f) != *f || *f >= 9223372036854775808.0 ||
            *f < -9223372036854775808.0)
            Refuse(name, "не целое число: " + FractionText(*f));
        // The tests above make this cast defined: the value is whole and in range, and -2^63
        // itself is allowed. So 3.0 gives 3, while 3.5 and 1e19 are refused.
        return static_cast<int64_t>(*f);
    }
    if (auto s = HostString(v)) {
        if (auto i = TryStrToInt64(*s))
            return *i;
        Refuse(name, "не целое число: \"" + *s + "\"");
    }
    WrongType(name, "целое число", v);
}

int32_t Int(const V8Variant& v, std::string_view name)
{
    const int64_t value = Int64(v, name);
    // Narrowing without this test would change the value silently: 3000000000 fits Int64 but is
    // refused here.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        Refuse(name, "число вне диапазона: " + std::to_string(value));
    return static_cast<int32_t>(value);
}

double Double(const V8Variant& v, std::string_view name)
{
    if (auto i = HostInteger(v))
        return static_cast<double>(*i);
    if (auto f = HostFraction(v)) {
        if (!std::isfinite(*f))
            Refuse(name, "число не конечно");
        return *f;
    }
    if (auto s = HostString(v)) {
        // The finite test also applies to texts, so a word that parses as an infinity or NaN is
        // refused just like such a host number.
        if (auto f = TryStrToFloat(*s); f && std::isfinite(*f))
            return *f;
        Refuse(name, "не число: \"" + *s + "\"");
    }
    WrongType(name, "число", v);
}

bool Bool(const V8Variant& v, std::string_view name)
{
    if (onec::TypeOf(v) == onec::vtBool)
        return TV8UserObject::V8AsBool(&v);
    if (auto i = HostInteger(v))
        return *i != 0;
    if (auto f = HostFraction(v))
        return *f != 0;
    if (auto s = HostString(v)) {
        // Blanks and case do not matter, so " TRUE " is true. Other words must be whole numbers:
        // "0" is false and "2" is true, while "yes" is refused with the text as it was given.
        const std::string word = rtl::LowerAscii(rtl::TrimBlanks(*s));
        if (word == "true")
            return true;
        if (word == "false")
            return false;
        if (auto i = TryStrToInt64(word))
            return *i != 0;
        Refuse(name, "не булево значение: \"" + *s + "\"");
    }
    WrongType(name, "булево", v);
}

} // namespace hostparams
