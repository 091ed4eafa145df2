#pragma once
// Strict conversions between text and numbers. Surrounding blanks are
// allowed; anything else that is not part of the number raises
// EConvertError.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Decimal, or hexadecimal with a leading '$' or "0x"; optional sign.
int StrToInt(std::string_view s);
int64_t StrToInt64(std::string_view s);
std::optional<int> TryStrToInt(std::string_view s);
std::optional<int64_t> TryStrToInt64(std::string_view s);
int StrToIntDef(std::string_view s, int def);

// Accepts '.' or ',' as the decimal separator and an exponent.
double StrToFloat(std::string_view s);
std::optional<double> TryStrToFloat(std::string_view s);
double StrToFloatDef(std::string_view s, double def);

// Literals pick these rather than an ambiguous overload.
inline int StrToInt(const char* s) { return StrToInt(std::string_view(s)); }
inline int64_t StrToInt64(const char* s) { return StrToInt64(std::string_view(s)); }
inline int StrToIntDef(const char* s, int def) { return StrToIntDef(std::string_view(s), def); }
inline double StrToFloat(const char* s) { return StrToFloat(std::string_view(s)); }
inline double StrToFloatDef(const char* s, double def) { return StrToFloatDef(std::string_view(s), def); }

std::string IntToStr(int64_t value);
// "%X" padded with zeros to at least `digits` characters.
std::string IntToHex(int64_t value, int digits);

// Bytes as hex text: two upper-case digits per byte separated by one blank,
// no blank at either end ("01 AB"); no bytes give the empty text.
std::string BytesToHexText(std::string_view bytes);
