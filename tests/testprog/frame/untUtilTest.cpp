/*
 * Checks the helpers that turn typed text into amounts and turn bytes, flags and port codes into
 * other forms, including the message raised for a bad field. The helpers are called directly,
 * without a page or driver, so the tests need no fixture and no order. Tables of input and
 * expected result cover the edges of each conversion.
 */
#include "testprog/frame/StringUtils.h"
#include "testprog/frame/untUtil.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Turns the exception into an empty optional, so one table can hold good and refused texts. The
// message is checked on every refusal.
std::optional<int64_t> SummCount(const QString& text)
{
    try {
        return GetSumm(text, "Сумма").Count();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Некорректное значение в поле\r\n\"Сумма\"");
        return std::nullopt;
    }
}

} // namespace

TEST(untUtil, GetSummParsesAmountsOrRaisesTheFieldMessage)
{
    struct Case { const char* text; std::optional<int64_t> count; };
    // Counts are ten-thousandths, rounded to whole cents: 0.125 becomes 0.13 and so 1300. The
    // upper limit of 10995116277 is judged before rounding, so 10995116277.001 is refused although
    // it would round to the limit, while 10995116276.995 may round up to it. A zero stays zero
    // whatever its exponent.
    const Case cases[] = {
        {"1 234,567", 12345700},
        {"-5", -50000},
        {"0", 0},
        {"10995116277", 109951162770000},
        {"10995116277.01", std::nullopt},
        {"0.125", 1300},
        {"-0.125", -1300},
        {" 12.3 ", 123000},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1,2,3", std::nullopt},
        {"+-5", std::nullopt},
        {"+5", 50000},
        {"1e3", 10000000},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
        {"-1e300", std::nullopt}, // does not fit an amount
        // Exact in every digit: no binary fraction on the way.
        {"-3000000000000.01", -30000000000000100},
        {"-900000000000.07", -9000000000000700},
        {"-900719925474.09", -9007199254740900},
        {"-922337203685477.58", -9223372036854775800}, // the lowest amount of whole cents
        {"-922337203685477.581", std::nullopt},
        {"-922337203685477.585", std::nullopt},
        {"-922337203685477.59", std::nullopt},
        {"-9223372036854775808", std::nullopt},
        {"-99999999999999999999999", std::nullopt},
        {"10995116277.001", std::nullopt},
        {"10995116276.995", 109951162770000},
        // Halves go away from zero, judged on the digits themselves.
        {"0.005", 100},
        {"-0.005", -100},
        {"0.00499999999999", 0},
        {"2.675", 26800},
        {"1.e2", 1000000},
        {".5", 5000},
        {"1e-400", 0},
        {"1e999999999999", std::nullopt},
        {"0e999999999999", 0},
        {"1e", std::nullopt},
        {"e5", std::nullopt},
        {".", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SummCount(QString::fromUtf8(c.text)), c.count) << c.text;
}

TEST(untUtil, CheckIntStrRefusesMoreThan1024Characters)
{
    // Exactly 1024 characters still pass, and so does an empty text. A number that long fits no
    // integer type, so the check is not one of value.
    EXPECT_NO_THROW(CheckIntStr(QString(1024, '1'), "Количество"));
    EXPECT_NO_THROW(CheckIntStr("", "Количество"));
    try {
        CheckIntStr(QString(1025, '1'), "Количество");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Некорректное значение в поле \"Количество\"");
    }
}

TEST(untUtil, PlaceholdersAndYesNo)
{
    EXPECT_EQ(GetINN(""), "не задан");
    EXPECT_EQ(GetINN("7701"), "7701");
    EXPECT_EQ(GetRNM(""), "не задан");
    EXPECT_EQ(GetSerialNumber(""), "не введен");
    EXPECT_EQ(GetSerialNumber("0001"), "0001");
    EXPECT_EQ(BoolToYesNo(true), "[да]");
    EXPECT_EQ(BoolToYesNo(false), "[нет]");
    // Bits count from 0: 5 is binary 101, so bit 2 is set and bit 1 is not. Bit 32 wraps round to
    // bit 0.
    EXPECT_EQ(GetBitStr(5, 2), "[да]");
    EXPECT_EQ(GetBitStr(5, 1), "[нет]");
    EXPECT_EQ(GetBitStr(1, 32), "[да]");
}

TEST(untUtil, CodePage866To1251)
{
    struct Case { int from, to; };
    // Codes 128 to 175 move up by 64 and 224 to 239 by 16, so 175 gives 239 and 239 gives 255. The
    // codes from 240 on have no common shift.
    for (Case c : {Case{128, 192}, Case{175, 239}, Case{224, 240}, Case{239, 255}, Case{240, 168}, Case{241, 184},
                   Case{252, 185}, Case{255, 160}, Case{13, 13}, Case{'A', 'A'}})
        EXPECT_EQ(Char866To1251(static_cast<uint8_t>(c.from)), c.to) << c.from;
    for (int b = 176; b <= 223; ++b) EXPECT_EQ(Char866To1251(static_cast<uint8_t>(b)), '?') << b;
    for (int b : {249, 251, 254}) EXPECT_EQ(Char866To1251(static_cast<uint8_t>(b)), '?') << b;
    // 0xC4 is one of the codes without a counterpart and becomes a question mark; the line end
    // passes unchanged.
    EXPECT_EQ(Str866To1251(QByteArray("\x8F\xE0\xA8\xA2\xA5\xE2\xC4\r\n", 9)), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2?\r\n"));
}

TEST(untUtil, TcpPortCodes)
{
    struct Case { int code, port; };
    // The high half of the code goes to bits 12-15 of the port and the low half to bits 0-3, with
    // 0x030 fixed between them: 0x12 gives 0x1032.
    for (Case c : {Case{0, 48}, Case{0x12, 0x1032}, Case{0xFF, 0xF03F}, Case{0x01, 0x0031}}) {
        EXPECT_EQ(DecodeTCPPort(static_cast<uint8_t>(c.code)), c.port) << c.code;
        EXPECT_EQ(EncodeTCPPort(static_cast<uint16_t>(c.port)), c.code) << c.port;
    }
    EXPECT_EQ(EncodeTCPPort(7778), 0x12); // 0x1E62: bits 4-11 dropped
    // Every code survives the way there and back, but a port need not: 7778 encodes to 0x12, which
    // decodes to 4146.
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(EncodeTCPPort(DecodeTCPPort(static_cast<uint8_t>(code))), code);
}

TEST(untUtil, SpacedAndUnspacedHex)
{
    const QByteArray data("\x01\xAB", 2);
    // This form puts a space after each byte, the last included; the one in StringUtils puts
    // spaces only between bytes.
    EXPECT_EQ(StrToHex(data, true), "01 AB ");
    EXPECT_EQ(StrToHex(data, false), "01AB");
    EXPECT_EQ(StrToHex(QByteArray(), true), "");
    EXPECT_EQ(StringUtils::StrToHex(data), "01 AB");
}
