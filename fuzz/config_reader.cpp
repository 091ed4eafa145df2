// The configuration reader: a value found is trimmed and one line long, and
// a line put in front of any file is the one that is found.

#include "fuzz/FuzzCheck.h"

#include "platform/rtl/Config.h"
#include "platform/rtl/Text.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = FuzzText(data, size);
    // The name: the input's first word.
    const size_t end = text.find_first_of(" \t\r\n=#;");
    const std::string name(text.substr(0, end == std::string_view::npos ? std::min<size_t>(text.size(), 16) : end));

    if (const auto value = rtl::ConfigValueInText(text, name)) {
        FUZZ_CHECK(rtl::TrimBlanks(*value) == *value);
        FUZZ_CHECK(value->find('\n') == std::string::npos);
        FUZZ_CHECK(text.find(*value) != std::string_view::npos);
    }
    if (name.empty() || name.find_first_of("\r\n\t =#;") != std::string::npos) return 0;
    const std::string first = rtl::UpperAscii(name) + " = first value \n";
    FUZZ_CHECK(rtl::ConfigValueInText(first + std::string(text), rtl::LowerAscii(name)) == "first value");
    return 0;
}
