// The simulated register's lines and barcodes: hex or bytes, data each
// symbology holds, the two-dimensional block memory and the QR capacity.

#include "platform/kelvo/SimGraphics.h"

#include "platform/kelvo/SimDriver.h"
#include "platform/rtl/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kelvo;
using Items = std::vector<std::string>;

// Gives each test a new driver with its own graphics memory. A test sets properties, calls a
// method and compares the code, 0 for done and 87 for a refused value; what was printed is
// collected as text in Printed, so a test can also see that a refused call printed nothing.
class SimBarcodeTest : public ::testing::Test {
protected:
    // Returns the register's result code. A refusal such as 87 is still a successful COM call, so
    // the status is checked apart from it.
    int Call(com::DispId id)
    {
        com::OleVariant result;
        EXPECT_FALSE(Sim.Invoke(id, {}, result).Failed());
        return result.AsInt();
    }
    void Put(com::DispId id, com::OleVariant value) { ASSERT_FALSE(Sim.PutProperty(id, value).Failed()); }
    void PutInt(com::DispId id, int value) { Put(id, int32_t{value}); }
    // Properties hold UTF-8 text, so raw bytes are first read as Cp1251 characters. Byte FF
    // becomes a letter that takes two bytes in UTF-8, yet the driver still counts it as one.
    void PutBytes(com::DispId id, const std::string& bytes)
    {
        Put(id, rtl::BytesToUtf8(rtl::CodePage::Cp1251, bytes));
    }
    // Sets all the inputs of a load each time, so no value is left over from an earlier block.
    int LoadBlock(int number, const std::string& hex)
    {
        PutInt(prop::BlockType, 0);
        PutInt(prop::BlockNumber, number);
        Put(prop::BlockDataHex, hex);
        return Call(method::LoadBlockData);
    }
    // Writes count bytes that rise from first and wrap after 255, as hex pairs. HexOf(2, 128)
    // gives "80 81 ", so each block's content shows where it belongs.
    static std::string HexOf(size_t count, int first = 0)
    {
        std::string hex;
        const char* digits = "0123456789ABCDEF";
        for (size_t i = 0; i < count; ++i) {
            const int b = (first + static_cast<int>(i)) % 256;
            hex += digits[b >> 4];
            hex += digits[b & 15];
            hex += ' ';
        }
        return hex;
    }
    const Items& Printed() const { return Graphics->Printed.Items; }

    SimDriver Sim{SimScript()};
    // Declared after Sim, because members are built in this order and the memory is installed into
    // a finished driver.
    std::shared_ptr<SimGraphicsMemory> Graphics = InstallGraphicsMemory(Sim);
};

// LineNumber is how many times the line is repeated, hence the "x 3" in the texts. Hex and bytes
// are two ways to give the same data, and the one written last counts.
TEST_F(SimBarcodeTest, LineFromHexOrBytesRepeated)
{
    PutInt(prop::LineNumber, 3);
    Put(prop::LineDataHex, "FF 00 7e");
    EXPECT_EQ(Call(method::PrintLine), 0);
    // Bytes written after the hex win, and an empty line prints.
    PutBytes(prop::LineData, std::string(72, '\xFF'));
    EXPECT_EQ(Call(method::PrintLine), 0);
    PutBytes(prop::LineData, "");
    EXPECT_EQ(Call(method::PrintLine), 0);
    Put(prop::LineDataHex, "0102");
    Put(prop::LineSwapBytes, true);
    EXPECT_EQ(Call(method::PrintLine), 0);
    EXPECT_EQ(Printed(), (Items{"Линия, 3 байт x 3", "Линия, 72 байт x 3", "Линия, 0 байт x 3",
                                "Линия, 2 байт x 3, байты перевернуты"}));
    // The hex reads back in pairs with a space between them, however it was written, and swapping
    // the bytes for print does not change it.
    EXPECT_EQ(Sim.Props().Str(prop::LineDataHex), "01 02");

    // In turn: half a byte, letters that are not hex digits, a pair split by a space, and a half
    // byte after a whole one.
    for (const char* bad : {"F", "GG", "F F", "01 0"}) {
        Put(prop::LineDataHex, bad);
        EXPECT_EQ(Call(method::PrintLine), 87) << bad;
    }
    // One byte more than the 72 that printed above.
    PutBytes(prop::LineData, std::string(73, '\xFF'));
    EXPECT_EQ(Call(method::PrintLine), 87);
    // The data is valid again, so the repeat count of 0 is the only reason left to refuse.
    PutBytes(prop::LineData, "a");
    PutInt(prop::LineNumber, 0);
    EXPECT_EQ(Call(method::PrintLine), 87);
    EXPECT_EQ(Printed().size(), 4u);
}

