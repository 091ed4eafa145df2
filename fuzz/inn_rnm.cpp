// The wizard's INN and RNM checks: never a wrong answer for a malformed
// text, and an RNM made for a register always checks for it.

#include "fuzz/FuzzCheck.h"

#include "platform/rtl/Exception.h"
#include "wizard/untUtils.h"

#include <QString>
#include <QStringList>

namespace {

bool AllDigits(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const bool valid = CheckINN(text);
    FUZZ_CHECK(!valid || ((text.size() == 10 || text.size() == 12) && AllDigits(text)));
    try {
        FUZZ_CHECK(CheckINNStrict(text) == valid);
        FUZZ_CHECK(AllDigits(text) || (text.size() != 10 && text.size() != 12));
    } catch (const EConvertError&) {
        FUZZ_CHECK(!AllDigits(text));
    }
    // Ten digits or twelve, with the check digits put right, are valid.
    if ((text.size() == 10 || text.size() == 12) && AllDigits(text)) {
        QString fixed = text;
        if (text.size() == 10) {
            fixed[9] = QChar(u'0' + INNCheckDigit(10, fixed));
        } else {
            fixed[10] = QChar(u'0' + INNCheckDigit(11, fixed));
            fixed[11] = QChar(u'0' + INNCheckDigit(12, fixed));
        }
        FUZZ_CHECK(CheckINN(fixed));
    }

    // Number, INN and serial number from the input's first three lines.
    const QStringList parts = text.split(QLatin1Char('\n'));
    const QString number = parts.value(0).left(10);
    const QString inn = parts.value(1);
    const QString serial = parts.value(2);
    const QString rnm = MakeRNM(number, inn, serial);
    FUZZ_CHECK(rnm.size() == 16);
    FUZZ_CHECK(CheckRNM(rnm, inn, serial));
    FUZZ_CHECK(rnm.left(10) == QString(10 - number.size(), QLatin1Char('0')) + number);
    (void)CheckRNM(text, inn, serial);
    return 0;
}
