// The marking-code parser: it reads nothing past the code, answers one of
// its codes, records positions inside the code, and GetGTIN gives 14 digits
// or nothing.

#include "fuzz/FuzzCheck.h"

#include "testprog/fn/gs1_parser.h"

#include <QString>

#include <memory>

namespace {

bool Digits14(const QString& s)
{
    if (s.size() != 14) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

void Gtin(const QString& code)
{
    const QString gtin = GetGTIN(code);
    FUZZ_CHECK(gtin.isEmpty() || Digits14(gtin));
    FUZZ_CHECK(gtin.isEmpty() || code.contains(gtin));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFF) return 0;
    // A buffer of exactly the code's size: a read past it is caught.
    const auto code = std::make_unique<uint8_t[]>(size);
    std::copy(data, data + size, code.get());
    TMarkingDesc desc;
    const int result = parse_gs1(code.get(), static_cast<uint16_t>(size), desc);
    FUZZ_CHECK(result == 0 || result == 1 || result == 3 || result == 4 || result == 5);
    if (result == 0 && desc.data_type == MarkingDataMatrix && !desc.is_crypto_tobacco) {
        // An element's offset is its position minus 2, inside the code.
        if (desc.is_gtin_present || desc.is_sscc_present) FUZZ_CHECK(desc.kiz_id_offset + 2u <= size);
        if (desc.is_serial_present) FUZZ_CHECK(desc.serial_offset + 2u + desc.serial_size <= size);
        if (desc.is_expdate_present) FUZZ_CHECK(desc.expdate_offset + 2u <= size);
    }

    Gtin(QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    Gtin(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
