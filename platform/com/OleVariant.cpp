/*
 * Turns variants into type names and texts for messages, and holds the out-of-line typed readers
 * and equality. The readers go through Held, which returns the stored value or ends in Mismatch,
 * so none of them converts. ToString relies on VarType listing its values in the order of the
 * variant's alternatives.
 */
#include "platform/com/OleVariant.h"

#include "platform/com/ComError.h"

#include <cstdio>

namespace com {

const char* VarTypeName(VarType type)
{
    switch (type) {
    case VarType::Empty: return "Empty";
    case VarType::Int: return "Integer";
    case VarType::Int64: return "Int64";
    case VarType::Bool: return "WordBool";
    case VarType::Double: return "Double";
    case VarType::Currency: return "Currency";
    case VarType::Date: return "TDateTime";
    case VarType::String: return "WideString";
    }
    return "?";
}

void OleVariant::Mismatch(VarType wanted) const
{
    throw EOleException(std::string("Несоответствие типа: ожидается ") + VarTypeName(wanted) +
                            ", получено " + VarTypeName(Type()),
                        DISP_E_TYPEMISMATCH);
}

// Even widening is refused: a variant holding the int32_t 5 raises here, naming Int64 as expected
// and Integer as received.
int64_t OleVariant::AsInt64() const { return Held<int64_t>(VarType::Int64); }
double OleVariant::AsDouble() const { return Held<double>(VarType::Double); }
Currency OleVariant::AsCurrency() const { return Held<Currency>(VarType::Currency); }
TDateTime OleVariant::AsDate() const { return Held<TDateTime>(VarType::Date); }

std::string OleVariant::ToString() const
{
    switch (Type()) {
    case VarType::Empty: return {};
    case VarType::Int: return std::to_string(std::get<int32_t>(FValue));
    case VarType::Int64: return std::to_string(std::get<int64_t>(FValue));
    case VarType::Bool: return std::get<bool>(FValue) ? "true" : "false";
    case VarType::Double: {
        char buf[32];
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives 0.3, not
        // 0.30000000000000004.
        std::snprintf(buf, sizeof buf, "%.15g", std::get<double>(FValue));
        return buf;
    }
    case VarType::Currency: return CurrencyToStr(std::get<Currency>(FValue));
    case VarType::Date: {
        TDateTimeParts p = DecodeDateTime(std::get<TDateTime>(FValue));
        char buf[48];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day,
                      p.Hour, p.Minute, p.Second);
        return buf;
    }
    case VarType::String: return std::get<std::string>(FValue);
    }
    return {};
}

bool OleVariant::operator==(const OleVariant& other) const
{
    // The held types must match too: int32_t 1 differs from double 1.0, while two empty variants
    // are equal.
    return FValue == other.FValue;
}

} // namespace com
