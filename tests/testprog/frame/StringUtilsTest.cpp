/*
 * Checks conversion between bytes and hex text, zero padding and the removal of line breaks.
 * Reading hex comes in two forms: HexToStr keeps the bytes before the first bad piece, while
 * StrictHexToStr throws and names that piece.
 */
#include "platform/rtl/Exception.h"
#include "testprog/frame/StringUtils.h"

#include <gtest/gtest.h>

TEST(StringUtils, HexTextForms)
{
    const QByteArray data("\x01\xAB", 2);
    EXPECT_EQ(StringUtils::StrToHex(data), "01 AB");

    struct Case { const char* text; QByteArray bytes; };
    // Each run between spaces is read in pairs, and a single digit left over is a byte of its own:
    // "ABC" gives AB and 0C. Reading stops at the first bad pair, so "12 G3" still yields 12 but
    // "0G" yields nothing.
    const Case cases[] = {
        {"1 2 AB", QByteArray("\x01\x02\xAB", 3)},
        {"ABC", QByteArray("\xAB\x0C", 2)},
        {"0G", QByteArray()},
        {"12 G3", QByteArray("\x12", 1)},
        {"ab cd", QByteArray("\xAB\xCD", 2)},
        {"", QByteArray()},
        {"01 Ж2", QByteArray("\x01", 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(StringUtils::HexToStr(QString::fromUtf8(c.text)), c.bytes) << c.text;
}

TEST(StringUtils, StrictHexTakesWholeHexTextOnly)
{
    struct Case { const char* text; QByteArray bytes; };
    for (const Case& c : {Case{"1 2 AB", QByteArray("\x01\x02\xAB", 3)}, Case{"ABC", QByteArray("\xAB\x0C", 2)},
                          Case{"ab\ncd ", QByteArray("\xAB\xCD", 2)}, Case{"", QByteArray()}})
        EXPECT_EQ(StringUtils::StrictHexToStr(QString::fromUtf8(c.text)), c.bytes) << c.text;

    // The message quotes the offending piece alone, not the whole input: for "12 G3" it is "G3".
    struct Bad { const char* text; const char* message; };
    for (const Bad& b : {Bad{"12 G3", "Неверные данные HEX: \"G3\""}, Bad{"0G", "Неверные данные HEX: \"0G\""},
                         Bad{"01 Ж2", "Неверные данные HEX: \"Ж2\""}, Bad{"01 x", "Неверные данные HEX: \"x\""}}) {
        try {
            StringUtils::StrictHexToStr(QString::fromUtf8(b.text));
            // Reached only if no exception came, which would otherwise pass unnoticed.
            ADD_FAILURE() << b.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), b.message) << b.text;
        }
    }
}

TEST(StringUtils, AddLeadingZeros)
{
    struct Case { const char* s; int n; const char* out; };
    // The result has exactly n characters: shorter text is padded on the left, longer text keeps
    // its first n, so "1234567" loses its last digit at 6.
    for (Case c : {Case{"123", 6, "000123"}, Case{"1234567", 6, "123456"}, Case{"123456", 6, "123456"},
                   Case{"", 3, "000"}, Case{"12", 0, ""}})
        EXPECT_EQ(AddLeadingZeros(c.s, c.n), c.out) << c.s << " " << c.n;
}

TEST(StringUtils, StrictHexTakesOnlyHexThroughAndThrough)
{
    struct Case {
        const char* text;
        QByteArray bytes;
    };
    // Tabs and line breaks separate pieces just as spaces do, and a trailing one adds no byte.
    for (const Case& c : {Case{"1 02 ABCD", QByteArray("\x01\x02\xAB\xCD", 4)},
                          Case{"ab\tcd\r\nEF ", QByteArray("\xAB\xCD\xEF", 3)}})
        EXPECT_EQ(StringUtils::StrictHexToStr(QString::fromUtf8(c.text)), c.bytes) << c.text;
    // A sign, a 0x prefix and a comma are refused, although number parsers often accept the first
    // two.
    for (const char* bad : {"+1", "0x12", "12,34"})
        EXPECT_THROW(StringUtils::StrictHexToStr(QString::fromUtf8(bad)), EConvertError) << bad;
}

TEST(StringUtils, WithoutLineBreaks)
{
    // Both "\r\n" and "\n" are removed, but a "\r" without a following "\n" stays.
    EXPECT_EQ(StringUtils::WithoutLineBreaks("01\r\n02\n03\r"), "010203\r");
}
