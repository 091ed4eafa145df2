// Text files of the encodings page: any bytes decode, and what was decoded
// encodes back in its own encoding to text that decodes the same.

#include "fuzz/FuzzCheck.h"

#include "testprog/service/EncodedTextFile.h"

#include <QByteArray>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TEncodedText read = DecodeText(bytes);
    const TTextEncoding encoding = EncodingFor(read.Text, read.Encoding);
    const TEncodedText again = DecodeText(EncodeText(read.Text, encoding));
    FUZZ_CHECK(again.Encoding == encoding);
    // A CR of its own may join a line break on the way back; text without
    // one comes back exactly.
    if (!read.Text.contains(QLatin1Char('\r')))
        FUZZ_CHECK(again.Text == read.Text);
    return 0;
}
