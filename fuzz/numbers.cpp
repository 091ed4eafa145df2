// The number readers: StrToInt, StrToInt64, StrToFloat, the exact amount
// reader and GetSumm.

#include "fuzz/FuzzCheck.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exception.h"
#include "testprog/frame/untUtil.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string Shortest(double value)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, end);
}

void Integers(std::string_view text)
{
    const auto i64 = TryStrToInt64(text);
    const auto i32 = TryStrToInt(text);
    if (i64) {
        FUZZ_CHECK(TryStrToInt64(IntToStr(*i64)) == i64);
        const bool fits = *i64 >= std::numeric_limits<int>::min() && *i64 <= std::numeric_limits<int>::max();
        FUZZ_CHECK(fits ? i32 == static_cast<int>(*i64) : !i32);
    } else {
        FUZZ_CHECK(!i32);
    }
    try {
        FUZZ_CHECK(StrToInt64(text) == i64);
    } catch (const EConvertError&) {
        FUZZ_CHECK(!i64);
    }
}

void Floats(std::string_view text)
{
    const auto f = TryStrToFloat(text);
    if (!f) return;
    FUZZ_CHECK(std::isfinite(*f));
    FUZZ_CHECK(TryStrToFloat(Shortest(*f)) == f);
}

void Amounts(std::string_view text, int decimals)
{
    const auto value = TryStrToCurrency(text, decimals);
    const auto f = TryStrToFloat(text);
    if (!value) {
        // Every number that fits comfortably is an amount.
        FUZZ_CHECK(!f || std::fabs(*f) > 9e14);
        return;
    }
    int64_t step = 1;
    for (int k = decimals; k < 4; ++k) step *= 10;
    FUZZ_CHECK(value->Count() % step == 0);
    // The text of an amount reads back exactly.
    FUZZ_CHECK(TryStrToCurrency(CurrencyToStr(*value)) == value);
    // The same number as the double reader sees it (where it sees one: it
    // refuses what underflows), within the rounding step and the double's
    // own precision.
    if (!f) return;
    const double error = std::fabs(*f - static_cast<double>(value->Count()) / Currency::Scale);
    FUZZ_CHECK(error <= static_cast<double>(step) / Currency::Scale / 2 + std::fabs(*f) * 1e-15 + 1e-12);
}

void Summ(std::string_view text)
{
    const QString input = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    try {
        const Currency value = GetSumm(input, QStringLiteral("F"));
        FUZZ_CHECK(value.Count() % 100 == 0);
        FUZZ_CHECK(value.Count() <= 109951162770000);
        FUZZ_CHECK(GetSumm(QString::fromStdString(CurrencyToStr(value)), QStringLiteral("F")) == value);
    } catch (const Exception& e) {
        FUZZ_CHECK(std::strstr(e.what(), "\"F\"") != nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every count has a text that reads back as that count.
    if (size >= 8) {
        int64_t count = 0;
        std::memcpy(&count, data, sizeof count);
        const Currency c = Currency::FromCount(count);
        FUZZ_CHECK(TryStrToCurrency(CurrencyToStr(c)) == c);
    }
    const int decimals = size > 0 ? data[0] % 5 : 4;
    const std::string_view text = FuzzText(data, size);
    Integers(text);
    Floats(text);
    Amounts(text, decimals);
    Summ(text);
    return 0;
}
