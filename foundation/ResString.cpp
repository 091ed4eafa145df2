#include "foundation/ResString.h"

#include <atomic>

namespace {
std::atomic<TResTranslator> translator{nullptr};
}

void SetResTranslator(TResTranslator t)
{
    translator.store(t);
}

std::string ResString(const char* id)
{
    TResTranslator t = translator.load();
    return t ? t(id) : std::string(id);
}
