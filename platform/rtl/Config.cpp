/*
 * Looks a setting up in the environment first and then in a text file of name=value lines. Names
 * are compared without regard to ASCII case. Nothing is cached: a lookup that gets past the
 * environment reads the whole file again.
 */
#include "platform/rtl/Config.h"

#include "platform/rtl/Text.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace rtl {

std::string ConfigFilePath()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // An empty variable counts as unset.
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
    // The name "port" is looked up as KELVO_PORT; a variable set to an empty text still wins over
    // the file.
    if (const char* env = std::getenv(("KELVO_" + wanted).c_str()))
        return std::string(env);

    std::ifstream file(ConfigFilePath(), std::ios::binary);
    // A file that cannot be opened yields empty text, hence no value.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return ConfigValueInText(text, name);
}

std::optional<std::string> ConfigValueInText(std::string_view text, std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    const std::string wanted = UpperAscii(name);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = TrimBlanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        auto eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        // The first matching line wins, and only its first '=' splits it: "a = b=c" gives "b=c".
        if (UpperAscii(TrimBlanks(line.substr(0, eq))) == wanted)
            return std::string(TrimBlanks(line.substr(eq + 1)));
    }
    return std::nullopt;
}

std::string ConfigValueDef(std::string_view name, std::string_view def)
{
    auto value = ConfigValue(name);
    return value ? *value : std::string(def);
}

} // namespace rtl
