// Text received by the cash-control page: bytes decoded through code page
// 866 or the ANSI code page, and its lines counted at CR LF, LF or CR.

#include "fuzz/FuzzCheck.h"

#include "testprog/receipts/fmuCashControl.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (bool cp866 : {true, false}) {
        const QString text = TfmCashControl::DecodeText(bytes, cp866);
        // One character a byte; line breaks stay where they were.
        FUZZ_CHECK(text.size() == bytes.size());
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const bool isBreak = bytes[i] == '\r' || bytes[i] == '\n';
            FUZZ_CHECK(isBreak == (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')));
        }
        const int lines = TfmCashControl::CountLines(text);
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
        QStringList parts = text.split(lineBreak);
        // The text after the last break is a line only when it holds something.
        if (parts.last().isEmpty())
            parts.removeLast();
        FUZZ_CHECK(lines == parts.size());
        FUZZ_CHECK(lines <= text.size());
    }
    return 0;
}
