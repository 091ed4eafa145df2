#pragma once
// Strict readers of the host's parameters for the component's handlers.
// A value that cannot stand for what is asked raises an error that names
// the parameter; nothing turns into 0 or the empty text on the quiet. A
// text parameter takes numbers, Booleans and dates as their texts.

#include "platform/onec/NativeApi.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace hostparams {

// UTF-16 and 8-bit (ANSI) texts as they are; integers in decimal; fractions
// with '.' in their shortest exact form; Booleans "true"/"false"; dates
// "YYYY-MM-DDTHH:MM:SS"; empty and null as the empty text. A blob or an
// object raises.
std::string Text(const onec::V8Variant& v, std::string_view name);
// Integers of every width, fractions without a fractional part and texts
// holding an integer; anything else, or a value out of range, raises.
int32_t Int(const onec::V8Variant& v, std::string_view name);
int64_t Int64(const onec::V8Variant& v, std::string_view name);
// Numbers and texts holding a number ('.' or ',').
double Double(const onec::V8Variant& v, std::string_view name);
// Booleans; numbers (not 0 is true); texts "true"/"false" in any case or
// an integer.
bool Bool(const onec::V8Variant& v, std::string_view name);

} // namespace hostparams
