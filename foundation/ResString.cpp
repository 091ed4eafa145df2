#include "foundation/ResString.h"

#include "platform/kelvo/SimText.h"

#include <atomic>

namespace {
std::atomic<TResTranslator> translator{nullptr};
}

void SetResTranslator(TResTranslator t)
{
    translator.store(t);
    // The simulated register speaks the program's language too.
    kelvo::SetTextTranslator(t);
}

std::string ResString(const char* id)
{
    TResTranslator t = translator.load();
    return t ? t(id) : std::string(id);
}
