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
