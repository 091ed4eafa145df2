// The code-page conversions: CP1251 and CP866 bytes, UTF-8 and UTF-16, in
// the plain layer and in its Qt half.

#include "fuzz/FuzzCheck.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/RtlQt.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = FuzzText(data, size);

    // Every byte value survives both code pages, in both layers.
    for (rtl::CodePage cp : {rtl::CodePage::Cp1251, rtl::CodePage::Cp866}) {
        const std::string utf8 = rtl::BytesToUtf8(cp, bytes);
        FUZZ_CHECK(rtl::Utf8ToBytes(cp, utf8) == bytes);
        FUZZ_CHECK(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdString() == utf8);
        const QByteArray b(bytes.data(), static_cast<qsizetype>(bytes.size()));
        FUZZ_CHECK(rtl::QStringToBytes(cp, rtl::BytesToQString(cp, b)) == b);
        // Text to bytes keeps one byte a character.
        const QString text = QString::fromUtf8(b);
        FUZZ_CHECK(rtl::QStringToBytes(cp, text).size() == text.size());
    }

    // UTF-8 as the plain layer reads it: valid UTF-8 as Qt reads it, the rest
    // as U+FFFD, and what it gives is stable from then on.
    const std::u16string u16 = rtl::Utf8ToUtf16(bytes);
    const std::string back = rtl::Utf16ToUtf8(u16);
    FUZZ_CHECK(rtl::Utf8ToUtf16(back) == u16);
    const QString qt = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (qt.toStdString() == bytes) {
        FUZZ_CHECK(back == bytes);
        FUZZ_CHECK(std::u16string(reinterpret_cast<const char16_t*>(qt.utf16()), static_cast<size_t>(qt.size())) == u16);
    }

    // The bytes as UTF-16 code units: lone surrogates become U+FFFD, the rest
    // comes back as it was.
    std::u16string units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    const std::string unitsUtf8 = rtl::Utf16ToUtf8(units);
    const std::u16string unitsBack = rtl::Utf8ToUtf16(unitsUtf8);
    FUZZ_CHECK(unitsBack.size() == units.size());
    for (size_t k = 0; k < units.size(); ++k)
        FUZZ_CHECK(unitsBack[k] == units[k] || unitsBack[k] == u'\uFFFD');
    return 0;
}