// Each type accepts its own lengths and characters. The table sets a text that passes beside one
// that just fails, for types where both exist.
TEST_F(SimBarcodeTest, PrinterBarcodesHoldWhatTheirSymbologyHolds)
{
    PutInt(prop::LineNumber, 100);
    PutInt(prop::BarWidth, 2);
    struct Case {
        int Type;
        std::string Data;
        int Code;
    };
    // Type 0 takes 1 to 20 digits, so 20 pass and 21 do not. Type 3 takes seven digits but not
    // six. Type 13 depends on the first digit: the same length passes with 1 and fails with 2.
    // Types 9, 21 and -1 refuse even a single digit.
    const std::vector<Case> cases = {Case{0, "123456789012", 0}, Case{0, "12345678901A", 87}, Case{0, "", 87},
                          Case{0, "12345678901234567890", 0}, Case{0, "123456789012345678901", 87}, Case{3, "1234567", 0}, Case{3, "123456", 87},
                          Case{4, "CODE-39 $", 0}, Case{4, "code39", 87}, Case{5, "12345", 87},
                          Case{6, "A123456789012D", 0}, Case{6, "123456789012", 87}, Case{9, "1", 87},
                          Case{13, "1234567890123", 0}, Case{13, "2234567890123", 87}, Case{14, "(01)123", 0},
                          Case{20, "12345678", 0}, Case{21, "1", 87}, Case{-1, "1", 87},
                          Case{8, std::string(49, 'a'), 87}};
    for (const Case& c : cases) {
        PutInt(prop::BarcodeType, c.Type);
        Put(prop::BarCode, c.Data);
        EXPECT_EQ(Call(method::PrintBarcodeUsingPrinter), c.Code) << c.Type << " " << c.Data;
    }
    EXPECT_EQ(Printed().front(), "Штрихкод принтера UPC-A: \"123456789012\"");
    PutInt(prop::BarcodeType, 0);
    Put(prop::BarCode, std::string("123456789012"));
    // This text was printed as the first case, so only the zero bar width can be refused.
    PutInt(prop::BarWidth, 0);
    EXPECT_EQ(Call(method::PrintBarcodeUsingPrinter), 87);
}

// Here the driver draws the code itself, and the types differ from the printer's own: type 13
// printed there but is refused here.
TEST_F(SimBarcodeTest, RenderedBarcodesAndEAN13)
{
    PutInt(prop::LineNumber, 100);
    PutInt(prop::BarWidth, 2);
    PutInt(prop::FirstLineNumber, 1);
    PutInt(prop::BarcodeType, 2);
    Put(prop::BarCode, std::string("123"));   // Code128C takes digit pairs
    EXPECT_EQ(Call(method::PrintBarcodeLine), 87);
    Put(prop::BarCode, std::string("1234"));
    EXPECT_EQ(Call(method::PrintBarcodeLine), 0);
    PutInt(prop::BarcodeType, 13);
    EXPECT_EQ(Call(method::PrintBarcodeGraph), 87);
    PutInt(prop::BarcodeType, 3);
    // 2953 bytes is the most a QR code can hold, in its largest size with the lowest error
    // correction; one byte more is refused.
    PutBytes(prop::BarCode, std::string(2953, 'x'));
    EXPECT_EQ(Call(method::PrintBarcodeGraph), 0);
    PutBytes(prop::BarCode, std::string(2954, 'x'));
    EXPECT_EQ(Call(method::PrintBarcodeGraph), 87);
    PutInt(prop::FirstLineNumber, 1150);
    Put(prop::BarCode, std::string("1"));
    EXPECT_EQ(Call(method::PrintBarcodeGraph), 87);   // past the graphics memory

    // The first 12 digits are used and the 13th is computed, so the 20-digit text prints the same
    // code as the 12-digit one. For 123456789012 the sum is 26 + 3 * 22 = 92, and 8 brings it to
    // 100.
    for (auto [data, code] : {std::pair{"12345678901234567890", 0}, std::pair{"123456789012", 0},
                              std::pair{"12345678901", 87}, std::pair{"12345678901A", 87}}) {
        Put(prop::BarCode, std::string(data));
        EXPECT_EQ(Call(method::PrintBarCode), code) << data;
    }
    EXPECT_EQ(Printed(), (Items{"Штрихкод Code128C, линия: \"1234\"", "Штрихкод QR Code, графика: \"" + std::string(2953, 'x') + "\"",
                                "Штрихкод EAN-13: 1234567890128", "Штрихкод EAN-13: 1234567890128"}));
}

