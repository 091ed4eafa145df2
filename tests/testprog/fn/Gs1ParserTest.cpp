#include "testprog/fn/gs1_parser.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const std::string Gtin = "04601234567893";
const std::string Serial = "5ZkL'\"ab/1";
const std::string Sign = "Xm7Yc1jQ8rS0g2UjPq4vWn5bKd3fH6tL9zA0eR2yT4u=";
// AI 01, AI 21 ended by GS, AI 91 ended by GS, AI 92.
const std::string GoodCode = "01" + Gtin + "21" + Serial + "\x1D" "91EE06\x1D" "92" + Sign;

// The bytes in a buffer of exactly their size, so that a read past the end
// is caught by the address sanitizer.
int Parse(const std::string& code, TMarkingDesc& desc)
{
    auto buf = std::make_unique<uint8_t[]>(code.size());
    std::copy(code.begin(), code.end(), buf.get());
    return parse_gs1(buf.get(), static_cast<uint16_t>(code.size()), desc);
}

} // namespace

TEST(Gs1Parser, DescIsPacked)
{
    EXPECT_EQ(offsetof(TMarkingDesc, kpkiz_id_offset), 9u);
    EXPECT_EQ(offsetof(TMarkingDesc, data_type), 25u);
}

TEST(Gs1Parser, ClassifiesByLength)
{
    struct Case { std::string code; int result; uint16_t type; };
    const Case cases[] = {
        {"46012345", 0, MarkingEan8},
        {"4601234567893", 0, MarkingEan13},
        {"04601234567893", 0, MarkingItf14},
        {"RU-430302-ABC1234567", 0, MarkingFur},
        {"RUX430302-ABC1234567", 5, 0},
        {"RU-430302XABC1234567", 5, 0},
        {std::string(29, 'x'), 0, MarkingDataMatrix},
        {"3100123456", 1, MarkingDataMatrix},     // AI 31 is unknown
        {"0104601234567893" "21\x1D" "xy", 3, MarkingDataMatrix}, // empty serial
        {"01046012345678932", 0, MarkingDataMatrix}, // scan ends inside an AI
        {"010460123456789A", 4, MarkingDataMatrix},  // a GTIN holds digits only
        {"01ABCDEFGHIJKLMN", 4, MarkingDataMatrix},
        {"01" + std::string("0460123\x01" "567893"), 4, MarkingDataMatrix},
        {"0104601234567893" "1725A101", 4, MarkingDataMatrix}, // expiry date
        {"0104601234567893" "80051234x\x1D" "93ab", 4, MarkingDataMatrix}, // price per unit
        {"0104601234567893" "10AB-12\x1D" "93ab", 0, MarkingDataMatrix},  // a batch may hold letters
        {"0104601234567893" "94x", 0, MarkingDataMatrix},
        {"0104601234567893" "A1", 1, MarkingDataMatrix},
        {"10" + std::string(20, 'x') + "01" + std::string(14, '1'), 0, MarkingDataMatrix}, // full at 20
        {"10" + std::string(21, 'x'), 1, MarkingDataMatrix},
        {"", 0, MarkingDataMatrix},
    };
    for (const auto& c : cases) {
        TMarkingDesc desc;
        EXPECT_EQ(Parse(c.code, desc), c.result) << c.code;
        if (c.type) {
            EXPECT_EQ(int(desc.data_type), c.type) << c.code;
        }
    }
    TMarkingDesc desc;
    Parse(std::string(29, 'x'), desc);
    EXPECT_TRUE(desc.is_crypto_tobacco);
}

