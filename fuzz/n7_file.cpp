// The N7 registration parameter file: any bytes are read or refused with a
// message, and a file that is read leaves a record that passed its checks.

#include "fuzz/FuzzCheck.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "wizard/RegParams.h"
#include "wizard/untN7.h"
#include "wizard/untUtils.h"

#include <QByteArray>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList lines = rtl::AnsiToQString(bytes).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    TRegParams r;
    r.ReasonCodesEx = 7;
    try {
        ReadN7RegParams(r, lines);
    } catch (const Exception& e) {
        FUZZ_CHECK(e.what()[0] != '\0');
        return 0;
    }
    FUZZ_CHECK(r.OFDPort >= 1 && r.OFDPort <= 65535);
    FUZZ_CHECK(CheckINN(r.INN.trimmed()) && CheckINN(r.OFDINN.trimmed()));
    FUZZ_CHECK(r.WorkModeEx <= 15 && r.ReasonCodesEx == 0);
    FUZZ_CHECK(r.TaxSystem != 0 && (r.TaxSystem & (r.TaxSystem - 1)) == 0 && r.TaxSystem <= 32);
    FUZZ_CHECK(TaxSystemToCode(r.TaxSystem).size() == 1);
    return 0;
}