// Blocks of 64 bytes are joined by number into one run of data. Printing starts at a block's first
// byte and takes the given length, which must be fully loaded.
TEST_F(SimBarcodeTest, BlockMemoryPrintsFromTheStartBlockForTheLength)
{
    EXPECT_EQ(LoadBlock(0, HexOf(64)), 0);
    EXPECT_EQ(LoadBlock(1, HexOf(64, 64)), 0);
    EXPECT_EQ(LoadBlock(2, HexOf(2, 128)), 0);
    EXPECT_EQ(Graphics->BarcodeBlocks[2], std::string("\x80\x81"));
    PutInt(prop::BarcodeType, 0);
    PutInt(prop::BarcodeParameter3, 2);
    PutInt(prop::BarcodeParameter5, 2);
    struct Case {
        int Start;
        int Length;
        int Code;
    };
    // 64 + 64 + 2 bytes are loaded. From block 0 that allows 130, from block 1 it allows 66 and
    // from block 2 only 2. Block 3 is empty, a length of 0 prints nothing, and 256 is past the
    // last block number.
    for (const Case& c : {Case{0, 130, 0}, Case{1, 66, 0}, Case{0, 131, 87}, Case{2, 3, 87}, Case{3, 1, 87},
                          Case{0, 0, 87}, Case{256, 1, 87}}) {
        PutInt(prop::BarcodeStartBlockNumber, c.Start);
        PutInt(prop::BarcodeDataLength, c.Length);
        EXPECT_EQ(Call(method::Print2DBarcode), c.Code) << c.Start << " " << c.Length;
    }
    EXPECT_EQ(Printed(), (Items{"2D штрихкод PDF417, 130 байт", "2D штрихкод PDF417, 66 байт"}));

    // A block shorter than 64 bytes before the end of the data is a gap.
    EXPECT_EQ(LoadBlock(1, HexOf(10)), 0);
    // Bytes 64 to 99 would have to come from block 1, which now holds 10 of the 36 needed. Block 2
    // is still loaded but does not close the gap.
    PutInt(prop::BarcodeStartBlockNumber, 0);
    PutInt(prop::BarcodeDataLength, 100);
    EXPECT_EQ(Call(method::Print2DBarcode), 87);

    // Block numbers run from 0 to 255 and a block holds 1 to 64 bytes of valid hex. Each case
    // breaks one of these limits.
    for (auto [number, hex] : {std::pair{256, HexOf(1)}, std::pair{-1, HexOf(1)}, std::pair{0, HexOf(65)},
                               std::pair{0, std::string()}, std::pair{0, std::string("0G")}})
        EXPECT_EQ(LoadBlock(number, hex), 87) << number << " " << hex;
    PutInt(prop::BlockType, 1);
    PutInt(prop::BlockNumber, 0);
    EXPECT_EQ(Call(method::LoadBlockData), 87);
}

