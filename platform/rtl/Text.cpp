/*
 * Trims blanks and changes letter case byte by byte.
 */
#include "platform/rtl/Text.h"

#include <cctype>

namespace rtl {

namespace {

bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

template <class F>
std::string MapChars(std::string_view s, F f)
{
    std::string r(s);
    // toupper and tolower are undefined for most negative values, so each byte goes in as unsigned
    // char.
    for (char& c : r)
        c = static_cast<char>(f(static_cast<unsigned char>(c)));
    return r;
}

} // namespace

// The result points into the caller's text and is valid only as long as that is.
std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string UpperAscii(std::string_view s)
{
    return MapChars(s, [](unsigned char c) { return std::toupper(c); });
}

std::string LowerAscii(std::string_view s)
{
    return MapChars(s, [](unsigned char c) { return std::tolower(c); });
}

} // namespace rtl
