/*
 * Checks the binary and hexadecimal helpers by value: rounding to a step, bit access, hex text in
 * both directions, and integers packed low byte first. The tests are mostly tables of inputs with
 * expected results, and the byte data in them is built by Bytes. Many rows sit on the edges, since
 * malformed hex, bad positions and bad counts are expected to give a shortened or empty result,
 * not an exception.
 */
#include "foundation/BinUtils.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace {

// Takes int values so that bytes above 0x7F can be listed without a cast at each use; every value
// is narrowed to one char.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(static_cast<char>(v));
    return result;
}

} // namespace

TEST(BinUtils, ExRound)
{
    // Halves round away from zero: 0.125 / 0.01 is 12.5 steps, which becomes 13, or 0.13. The step
    // need not be a power of ten: 7 / 5 is 1.4, giving 5, while 7.5 / 5 is 1.5, giving 10.
    const struct {
        double value, step, expected;
    } cases[] = {
        {2.5, 1, 3},     {-2.5, 1, -3},      {2.4, 1, 2},        {-2.4, 1, -2},
        {0.125, 0.01, 0.13}, {0.124, 0.01, 0.12}, {-0.125, 0.01, -0.13}, {0, 1, 0},
        {7, 5, 5},       {7.5, 5, 10},       {1e20, 1, 1e20},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ExRound(c.value, c.step), c.expected) << c.value << " step " << c.step;
    EXPECT_THROW(ExRound(1, 0), EZeroDivide);
}

TEST(BinUtils, Bits)
{
    uint8_t b = 0x10;
    SetBit(b, 0);
    SetBit(b, 7);
    SetBit(b, 8); // outside a byte: nothing
    EXPECT_EQ(b, 0x91);
    EXPECT_TRUE(TestBit(0x80000000, 31));
    EXPECT_TRUE(TestBit(5, 2));
    EXPECT_FALSE(TestBit(5, 1));
    EXPECT_FALSE(TestBit(-1, 32));
    EXPECT_FALSE(TestBit(-1, -1));
    EXPECT_EQ(Min(3, -2), -2);
}

TEST(BinUtils, StrToHex)
{
    EXPECT_EQ(StrToHex(Bytes({0x01, 0xAB})), "01 AB");
    EXPECT_EQ(StrToHex(Bytes({0x00})), "00");
    EXPECT_EQ(StrToHex(QByteArray()), "");
    EXPECT_EQ(BytesToHex({0xFF, 0x0A, 0x10}), "FF 0A 10");
}

TEST(BinUtils, HexToStr)
{
    // A space ends a byte even after one digit, so "A B" is 0A 0B, and an odd last digit stands
    // alone as 0C. Parsing stops at the first bad character and keeps what came before, yet "0G"
    // loses its pending 0 too.
    const struct {
        const char* text;
        QByteArray bytes;
    } cases[] = {
        {"A B", Bytes({0x0A, 0x0B})},
        {"ABC", Bytes({0xAB, 0x0C})},
        {"01 ZZ 02", Bytes({0x01})},
        {"01 AB", Bytes({0x01, 0xAB})},
        {"  0102  ", Bytes({0x01, 0x02})},
        {"ab\r\ncd", Bytes({0xAB, 0xCD})},
        {"1 2 3", Bytes({1, 2, 3})},
        {"0G", QByteArray()},
        {"01 0", Bytes({0x01, 0x00})},
        {"01 Z", Bytes({0x01})},
        {"", QByteArray()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexToStr(c.text), c.bytes) << c.text;
    EXPECT_EQ(HexToBytes("FE 01"), (TBytes {0xFE, 0x01}));
}

TEST(BinUtils, BinToInt)
{
    // Positions count from 1 and the first byte is the lowest: position 2 with count 2 takes 02 03
    // and gives 0x0302. A range that leaves the data gives 0, not a partial value.
    const QByteArray data = Bytes({0x01, 0x02, 0x03});
    const struct {
        int pos, count;
        int64_t expected;
    } cases[] = {
        {2, 2, 0x0302}, {2, 3, 0}, {1, 3, 0x030201}, {3, 1, 0x03}, {0, 1, 0},
        {4, 1, 0},      {1, 0, 0}, {1, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BinToInt(data, c.pos, c.count), c.expected) << c.pos << "/" << c.count;
    // Eight bytes fill an int64_t, so eight FF read as -1, while a count of 9 gives 0 although the
    // data is long enough.
    const QByteArray nine = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    EXPECT_EQ(BinToInt(nine, 1, 8), -1);
    EXPECT_EQ(BinToInt(nine, 1, 9), 0);
    EXPECT_EQ(BinToInt(nine, 2, 8), static_cast<int64_t>(0x01FFFFFFFFFFFFFFLL));
}

TEST(BinUtils, IntToBin)
{
    EXPECT_EQ(IntToBin(0x0102, 2), Bytes({0x02, 0x01}));
    EXPECT_EQ(IntToBin(0x0102, 1), Bytes({0x02}));
    // Counts from 1 to 8 are accepted; 0, 9 and -1 below give an empty array. A smaller count
    // keeps the low bytes, as 0x0102 cut to one byte is 02.
    EXPECT_EQ(IntToBin(-1, 8), QByteArray(8, '\xFF'));
    EXPECT_EQ(IntToBin(0x0102, 0), QByteArray());
    EXPECT_EQ(IntToBin(0x0102, 9), QByteArray());
    EXPECT_EQ(IntToBin(0x0102, -1), QByteArray());
}

TEST(BinUtils, BytesAndStrings)
{
    const TBytes bytes {0x00, 0x80, 0xFF};
    EXPECT_EQ(BytesToString(bytes), Bytes({0x00, 0x80, 0xFF}));
    EXPECT_EQ(StringToBytes(Bytes({0x00, 0x80, 0xFF})), bytes);
    EXPECT_TRUE(StringToBytes(QByteArray()).empty());
}
