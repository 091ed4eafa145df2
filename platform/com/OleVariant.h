#pragma once
// A variant value as the object model passes it: empty, a 32-bit or 64-bit
// integer, a Boolean, a double, a currency amount, a date or a UTF-8 text.
// Access is strict: asking for another type than the one held raises
// EOleException (DISP_E_TYPEMISMATCH); nothing converts silently.

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace com {

enum class VarType { Empty, Int, Int64, Bool, Double, Currency, Date, String };

// "Empty", "Integer", "Int64", "WordBool", "Double", "Currency", "TDateTime", "WideString".
const char* VarTypeName(VarType type);

class OleVariant {
public:
    OleVariant() = default;
    OleVariant(int32_t v) : FValue(v) {}
    OleVariant(int64_t v) : FValue(v) {}
    OleVariant(bool v) : FValue(v) {}
    OleVariant(double v) : FValue(v) {}
    OleVariant(Currency v) : FValue(v) {}
    OleVariant(TDateTime v) : FValue(v) {}
    OleVariant(std::string v) : FValue(std::move(v)) {}
    OleVariant(std::string_view v) : FValue(std::string(v)) {}
    OleVariant(const char* v) : FValue(std::string(v)) {}

    // In place, without a temporary variant (the driver's hot path).
    void Assign(int32_t v) { FValue = v; }
    void Assign(bool v) { FValue = v; }
    void Assign(const OleVariant& v)
    {
        // The common case of a property write: a number over a number.
        if (v.Type() == VarType::Int && Type() == VarType::Int)
            *std::get_if<int32_t>(&FValue) = *std::get_if<int32_t>(&v.FValue);
        else
            FValue = v.FValue;
    }

    VarType Type() const { return static_cast<VarType>(FValue.index()); }
    bool IsEmpty() const { return Type() == VarType::Empty; }

    int32_t AsInt() const { return Held<int32_t>(VarType::Int); }
    int64_t AsInt64() const;
    bool AsBool() const { return Held<bool>(VarType::Bool); }
    double AsDouble() const;
    Currency AsCurrency() const;
    TDateTime AsDate() const;
    const std::string& AsString() const { return Held<std::string>(VarType::String); }

    // A short text of the value for transcripts and messages: 12, true,
    // 0.01, 2026-01-31 12:00:00, the text itself; empty for Empty.
    std::string ToString() const;

    bool operator==(const OleVariant& other) const;

private:
    [[noreturn]] void Mismatch(VarType wanted) const;

    template <class T>
    const T& Held(VarType wanted) const
    {
        if (auto p = std::get_if<T>(&FValue))
            return *p;
        Mismatch(wanted);
    }

    std::variant<std::monostate, int32_t, int64_t, bool, double, Currency, TDateTime, std::string> FValue;
};

} // namespace com