TEST(Gs1Parser, WalksTheApplicationIdentifiers)
{
    TMarkingDesc desc;
    ASSERT_EQ(Parse(GoodCode, desc), 0);
    EXPECT_TRUE(desc.is_gtin_present);
    EXPECT_TRUE(desc.is_serial_present);
    EXPECT_TRUE(desc.is_crypto_asymmetric);
    EXPECT_FALSE(desc.is_sscc_present);
    EXPECT_FALSE(desc.is_crypto_symmetric);
    EXPECT_EQ(int(desc.kiz_id_offset), 0);
    EXPECT_EQ(int(desc.serial_offset), 16);
    EXPECT_EQ(int(desc.serial_size), int(Serial.size()));
    EXPECT_EQ(int(desc.kpkiz_id_offset), 16 + 2 + int(Serial.size()) + 1);
    EXPECT_EQ(int(desc.kpkiz_sign_offset), desc.kpkiz_id_offset + 7);
    EXPECT_EQ(int(desc.data_type), MarkingDataMatrix);

    ASSERT_EQ(Parse("0104601234567893" "17250101" "800512345\x1D" "93abcd", desc), 0);
    EXPECT_TRUE(desc.is_expdate_present);
    EXPECT_EQ(int(desc.expdate_offset), 16);
    EXPECT_EQ(int(desc.up_offset), 24 + 2);
    EXPECT_EQ(int(desc.up_size), 5);
    EXPECT_TRUE(desc.is_crypto_symmetric);
}

TEST(Gs1Parser, AiSize)
{
    EXPECT_EQ(gs1_check_ai_size(1), 2);
    EXPECT_EQ(gs1_check_ai_size(24), 3);
    EXPECT_EQ(gs1_check_ai_size(241), 3);
    EXPECT_EQ(gs1_check_ai_size(800), 4);
    EXPECT_EQ(gs1_check_ai_size(8005), 4);
    EXPECT_EQ(gs1_check_ai_size(99), 2);
}

TEST(Gs1Parser, VariableFieldWithoutEnd)
{
    // 92 would stop the scan; 240 is variable up to 30 and takes no GS.
    TMarkingDesc desc;
    EXPECT_EQ(Parse("240" + std::string(30, 'a') + "01" + Gtin, desc), 0);
    EXPECT_TRUE(desc.is_gtin_present);
    EXPECT_EQ(int(desc.kiz_id_offset), 33);
}

TEST(Gs1Parser, EveryTruncationIsSafe)
{
    const std::string codes[] = {
        GoodCode,
        "0104601234567893" "17250101" "800512345\x1D" "93abcd",
        "00123456789012345678" "21abc",
        "2401234567" "\x1D" "7003123",
        "RU-430302-ABC1234567",
    };
    for (const auto& code : codes)
        for (size_t n = 0; n <= code.size(); ++n) {
            TMarkingDesc desc;
            const std::string cut = code.substr(0, n);
            const int r = Parse(cut, desc);
            EXPECT_TRUE(r == 0 || r == 1 || r == 3 || r == 4 || r == 5) << cut;
            const QString gtin = GetGTIN(QString::fromLatin1(cut.data(), qsizetype(cut.size())));
            EXPECT_TRUE(gtin.isEmpty() || gtin.size() == 14) << cut;
        }
}

TEST(Gs1Parser, GetGTIN)
{
    struct Case { std::string code; std::string gtin; };
    const Case cases[] = {
        {GoodCode, Gtin},
        {"4601234567893", ""},                        // EAN-13
        {"01" + Gtin.substr(0, 9), ""},               // 01 cut short
        {"0104601", ""},                              // 7 characters
        {std::string("0104601234567890ABCDEFGHIJKLM"), "01046012345678"}, // 29: tobacco
        {"00123456789012345678" "21abc", ""},         // SSCC is no GTIN
        {"21abc\x1D" "01" + Gtin, Gtin},
        {"3100123456", ""},
        {"01ABCDEFGHIJKLMN", ""},
        {"01ABCDEFGHIJKLMN" "21abc", ""},
        {std::string("0104601234567x90ABCDEFGHIJKLM"), ""}, // 29, but no digits at its head
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetGTIN(QString::fromLatin1(c.code.data(), qsizetype(c.code.size()))).toStdString(), c.gtin)
            << c.code;
    // Only the low byte of each character takes part.
    EXPECT_EQ(GetGTIN(QString::fromStdString(GoodCode) + QChar(0x0431)), QString::fromStdString(Gtin));
    // ... but the GTIN given is made of the characters themselves: U+0131
    // has the low byte of "1" and is no digit.
    QString lookalike = QString::fromStdString(GoodCode);
    lookalike[5] = QChar(0x0131);
    EXPECT_EQ(GetGTIN(lookalike), QString());
    lookalike = QString::fromStdString("0104601234567890ABCDEFGHIJKLM");
    lookalike[3] = QChar(0x0134);
    EXPECT_EQ(GetGTIN(lookalike), QString());
}
