#include "testprog/frame/StringUtils.h"

#include <gtest/gtest.h>

TEST(StringUtils, HexTextForms)
{
    const QByteArray data("\x01\xAB", 2);
    EXPECT_EQ(StringUtils::StrToHex(data), "01 AB");

    struct Case { const char* text; QByteArray bytes; };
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

TEST(StringUtils, AddLeadingZeros)
{
    struct Case { const char* s; int n; const char* out; };
    for (Case c : {Case{"123", 6, "000123"}, Case{"1234567", 6, "123456"}, Case{"123456", 6, "123456"},
                   Case{"", 3, "000"}, Case{"12", 0, ""}})
        EXPECT_EQ(AddLeadingZeros(c.s, c.n), c.out) << c.s << " " << c.n;
}

TEST(StringUtils, StrictHexTakesOnlyHexThroughAndThrough)
{
    struct Case { const char* text; std::optional<QByteArray> bytes; };
    const Case cases[] = {
        {"1 02 ABCD", QByteArray("\x01\x02\xAB\xCD", 4)},
        {"ab\tcd\r\nEF ", QByteArray("\xAB\xCD\xEF", 3)},
        {"", QByteArray()},
        {"ABC", std::nullopt},
        {"0G", std::nullopt},
        {"12 G3", std::nullopt},
        {"01 Ж2", std::nullopt},
        {"+1", std::nullopt},
        {"0x12", std::nullopt},
        {"12,34", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringUtils::StrictHexToStr(QString::fromUtf8(c.text)), c.bytes) << c.text;
}

TEST(StringUtils, WithoutLineBreaks)
{
    EXPECT_EQ(StringUtils::WithoutLineBreaks("01\r\n02\n03\r"), "010203\r");
}
