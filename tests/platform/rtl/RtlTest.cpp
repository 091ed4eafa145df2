/*
 * Exercises the conversions between text, code-page bytes, numbers, money and dates mostly at
 * their edges: unmappable characters, broken UTF-8, range ends, rounding halves and dates before
 * the epoch. Each test feeds literal input to free functions or static factories and compares
 * exact results, so the tests share no state and can run in any order. Strict parsers are expected
 * to throw, while the Try variants for currency return an empty optional for the same kind of bad
 * input.
 */
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

TEST(CodePage, EveryByteSurvivesRoundTrip)
{
    for (auto cp : {rtl::CodePage::Cp1251, rtl::CodePage::Cp866}) {
        std::string all;
        for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
        // The round trip needs a distinct character for each of the 256 byte values. If two bytes
        // shared one, or an unassigned byte became a replacement character, the way back would
        // lose information.
        EXPECT_EQ(rtl::Utf8ToBytes(cp, rtl::BytesToUtf8(cp, all)), all);
        QByteArray bytes(all.data(), static_cast<qsizetype>(all.size()));
        EXPECT_EQ(rtl::QStringToBytes(cp, rtl::BytesToQString(cp, bytes)), bytes);
    }
    // 0x98 has no character assigned in code page 1251, so it maps to the control code of the same
    // value and can still be turned back.
    EXPECT_EQ(rtl::ByteToUnicode(rtl::CodePage::Cp1251, 0x98), u'\u0098');
    EXPECT_EQ(rtl::BytesToUtf8(rtl::CodePage::Cp1251, "\xCF\xF0\xE8"), "При");
    EXPECT_EQ(rtl::BytesToUtf8(rtl::CodePage::Cp866, "\x8F\xE0\xA8"), "При");
    // The euro sign has its own byte, 0x88. The last character has none and gives a single '?',
    // although it takes three bytes in UTF-8.
    EXPECT_EQ(rtl::Utf8ToBytes(rtl::CodePage::Cp1251, "a€字"), "a\x88?");
}

TEST(CodePage, AppendingKeepsWhatWasThereAndConvertsRunsOfEveryKind)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"plain ascii text", "plain ascii text"},
        {"При", "\xCF\xF0\xE8"},
        {"ab При cd", "ab \xCF\xF0\xE8 cd"},
        {"x字y€", "x?y\x88"},
        {"a\xFA\x80" "b", "a??b"},
    };
    // The prefix shows that appending leaves earlier content alone. The last case holds two
    // invalid bytes between letters, and each gives its own '?', so "b" is still read as a letter.
    for (const auto& [utf8, bytes] : cases) {
        std::string out = "head:";
        rtl::AppendUtf8AsBytes(rtl::CodePage::Cp1251, utf8, out);
        EXPECT_EQ(out, "head:" + bytes) << utf8;
        EXPECT_EQ(rtl::Utf8ToBytes(rtl::CodePage::Cp1251, utf8), bytes) << utf8;
    }
}

