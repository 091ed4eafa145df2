/*
 * Holds the wizard's helper functions to fixed results: code texts, INN and registration number
 * checks, zero padding, CRC, version comparison and the two folder helpers. Several tests walk a
 * table of rows and stream the input into the assertion, so a failing row names itself. MakeRNM
 * and CheckRNM are tested as a pair, since the numbers one builds are the ones the other must
 * accept. The tests share no state; the data folder test changes an environment variable and puts
 * it back through a guard object.
 */
#include "wizard/untUtils.h"

#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

TEST(WizardUtils, ReasonCodeTextAndFFDToStr)
{
    // One table serves two functions whose valid ranges differ: 0 has an FFD name but no reason
    // text. Codes outside the range, -1 and 255 included, must give an empty string instead of
    // raising.
    const struct { int code; const char* reason; const char* ffd; } cases[] = {
        {-1, "", ""},
        {0, "", "ФФД 1.0 beta"},
        {1, "Замена ФН", "ФФД 1.0 new"},
        {2, "Замена ОФД", "ФФД 1.05"},
        {3, "Изменение реквизитов", "ФФД 1.1"},
        {4, "Изменение настроек ККТ", "ФФД 1.2"},
        {5, "", ""},
        {255, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReasonCodeText(c.code), QString::fromUtf8(c.reason)) << c.code;
        EXPECT_EQ(FFDToStr(c.code), QString::fromUtf8(c.ffd)) << c.code;
    }
}

TEST(WizardUtils, CheckINN)
{
    // In the ten-digit form the weighted sum of the first nine digits is taken modulo 11, then
    // modulo 10. For 123456789 the sum is 279, the remainder 4, so 1234567894 passes. 500000000100
    // covers a remainder of 10, which counts as 0: its sums are 43 and 21, both 10 modulo 11.
    const struct { const char* inn; bool valid; } cases[] = {
        {"1234567894", true},
        {"1234567890", false},
        {"7700000016", true},
        {"123456789047", true},
        {"123456789015", false}, // 12th digit matches, 11th does not
        {"500000000100", true},
        {"500000000101", false},
        {"12345678904", false},   // 11 digits
        {"1234567890470", false}, // 13 digits
        {"", false},
        {"123456789", false},
        {"12345678a4", false},
        {"1234567894 ", false},
        {" 1234567894", false},
        {"1234567890a7", false},
        {"-234567894", false},
        {"１２３４５６７８９４", false}, // full-width digits are not digits here
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckINN(QString::fromUtf8(c.inn)), c.valid) << c.inn;
}

TEST(WizardUtils, CheckINNStrictRaisesOnNonDigitOnlyAtValidLengths)
{
    // nullopt: raises the conversion error.
    const struct { const char* inn; std::optional<bool> result; } cases[] = {
        {"1234567894", true},
        {"123456789015", false},
        {"12345678a4", std::nullopt},
        {"a234567894", std::nullopt},
        {"1234567890a7", std::nullopt},
        {"12345678904a", std::nullopt},
        {"１２３４５６７８９４", std::nullopt},
        {"1234a", false},
        {"", false},
        {"12345678a04", false},
    };
    for (const auto& c : cases) {
        const QString inn = QString::fromUtf8(c.inn);
        // The optional must be tested before it is dereferenced; rows without a value take the
        // throwing branch.
        if (c.result)
            EXPECT_EQ(CheckINNStrict(inn), *c.result) << c.inn;
        else
            EXPECT_THROW(CheckINNStrict(inn), EConvertError) << c.inn;
    }
}

TEST(WizardUtils, INNCheckDigit)
{
    EXPECT_EQ(INNCheckDigit(10, "1234567894"), 4);
    // The second argument is the position of the check digit, counted from 1. A twelve-digit
    // number has two of them, at 11 and 12, and the second sum includes the first check digit: 282
    // modulo 11 gives 7.
    EXPECT_EQ(INNCheckDigit(11, "123456789047"), 4);
    EXPECT_EQ(INNCheckDigit(12, "123456789047"), 7);
    // Position 10 lies beyond a string of five characters, which raises a range error instead of
    // reading past the end.
    EXPECT_THROW(INNCheckDigit(10, "12345"), ERangeError);
}

TEST(WizardUtils, PadZeros)
{
    EXPECT_EQ(PadZeros("12", 5), "00012");
    EXPECT_EQ(PadZeros("12345", 5), "12345");
    // The length is a minimum: a longer text comes back uncut.
    EXPECT_EQ(PadZeros("123456", 5), "123456");
    EXPECT_EQ(PadZeros("", 3), "000");
}

