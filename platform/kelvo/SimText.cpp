/*
 * Translates texts through one process-wide function pointer, and returns them as written while it
 * is null.
 */
#include "platform/kelvo/SimText.h"

#include <atomic>

namespace kelvo {

namespace {
std::atomic<TextTranslator> GTranslator {nullptr};
}

void SetTextTranslator(TextTranslator translator)
{
    GTranslator.store(translator);
}

std::string SimText(const char* id)
{
    // Loaded once, so that the pointer tested is the one called even if another thread replaces
    // it.
    const TextTranslator translate = GTranslator.load();
    return translate ? translate(id) : std::string(id);
}

std::string SimText(const char* id, long long number)
{
    std::string text = SimText(id);
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

} // namespace kelvo
