// The hex-text readers: foundation's (bytes), the FN pages' (text) and
// their strict one.

#include "fuzz/FuzzCheck.h"

#include "foundation/BinUtils.h"
#include "testprog/frame/StringUtils.h"

#include <QByteArray>
#include <QString>

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // Any bytes survive their own hex text.
    FUZZ_CHECK(HexToStr(StrToHex(input).toLatin1()) == input);
    FUZZ_CHECK(HexToBytes(BytesToHex(StringToBytes(input))) == StringToBytes(input));

    // Read as hex text: at most a byte for each character, and what was read
    // reads back the same from its canonical text.
    const QByteArray bytes = HexToStr(input);
    FUZZ_CHECK(bytes.size() <= input.size());
    FUZZ_CHECK(HexToStr(StrToHex(bytes).toLatin1()) == bytes);

    // The FN pages' reader agrees with foundation's on Latin-1 text, and on
    // any other text reads no more than that.
    const QString latin1 = QString::fromLatin1(input);
    FUZZ_CHECK(StringUtils::HexToStr(latin1) == bytes);
    FUZZ_CHECK(StringUtils::StrToHex(bytes) == StrToHex(bytes));
    const QByteArray fromUtf8 = StringUtils::HexToStr(QString::fromUtf8(input));
    FUZZ_CHECK(StringUtils::HexToStr(StringUtils::StrToHex(fromUtf8)) == fromUtf8);

    // The strict reader takes canonical text back whole, and what it takes
    // from any text reads back the same from its canonical text.
    FUZZ_CHECK(StringUtils::StrictHexToStr(StringUtils::StrToHex(input)) == input);
    const QString text = QString::fromUtf8(input);
    if (const std::optional<QByteArray> strict = StringUtils::StrictHexToStr(text)) {
        FUZZ_CHECK(strict->size() <= text.size());
        FUZZ_CHECK(StringUtils::StrictHexToStr(StringUtils::StrToHex(*strict)) == *strict);
    }
    return 0;
}
