// The hex-text readers: foundation's (bytes), the FN pages' (text) and
// their strict one.

#include "fuzz/FuzzCheck.h"

#include "foundation/BinUtils.h"
#include "platform/rtl/Exception.h"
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

    // The strict reader gives what the lenient one reads, or refuses the
    // text; canonical hex it always takes.
    try {
        FUZZ_CHECK(StringUtils::StrictHexToStr(latin1) == bytes);
    } catch (const EConvertError&) {
    }
    FUZZ_CHECK(StringUtils::StrictHexToStr(StrToHex(bytes)) == bytes);
    return 0;
}
