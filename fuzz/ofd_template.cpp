// OFD templates: any bytes are read or refused with a message, and the
// fields of a template that is read save as a template that reads again.

#include "fuzz/FuzzCheck.h"

#include "platform/rtl/Exception.h"
#include "wizard/OFDTemplate.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(MaxOFDTemplateSize))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::optional<TOFDTemplate> t;
    try {
        t = ParseOFDTemplate(bytes, QStringLiteral("fuzz.xml"));
    } catch (const Exception& e) {
        FUZZ_CHECK(e.what()[0] != '\0');
        return 0;
    }
    if (!t)
        return 0;
    std::optional<TOFDTemplate> again;
    try {
        again = ParseOFDTemplate(FormatOFDTemplate(*t), QStringLiteral("again.xml"));
    } catch (const Exception&) {
        FUZZ_CHECK(!"a saved template must read again");
    }
    FUZZ_CHECK(again.has_value());
    return 0;
}
