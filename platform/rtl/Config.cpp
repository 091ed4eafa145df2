#include "platform/rtl/Config.h"

#include "platform/rtl/Text.h"

#include <cstdlib>
#include <fstream>

namespace rtl {

std::string ConfigFilePath()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.config";
    }
    return base + "/kelvo/kelvo.conf";
}

std::optional<std::string> ConfigValue(std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    std::string wanted = UpperAscii(name);
    if (const char* env = std::getenv(("KELVO_" + wanted).c_str()))
        return std::string(env);

    std::ifstream file(ConfigFilePath());
    std::string line;
    while (std::getline(file, line)) {
        std::string_view text = TrimBlanks(line);
        if (text.empty() || text.front() == '#' || text.front() == ';')
            continue;
        auto eq = text.find('=');
        if (eq == std::string_view::npos)
            continue;
        if (UpperAscii(TrimBlanks(text.substr(0, eq))) == wanted)
            return std::string(TrimBlanks(text.substr(eq + 1)));
    }
    return std::nullopt;
}

std::string ConfigValueDef(std::string_view name, std::string_view def)
{
    auto value = ConfigValue(name);
    return value ? *value : std::string(def);
}

} // namespace rtl
