/*
 * Checks how TSlip lays text out into lines: wrapping and centring in AddStr, the two layouts of
 * AddPair, and what survives Clear. The layout tests are tables: each row gets a fresh slip, adds
 * its text and compares the complete list of lines, so a surplus empty line fails as surely as a
 * wrong one. Texts are decoded from UTF-8 first, which makes the widths count characters.
 */
#include "wizard/Slip.h"

#include <gtest/gtest.h>

namespace {

QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

} // namespace

TEST(Slip, AddStrWrapsAtTheWidth)
{
    // Empty text adds no line, even at width 0, and a full last line brings no empty one after it:
    // 10 characters at width 10 give one line, 25 give 10, 10 and 5.
    const struct { int width; const char* text; QStringList lines; } cases[] = {
        {10, "", {}},
        {10, "0123456789", Lines({"0123456789"})},
        {10, "01234567890", Lines({"0123456789", "0"})},
        {10, "0123456789012345678901234", Lines({"0123456789", "0123456789", "01234"})},
        // Characters, not bytes.
        {5, "абвгдеж", Lines({"абвгд", "еж"})},
        {1, "abc", Lines({"a", "b", "c"})},
        // No usable width: the text stays one line instead of never ending.
        {0, "abc", Lines({"abc"})},
        {-3, "abc", Lines({"abc"})},
        {0, "", {}},
    };
    for (const auto& c : cases) {
        TSlip slip(c.width);
        slip.AddStr(QString::fromUtf8(c.text), false);
        EXPECT_EQ(slip.Lines(), c.lines) << c.width << " " << c.text;
    }
}

TEST(Slip, AddStrCentred)
{
    // Blanks go on the left only, half the free width rounded down: "abc" at width 10 gets 7 / 2 =
    // 3. Empty text still adds a line here, 5 blanks long.
    const struct { int width; const char* text; const char* line; } cases[] = {
        {10, "abcd", "   abcd"},
        {10, "abc", "   abc"},
        {10, "0123456789", "0123456789"},
        {10, "0123456789AB", "0123456789AB"}, // longer: neither padded nor cut
        {10, "", "     "},
        {20, "ОТЧЕТ", "       ОТЧЕТ"},
        {0, "abc", "abc"},
        {-4, "abc", "abc"},
    };
    for (const auto& c : cases) {
        TSlip slip(c.width);
        slip.AddStr(QString::fromUtf8(c.text), true);
        EXPECT_EQ(slip.Lines(), Lines({c.line})) << c.width << " " << c.text;
    }
}

TEST(Slip, AddPairRightAligned)
{
    // The gap is the width less both texts, but at least one blank: 10 - 4 - 3 = 3 for "abcd" and
    // "efg".
    const struct { int width; const char* a; const char* b; QStringList lines; } cases[] = {
        {10, "ab", "cd", Lines({"ab      cd"})},
        {10, "abcd", "efg", Lines({"abcd   efg"})},
        {10, "abcd", "efghi", Lines({"abcd efghi"})},
        // At the width or beyond: one blank, then wrapped.
        {10, "abcde", "fghij", Lines({"abcde fghi", "j"})},
        {10, "abcdefghij", "k", Lines({"abcdefghij", " k"})},
        {10, "", "", Lines({"          "})},
        {0, "ab", "cd", Lines({"ab cd"})},
        {-1, "ab", "cd", Lines({"ab cd"})},
    };
    for (const auto& c : cases) {
        TSlip slip(c.width);
        slip.setRightAligned(true);
        slip.AddPair(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ(slip.Lines(), c.lines) << c.width << " " << c.a << " " << c.b;
    }
}

TEST(Slip, AddPairLeftAlignedGoesThroughAddPair2)
{
    // The label is padded to width2, then ": " and the value follow: 7 characters at width2 8 get
    // one blank.
    const struct { int width2; const char* a; const char* b; const char* line; } cases[] = {
        {8, "ЗН ККТ:", "123", "ЗН ККТ: : 123"},
        {8, "ЗН ККТ:1", "123", "ЗН ККТ:1: 123"},
        {8, "0123456789", "x", "0123456789: x"}, // longer label: no blanks
        {0, "a", "b", "a: b"},
        {4, "", "", "    : "},
    };
    for (const auto& c : cases) {
        TSlip slip(5); // the width plays no part and nothing wraps
        slip.setWidth2(c.width2);
        slip.AddPair(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        slip.AddPair2(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        EXPECT_EQ(slip.Lines(), Lines({c.line, c.line})) << c.width2 << " " << c.a;
    }
}

TEST(Slip, ClearKeepsWidthsAndMode)
{
    TSlip slip(10);
    // The left-aligned test relies on this default mode, as it never sets one.
    EXPECT_EQ(slip.Width2(), 0);
    EXPECT_FALSE(slip.RightAligned());
    slip.setWidth2(3);
    slip.setRightAligned(true);
    slip.AddStr("abc", false);
    slip.Clear();
    EXPECT_TRUE(slip.Lines().isEmpty());
    EXPECT_EQ(slip.Width(), 10);
    EXPECT_EQ(slip.Width2(), 3);
    EXPECT_TRUE(slip.RightAligned());
}