// BarCode and BlockDataHex both feed this method, and the last write decides which one is used.
TEST_F(SimBarcodeTest, LoadAndPrintUsesTheTextWrittenLast)
{
    PutInt(prop::BarcodeType, 3);
    PutInt(prop::BarcodeParameter3, 4);
    Put(prop::BarCode, std::string("abc"));
    EXPECT_EQ(Call(method::LoadAndPrint2DBarcode), 0);
    Put(prop::BlockDataHex, std::string("01 02"));
    EXPECT_EQ(Call(method::LoadAndPrint2DBarcode), 0);
    // The value is the same as before, yet writing it makes BarCode the source again: it is the
    // write that counts, not a change. The call after that has no new write and prints the same
    // text.
    Put(prop::BarCode, std::string("abc"));
    EXPECT_EQ(Call(method::LoadAndPrint2DBarcode), 0);
    EXPECT_EQ(Call(method::LoadAndPrint2DBarcode), 0);
    EXPECT_EQ(Printed(), (Items{"2D штрихкод QR Code, 3 байт", "2D штрихкод QR Code, 2 байт",
                                "2D штрихкод QR Code, 3 байт", "2D штрихкод QR Code, 3 байт"}));
    Put(prop::BlockDataHex, std::string("zz"));
    EXPECT_EQ(Call(method::LoadAndPrint2DBarcode), 87);
}

TEST_F(SimBarcodeTest, ParameterRangesAndQRCapacity)
{
    // 17 bytes fill the smallest QR code exactly at level 0, so the cases below can tell a code
    // that fits from one that does not.
    Put(prop::BarCode, std::string(17, 'x'));
    struct Case {
        int Type;
        std::vector<int> Params;
        int Code;
    };
    // For type 3 the first parameter is the QR version and the fifth the correction level. Version
    // 1 holds the 17 bytes at level 0 but not at level 1, while version 0 leaves the size open, so
    // level 3 passes. Version 41 does not exist. The other types give the same parameters other
    // limits.
    for (const Case& c : {Case{3, {1, 0, 3, 0, 0}, 0}, Case{3, {1, 0, 3, 0, 1}, 87}, Case{131, {0, 0, 8, 0, 3}, 0},
                          Case{3, {0, 0, 2, 0, 0}, 87}, Case{3, {41, 0, 3, 0, 0}, 87}, Case{3, {0, 9, 3, 0, 0}, 87},
                          Case{0, {0, 0, 6, 0, 2}, 0}, Case{0, {0, 2, 6, 0, 2}, 87}, Case{0, {31, 0, 2, 2, 0}, 87},
                          Case{1, {0, 0, 6, 0, 2}, 0}, Case{1, {0, 0, 0, 0, 0}, 87}, Case{2, {0, 0, 6, 0, 2}, 0},
                          Case{4, {0, 0, 6, 0, 2}, 87}}) {
        PutInt(prop::BarcodeType, c.Type);
        const com::DispId ids[] = {prop::BarcodeParameter1, prop::BarcodeParameter2, prop::BarcodeParameter3,
                                   prop::BarcodeParameter4, prop::BarcodeParameter5};
        // All five are written for each case, since properties keep their values between calls.
        for (size_t i = 0; i < 5; ++i)
            PutInt(ids[i], c.Params[i]);
        EXPECT_EQ(Call(method::LoadAndPrint2DBarcode), c.Code) << c.Type << " " << c.Params[0] << c.Params[4];
    }
    EXPECT_EQ(QRCapacity(1, 0), 17);
    EXPECT_EQ(QRCapacity(40, 3), 1273);
    // A version or level that does not exist holds 0 bytes, so no text fits it.
    EXPECT_EQ(QRCapacity(0, 0), 0);
    EXPECT_EQ(QRCapacity(1, 4), 0);
}

// CutType true is the partial cut and false the full one. The refused feed of 0 lines adds no
// item.
TEST_F(SimBarcodeTest, FeedAndCut)
{
    PutInt(prop::StringQuantity, 10);
    EXPECT_EQ(Call(method::FeedDocument), 0);
    Put(prop::CutType, true);
    EXPECT_EQ(Call(method::CutCheck), 0);
    Put(prop::CutType, false);
    EXPECT_EQ(Call(method::CutCheck), 0);
    PutInt(prop::StringQuantity, 0);
    EXPECT_EQ(Call(method::FeedDocument), 87);
    EXPECT_EQ(Printed(), (Items{"Прогон, строк: 10", "Отрезка неполная", "Отрезка полная"}));
}

} // namespace
