/*
 * Parses a text into a JSON object and converts single values strictly. The ReadJsonValue
 * overloads check the JSON type first, throw EJsonValueError under the given key on a mismatch,
 * and assign the target once the value is known to fit, so a failed read leaves it unchanged.
 */
#include "testprog/payments/JsonObjectHelper.h"

#include <limits>

// The base is built before the members, so the message has its copies before the strings are
// moved.
EJsonValueError::EJsonValueError(std::string AKey, std::string AProblem)
    : Exception("JSON member \"" + AKey + "\": " + AProblem), FKey(std::move(AKey)), FProblem(std::move(AProblem))
{
}

TJson ParseJsonObjectText(const std::string& AText)
{
    // With exceptions off, malformed text gives a discarded value, which is not an object either.
    TJson json = TJson::parse(AText, nullptr, false);
    if (!json.is_object())
        return TJson();
    return json;
}

void RaiseJsonValueError(const std::string& AKey, std::string_view AExpected, const TJson& AFound)
{
    std::string found = AFound.is_number_float() ? "fractional number" : AFound.type_name();
    throw EJsonValueError(AKey, std::string(AExpected) + " expected, " + found + " found");
}

void ReadJsonValue(const TJson& AValue, const std::string& AKey, std::string& ATarget)
{
    if (!AValue.is_string())
        RaiseJsonValueError(AKey, "string", AValue);
    ATarget = AValue.get<std::string>();
}

void ReadJsonValue(const TJson& AValue, const std::string& AKey, int& ATarget)
{
    // The parser stores non-negative integers as unsigned. Comparing before the cast keeps
    // 3000000000 from wrapping to a negative int.
    if (AValue.is_number_unsigned()) {
        const auto value = AValue.get<uint64_t>();
        if (value > static_cast<uint64_t>(std::numeric_limits<int>::max()))
            throw EJsonValueError(AKey, "integer out of range");
        ATarget = static_cast<int>(value);
        return;
    }
    if (!AValue.is_number_integer())
        RaiseJsonValueError(AKey, "integer", AValue);
    const auto value = AValue.get<int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw EJsonValueError(AKey, "integer out of range");
    ATarget = static_cast<int>(value);
}

void ReadJsonValue(const TJson& AValue, const std::string& AKey, bool& ATarget)
{
    if (!AValue.is_boolean())
        RaiseJsonValueError(AKey, "boolean", AValue);
    ATarget = AValue.get<bool>();
}