TEST(WizardUtils, CRC16OverLowBytes)
{
    EXPECT_EQ(CRC16("123456789", 0x1021, 0xFFFF), 0x29B1);
    // With no input the start value comes back unchanged.
    EXPECT_EQ(CRC16("", 0x1021, 0xFFFF), 0xFFFF);
    // U+0431 and U+1231 share the low byte 0x31, the digit "1".
    EXPECT_EQ(CRC16(QString::fromUtf8("б"), 0x1021, 0xFFFF), CRC16("1", 0x1021, 0xFFFF));
    EXPECT_EQ(CRC16(QString(QChar(0x1231)), 0x1021, 0xFFFF), CRC16("1", 0x1021, 0xFFFF));
}

TEST(WizardUtils, MakeRNM)
{
    // The result is the number padded to 10 digits followed by a CRC in decimal padded to 6:
    // "0000000001" and "008723". A 16-bit CRC has at most five decimal digits, so the last part
    // keeps its width.
    EXPECT_EQ(MakeRNM("1", "1", "1"), "0000000001008723");
    // Over-long inputs are kept whole, so the number is longer than 10.
    EXPECT_TRUE(MakeRNM("12345678901", "1", "1").startsWith("12345678901"));
    // Eleven digits kept whole plus the six of the CRC make 17.
    EXPECT_EQ(MakeRNM("12345678901", "1", "1").size(), 17);
}

TEST(WizardUtils, CheckRNM)
{
    const QString rnm = MakeRNM("42", "7700000016", "00106700123456");
    // The false rows change one thing at a time: serial, INN, last CRC digit, number part, then
    // length. A trailing space is not trimmed away, so it fails too.
    const struct { QString rnm, inn, serial; bool valid; } cases[] = {
        {"0000000001008723", "1", "1", true},
        {"0000000001008723", "1", "2", false},
        {"0000000001008723", "2", "1", false},
        {"0000000001008724", "1", "1", false},
        {"0000000002008723", "1", "1", false},
        {"0000000001008723 ", "1", "1", false},
        {"000000000100872", "1", "1", false},
        {"", "1", "1", false},
        {rnm, "7700000016", "00106700123456", true},
        {rnm, "7700000016", "106700123456", true}, // the serial is zero-padded anyway
        {rnm, "7700000016", "00106700123457", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckRNM(c.rnm, c.inn, c.serial), c.valid) << c.rnm.toStdString() << " " << c.serial.toStdString();
}

TEST(WizardUtils, CompareVersions)
{
    const struct { uint32_t a[4], b[4]; int result; } cases[] = {
        {{4, 13, 0, 593}, {4, 13, 0, 594}, -1},
        {{4, 13, 0, 594}, {4, 13, 0, 594}, 0},
        {{4, 13, 0, 595}, {4, 13, 0, 594}, 1},
        {{5, 0, 0, 0}, {4, 13, 0, 594}, 1},
        {{4, 12, 9, 9999}, {4, 13, 0, 594}, -1},
        {{4, 13, 1, 0}, {4, 13, 0, 594}, 1},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        // Parts compare unsigned: a high part is a large version, not a negative one.
        {{0x80000000u, 0, 0, 0}, {4, 13, 0, 594}, 1},
        {{4, 13, 0, 594}, {4, 13, 0, 0xFFFFFFFFu}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareVersions(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]), c.result)
            << c.a[0] << "." << c.a[1] << "." << c.a[2] << "." << c.a[3];
}

TEST(WizardUtils, GetModuleFolderHoldsTheProgram)
{
    const QString folder = GetModuleFolder();
    // Callers append a file name directly, as the next check does, so the slash at the end is part
    // of the result.
    EXPECT_TRUE(folder.endsWith('/'));
    EXPECT_TRUE(QFile::exists(folder + "test_wizard")) << folder.toStdString();
}

namespace {

// Points the user's data folder elsewhere for one test.
class DataHome {
public:
    explicit DataHome(const QString& path)
    {
        // The old value is copied into a string before the variable is changed, because the
        // pointer from getenv may not survive the change.
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            FOld = old;
        qputenv("XDG_DATA_HOME", path.toUtf8());
    }
    ~DataHome()
    {
        // A variable that was not set before is removed again, not left as an empty string.
        if (FOld)
            qputenv("XDG_DATA_HOME", QByteArray::fromStdString(*FOld));
        else
            qunsetenv("XDG_DATA_HOME");
    }

private:
    std::optional<std::string> FOld;
};

} // namespace

TEST(WizardUtils, GetCommonDataFolderIsMadeWithItsParents)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Neither "fresh" nor "share" exists yet, so creating just the last folder would fail.
    const QString home = tmp.path() + "/fresh/share";
    // Declared after the temporary folder, so it is destroyed first: the variable is restored
    // before the folder it points to is removed.
    DataHome env(home);

    const QString folder = GetCommonDataFolder();
    EXPECT_EQ(folder, home + "/TestKelvo");
    EXPECT_TRUE(QDir(folder).exists());
    // A second call finds it there.
    EXPECT_EQ(GetCommonDataFolder(), folder);
}
