/*
 * Masks secret values in text for the log in two passes: JSON members first, then URL query
 * parameters in the result. Each pass scans once from left to right, copies what it does not mask
 * unchanged, and takes the secret names from one shared list. The passes look just for quotes and
 * separators and build no JSON tree, so broken text goes through them without an error.
 */
#include "testprog/payments/LogMask.h"

#include "platform/rtl/Text.h"

#include <array>

namespace {

const std::string Mask = "***";
// Entries must be upper case, because IsSecretName compares them with the upper-cased name.
const std::array<std::string_view, 2> SecretNames = {"PASSWORD", "TOKEN"};

bool IsSecretName(std::string_view AName)
{
    const std::string name = rtl::UpperAscii(AName);
    for (std::string_view secret : SecretNames)
        if (name == secret)
            return true;
    return false;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The index just past the closing quote of the string opening at `start`
// (the text's end when it is not closed).
size_t StringEnd(std::string_view text, size_t start)
{
    // A backslash skips the next character as well, so an escaped quote does not end the string.
    // That step may pass the text's end, which is why the final return gives the size and not `i`.
    size_t i = start + 1;
    while (i < text.size()) {
        if (text[i] == '\\')
            i += 2;
        else if (text[i] == '"')
            return i + 1;
        else
            ++i;
    }
    return text.size();
}

std::string MaskJsonMembers(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            result += text[i++];
            continue;
        }
        // A string is consumed whole, be it a name or a value, so a colon or bracket inside it is
        // not taken for structure.
        const size_t end = StringEnd(text, i);
        result.append(text.substr(i, end - i));
        // A lone quote at the text's end has length 1; without the test the subtraction would wrap
        // around.
        const std::string_view name = end - i >= 2 ? text.substr(i + 1, end - i - 2) : std::string_view();
        i = end;
        size_t colon = i;
        while (colon < text.size() && IsBlank(text[colon]))
            ++colon;
        // A string with no colon after it is a value, so the word "token" as a value masks nothing
        // after it.
        if (colon >= text.size() || text[colon] != ':' || !IsSecretName(name))
            continue;
        size_t valueStart = colon + 1;
        while (valueStart < text.size() && IsBlank(text[valueStart]))
            ++valueStart;
        result.append(text.substr(i, valueStart - i));
        i = valueStart;
        if (i >= text.size())
            break;
        if (text[i] == '"') {
            const size_t valueEnd = StringEnd(text, i);
            // Two characters are just the quotes, so an empty string stays as it is, while "abc"
            // with its quotes is five and becomes "***".
            result += valueEnd - i > 2 ? '"' + Mask + '"' : std::string(text.substr(i, valueEnd - i));
            i = valueEnd;
        } else {
            // A bare value, such as a number, runs to the next comma, closing bracket or blank:
            // 123} becomes ***}.
            size_t valueEnd = i;
            while (valueEnd < text.size() && text[valueEnd] != ',' && text[valueEnd] != '}'
                   && text[valueEnd] != ']' && !IsBlank(text[valueEnd]))
                ++valueEnd;
            const std::string_view value = text.substr(i, valueEnd - i);
            result += value.empty() || value == "null" ? std::string(value) : Mask;
            i = valueEnd;
        }
    }
    return result;
}

// "?token=abc&x=1" → "?token=***&x=1".
std::string MaskQueryParameters(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        result += c;
        ++i;
        if (c != '?' && c != '&')
            continue;
        // The next "=" may belong to a later parameter. In "?a&token=x" the first candidate is
        // "a&token", which is rejected for its "&"; the scan then reaches that "&" and finds
        // "token" by itself.
        const size_t eq = text.find('=', i);
        if (eq == std::string_view::npos)
            continue;
        const std::string_view name = text.substr(i, eq - i);
        if (name.find_first_of("&?#") != std::string_view::npos || !IsSecretName(name))
            continue;
        size_t valueEnd = eq + 1;
        // A quote ends the value too, so a URL inside a JSON string keeps its closing quote.
        while (valueEnd < text.size() && text[valueEnd] != '&' && text[valueEnd] != '#'
               && !IsBlank(text[valueEnd]) && text[valueEnd] != '"')
            ++valueEnd;
        result.append(text.substr(i, eq + 1 - i));
        if (valueEnd > eq + 1)
            result += Mask;
        i = valueEnd;
    }
    return result;
}

} // namespace

std::string MaskSecrets(std::string_view AText)
{
    // The second pass also sees the JSON strings copied by the first, so a token in a URL held by
    // a harmless member is masked as well.
    return MaskQueryParameters(MaskJsonMembers(AText));
}
