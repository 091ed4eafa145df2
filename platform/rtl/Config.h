#pragma once
// Configuration values: driver class identifiers, service passwords, access
// fields and the like, never in the source.
//
// The environment variable KELVO_<NAME> (the name in upper case) wins; else
// the line "name=value" of $XDG_CONFIG_HOME/kelvo/kelvo.conf (~/.config when
// XDG_CONFIG_HOME is unset). Names in the file match regardless of case;
// blanks around name and value are dropped; empty lines and lines starting
// with '#' or ';' are comments. The file is read on every call.

#include <optional>
#include <string>
#include <string_view>

namespace rtl {

std::optional<std::string> ConfigValue(std::string_view name);

// The value, or `def` when it is not set.
std::string ConfigValueDef(std::string_view name, std::string_view def);

// The value of name in the text of a config file, by the file's rules.
std::optional<std::string> ConfigValueInText(std::string_view text, std::string_view name);

// The full path of the config file (it need not exist).
std::string ConfigFilePath();

} // namespace rtl
