#pragma once
// Reading the payment service's JSON: optional members with strict types.
// An absent member or a JSON null leaves the target empty; a member of
// another type raises EJsonValueError naming the member.

#include "testprog/payments/Optional.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TJson = nlohmann::ordered_json;

// "JSON member "key": problem"; the key is the member's path from the top
// ("processingInfos[0].settings[1].name").
class EJsonValueError : public Exception {
public:
    EJsonValueError(std::string AKey, std::string AProblem);
    const std::string& Key() const { return FKey; }
    const std::string& Problem() const { return FProblem; }

private:
    std::string FKey;
    std::string FProblem;
};

// The text parsed as one JSON object; a JSON null when it is not one
// (not JSON at all, or another kind of value).
TJson ParseJsonObjectText(const std::string& AText);

[[noreturn]] void RaiseJsonValueError(const std::string& AKey, std::string_view AExpected, const TJson& AFound);

// An element record (one with Parse(JSON value)) from an object; errors
// inside it are named by their path under `AKey`.
template <typename TRecord>
void ReadJsonRecord(const TJson& AValue, const std::string& AKey, TRecord& ATarget)
{
    if (!AValue.is_object())
        RaiseJsonValueError(AKey, "object", AValue);
    try {
        ATarget.Parse(AValue);
    } catch (const EJsonValueError& e) {
        throw EJsonValueError(AKey + "." + e.Key(), e.Problem());
    }
}

// One value converted to the target's type; `AKey` names it in the error.
void ReadJsonValue(const TJson& AValue, const std::string& AKey, std::string& ATarget);
void ReadJsonValue(const TJson& AValue, const std::string& AKey, int& ATarget);
void ReadJsonValue(const TJson& AValue, const std::string& AKey, bool& ATarget);

// An array, its entries in order; an entry is named "key[i]" in errors.
template <typename T>
void ReadJsonValue(const TJson& AValue, const std::string& AKey, std::vector<T>& ATarget)
{
    if (!AValue.is_array())
        RaiseJsonValueError(AKey, "array", AValue);
    std::vector<T> items;
    items.reserve(AValue.size());
    for (size_t i = 0; i < AValue.size(); ++i) {
        T item {};
        ReadJsonValue(AValue[i], AKey + "[" + std::to_string(i) + "]", item);
        items.push_back(std::move(item));
    }
    ATarget = std::move(items);
}

// Empties the target, then fills it from the member `AKey` of `AJson` when
// that member is present and not null.
template <typename T>
void ReadOptValue(const TJson& AJson, std::string_view AKey, TOptional<T>& ATarget)
{
    ATarget.SetEmpty();
    if (!AJson.is_object())
        return;
    const std::string key(AKey);
    auto it = AJson.find(key);
    if (it == AJson.end() || it->is_null())
        return;
    T value {};
    ReadJsonValue(*it, key, value);
    ATarget.SetValue(std::move(value));
}
