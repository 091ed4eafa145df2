#pragma once
// Resource texts: Russian message ids that the language layer translates.
// ResString("...") marks a text for extraction (xgettext keyword ResString)
// and returns it through the translator the language layer installs; until
// one is installed it returns the id itself. The same translator serves the
// simulated register's texts (platform/kelvo/SimText.h).

#include <string>

using TResTranslator = std::string (*)(const char* id);

void SetResTranslator(TResTranslator translator);
std::string ResString(const char* id);
