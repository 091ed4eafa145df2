#pragma once
// The simulated register's texts in the program's language. Russian texts
// are the message ids (extracted with the keywords SimText and SimTextId);
// the program's language layer installs the translator, and until one is
// installed (the add-in never does) every text stays as written.

#include <string>

namespace kelvo {

using TextTranslator = std::string (*)(const char* id);

void SetTextTranslator(TextTranslator translator);

// The text in the program's language.
std::string SimText(const char* id);
// The text with its one "%d" replaced by the number.
std::string SimText(const char* id, long long number);

// Marks a text kept in a table; SimText translates it where it is shown.
constexpr const char* SimTextId(const char* id)
{
    return id;
}

} // namespace kelvo