TEST(CodePage, MalformedUtf8BecomesReplacementCharacters)
{
    // Bytes F8-FF never start a sequence; C0/C1 and lone continuations neither.
    EXPECT_EQ(rtl::Utf8ToUtf16("\xF8\x80\x80"), u"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(rtl::Utf8ToUtf16("\xFF\xBF\xBF" "a"), u"\uFFFD\uFFFD\uFFFDa");
    EXPECT_EQ(rtl::Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");
    // A sequence that starts correctly but is cut short counts as one error, so two bytes give one
    // replacement character, unlike the two impossible bytes in the check before.
    EXPECT_EQ(rtl::Utf8ToUtf16("\xE2\x82"), u"\uFFFD");
    EXPECT_EQ(rtl::Utf8ToBytes(rtl::CodePage::Cp1251, "\xFA\x80\x80"), "???");
    EXPECT_EQ(rtl::Utf8ToUtf16("ж\xF0\x9F\x98\x80"), u"ж\U0001F600");
}

TEST(Convert, StrictIntegers)
{
    EXPECT_EQ(StrToInt(" 42 "), 42);
    EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToInt("0x10"), 16);
    // 2147483648 is one past the largest 32-bit value and has to raise instead of wrapping round
    // to a negative number.
    for (const char* bad : {"", "12a", "2147483648", "1.5", "--1", "$"})
        EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
    EXPECT_EQ(StrToIntDef("x", 7), 7);
    try {
        StrToInt("abc");
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
}

TEST(Convert, StrictFloats)
{
    EXPECT_DOUBLE_EQ(StrToFloat("1.5"), 1.5);
    // Comma and point are both accepted as the decimal separator.
    EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloat("-2e3"), -2000);
    EXPECT_DOUBLE_EQ(StrToFloat("+2.5"), 2.5);
    for (const char* bad : {"", "1.5x", "nan", "inf", "1..2", "+-5", "++5", "+", "--5"})
        EXPECT_THROW(StrToFloat(bad), EConvertError) << bad;
}

TEST(Currency, ExactCounts)
{
    // One count is a ten-thousandth of a unit, so 0.01 is 100 counts and -12.5 is -125000.
    EXPECT_EQ(Currency::FromDouble(0.01).Count(), 100);
    EXPECT_DOUBLE_EQ(Currency::FromCount(100).ToDouble(), 0.01);
    EXPECT_EQ(Currency::FromDouble(1.00005).Count(), 10001);
    EXPECT_EQ(Currency::FromDouble(-0.015).Count(), -150);
    EXPECT_EQ(CurrencyToStr(Currency::FromCount(-125000)), "-12.5");
    EXPECT_THROW(Currency::FromDouble(1e300), ERangeError);
}

TEST(Currency, FromDoubleTakesTheNearestCountOfTheExactDouble)
{
    struct Case { double value; int64_t count; };
    const Case cases[] = {
        {1000000000000.0001, 10000000000000001}, // the double is ...0001220703125
        {-3000000000000.01, -30000000000000098}, // the double is ...009765625
        {0.125, 1250},
        {-0.00005, -1}, // the double lies just above the half
        {922337203685477.0, 9223372036854770000},
        {-922337203685477.5, -9223372036854775000},
    };
    // The first case rules out multiplying by 10000 in double arithmetic: the result is above
    // 2^53, where neighbouring doubles are 2 apart, so the odd count 10000000000000001 could not
    // be represented.
    for (const Case& c : cases) EXPECT_EQ(Currency::FromDouble(c.value).Count(), c.count) << c.value;
    // This would be 9223372036854780000 counts, above the 64-bit maximum of 9223372036854775807.
    EXPECT_THROW(Currency::FromDouble(922337203685478.0), ERangeError);
    EXPECT_THROW(Currency::FromDouble(std::nan("")), ERangeError);
}

TEST(Currency, TextIsReadExactly)
{
    struct Case { const char* text; int decimals; std::optional<int64_t> count; };
    const Case cases[] = {
        {"922337203685477.5807", 4, INT64_MAX},
        {"922337203685477.5808", 4, std::nullopt},
        {"922337203685477.58074", 4, std::nullopt}, // beyond the range before rounding
        {"-922337203685477.5808", 4, INT64_MIN},
        {"-922337203685477.58081", 4, std::nullopt},
        {"0.00005", 4, 1},
        {"-0.00005", 4, -1},
        {"0.000049999", 4, 0},
        {"12.5", 0, 130000},
        {"-12.5", 0, -130000},
        {" 1,25 ", 1, 13000},
        {"1 25", 4, std::nullopt},
        {"+-1", 4, std::nullopt},
        {"0x10", 4, std::nullopt},
        {"inf", 4, std::nullopt},
        {"", 4, std::nullopt},
        {"1", 5, std::nullopt},
    };
    // Halves round away from zero at the requested number of decimals: 12.5 with 0 decimals
    // becomes 13, or 130000 counts, and 1,25 with 1 decimal becomes 1.3, or 13000. More than four
    // decimals are refused, since a count cannot hold them.
    for (const Case& c : cases) {
        const auto value = TryStrToCurrency(c.text, c.decimals);
        EXPECT_EQ(value ? std::optional<int64_t>(value->Count()) : std::nullopt, c.count) << c.text;
    }
    EXPECT_FALSE(TryStrToCurrency("10.01", 2, Currency::FromCount(0), Currency::FromCount(100000)));
    // Rounding to two decimals would bring 10.001 down to the permitted 10.00, but the limit is
    // applied to the text as written, so it is refused.
    EXPECT_FALSE(TryStrToCurrency("10.001", 2, Currency::FromCount(0), Currency::FromCount(100000)));
    EXPECT_EQ(TryStrToCurrency("10", 2, Currency::FromCount(0), Currency::FromCount(100000))->Count(), 100000);
    // Inside the range, but rounded past its end.
    EXPECT_FALSE(TryStrToCurrency("0.0055", 2, Currency::FromCount(0), Currency::FromCount(55)));
}

TEST(DateTime, EpochAndBefore)
{
    EXPECT_EQ(EncodeDateTime({1899, 12, 30, 0, 0, 0, 0}).Value, 0.0);
    EXPECT_EQ(EncodeDateTime({1900, 1, 1, 12, 0, 0, 0}).Value, 2.5);
    // Before the epoch the whole part gives the day and the size of the fraction gives the time of
    // day. So -1.25 is day -1 plus a quarter of a day, 29 December 06:00, and not 28 December
    // 18:00 as plain subtraction would suggest.
    EXPECT_EQ(EncodeDateTime({1899, 12, 29, 6, 0, 0, 0}).Value, -1.25);
    TDateTimeParts p = DecodeDateTime(TDateTime(-1.25));
    EXPECT_EQ(p.Year, 1899);
    EXPECT_EQ(p.Day, 29);
    EXPECT_EQ(p.Hour, 6);
    QDateTime q(QDate(1850, 3, 1), QTime(23, 59, 59, 999));
    EXPECT_EQ(rtl::DateTimeToQt(rtl::DateTimeFromQt(q)), q);
    EXPECT_EQ(rtl::DateToQt(TDateTime(45000)), QDate(2023, 3, 15));
    EXPECT_THROW(EncodeDateTime({2023, 2, 29, 0, 0, 0, 0}), EConvertError);
}

TEST(Exception, AbortIsSilentCancellation)
{
    try {
        Abort();
    } catch (const EAbort& e) {
        EXPECT_STREQ(e.what(), "Operation aborted");
        return;
    }
    // Reached only if Abort returns normally, because the handler above leaves the test.
    FAIL();
}
