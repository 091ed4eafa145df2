#pragma once
// The own module's version and path: the program's, or in a shared library
// the library's own. Plain C++.
//
// A module gets its version from its build (kelvo_module_version in
// cmake/Project.cmake compiles cmake/ModuleVersion.cpp into it); a module
// without one reports 0.0.0.0. Every function here is local to the module
// that links it, so a library never answers with its host's values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#define KELVO_MODULE_LOCAL __attribute__((visibility("hidden")))

struct TVersionInfo {
    uint16_t Major = 0;
    uint16_t Minor = 0;
    uint16_t Release = 0;
    uint16_t Build = 0;
    constexpr bool operator==(const TVersionInfo&) const = default;
};

KELVO_MODULE_LOCAL TVersionInfo GetFileVersionInfo();
// "%d.%d.%d.%d"
KELVO_MODULE_LOCAL std::string GetFileVersionInfoStr();
KELVO_MODULE_LOCAL std::string GetModuleVersion();
// The full path of the module's file.
KELVO_MODULE_LOCAL std::string GetModFileName();

// "1.2.3.4" (missing trailing parts are 0); nothing for any other text or
// a part above 65535.
constexpr std::optional<TVersionInfo> ParseVersionText(std::string_view text)
{
    uint16_t parts[4] = {0, 0, 0, 0};
    int count = 0;
    size_t i = 0;
    while (true) {
        if (count == 4 || i >= text.size() || text[i] < '0' || text[i] > '9')
            return std::nullopt;
        uint32_t value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + static_cast<uint32_t>(text[i] - '0');
            if (value > 0xFFFF)
                return std::nullopt;
            ++i;
        }
        parts[count++] = static_cast<uint16_t>(value);
        if (i == text.size())
            break;
        if (text[i] != '.')
            return std::nullopt;
        ++i;
    }
    return TVersionInfo {parts[0], parts[1], parts[2], parts[3]};
}

// The version text of the module, or null when its build gave none.
// Weak in the library, defined by cmake/ModuleVersion.cpp in a module with a
// version.
extern "C" KELVO_MODULE_LOCAL const char* KelvoModuleVersionText();
