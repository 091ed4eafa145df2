// The simulated register's graphics memory: loads, lengths and ranges,
// printing into the print record, and pictures loaded from BMP files.

#include "platform/kelvo/SimGraphics.h"

#include "platform/kelvo/SimDriver.h"
#include "platform/rtl/CodePage.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace kelvo;
using Memory = SimGraphicsMemory;

// Load and Print put their arguments as properties and return the register's code. What was stored
// or printed is then read straight from the memory object, since the register's answers do not
// show it.
class SimGraphicsTest : public ::testing::Test {
protected:
    int Call(com::DispId id)
    {
        com::OleVariant result;
        EXPECT_FALSE(Sim.Invoke(id, {}, result).Failed());
        return result.AsInt();
    }
    void Put(com::DispId id, com::OleVariant value) { ASSERT_FALSE(Sim.PutProperty(id, value).Failed()); }
    // LineData is a text property, so each byte travels as the Cp1251 character it stands for. Put
    // raw, bytes from 0x80 up would not be valid UTF-8.
    void PutBytes(const std::string& bytes) { Put(prop::LineData, rtl::BytesToUtf8(rtl::CodePage::Cp1251, bytes)); }
    int Load(com::DispId method, int line, const std::string& bytes)
    {
        Put(prop::LineNumber, int32_t{line});
        PutBytes(bytes);
        return Call(method);
    }
    int Print(com::DispId method, int first, int last)
    {
        Put(prop::FirstLineNumber, int32_t{first});
        Put(prop::LastLineNumber, int32_t{last});
        return Call(method);
    }
    // A line that was never loaded reads as an empty string, which is how the tests see that
    // nothing was written.
    const std::string& Extended(int line) const { return Memory::Line(Graphics->Extended, line); }

    SimDriver Sim{SimScript()};
    // Must stay below Sim: members are initialised in the order they are declared, and the memory
    // is installed into a driver that already exists. Sharing the pointer lets a test look into
    // the memory the driver works on.
    std::shared_ptr<Memory> Graphics = InstallGraphicsMemory(Sim);
};

TEST_F(SimGraphicsTest, TheModelsFirstLineAndPrintWidth)
{
    for (auto [number, value] : {std::pair{27, Memory::FirstLine}, std::pair{55, Memory::PrintWidth}}) {
        Put(prop::ModelParamNumber, int32_t{number});
        ASSERT_EQ(Call(method::ReadModelParamValue), 0);
        EXPECT_EQ(Sim.Props().Value(prop::ModelParamValue).AsInt(), value) << number;
    }
}

TEST_F(SimGraphicsTest, OneLineLoadCutsAtThePrintWidth)
{
    EXPECT_EQ(Load(method::LoadLineData, 1, std::string(80, '\xFF')), 0);
    // The print width is 576 dots, eight to a byte, so 72 of the 80 bytes are kept. The excess is
    // cut off without an error.
    EXPECT_EQ(Extended(1), std::string(72, '\xFF'));
    EXPECT_EQ(Load(method::LoadLineData, 200, "\x01"), 0);
    EXPECT_EQ(Extended(200), "\x01");
    for (int line : {0, 201})
        EXPECT_EQ(Load(method::LoadLineData, line, "\x01"), 87) << line;
    EXPECT_EQ(Load(method::LoadLineData, 2, ""), 87);
    EXPECT_TRUE(Extended(2).empty());
}

TEST_F(SimGraphicsTest, BlockAndOneCommandLoadsSplitIntoLines)
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    // Every byte value arrives as it was packed.
    EXPECT_EQ(Load(method::LoadLineDataEx, 5, bytes), 0);
    std::string stored;
    for (int line = 5; line <= 11; ++line)
        stored += Extended(line);
    EXPECT_EQ(stored, bytes);
    EXPECT_EQ(Extended(5).size(), 40u);
    EXPECT_EQ(Extended(11).size(), 16u);

    EXPECT_EQ(Load(method::WideLoadLineData, 1, std::string(300 * 40, '\x55')), 0);
    EXPECT_EQ(Extended(300), std::string(40, '\x55'));
    EXPECT_TRUE(Extended(301).empty());

    // Lines that would pass the last one: nothing is written.
    EXPECT_EQ(Load(method::LoadLineDataEx, Memory::LastLine, std::string(41, '\x01')), 87);
    // The 41 bytes need two lines and the first of them would fit. It is empty because the whole
    // range is checked before anything is written.
    EXPECT_TRUE(Extended(Memory::LastLine).empty());
    EXPECT_EQ(Load(method::WideLoadLineData, 0, std::string(40, '\x01')), 87);
}

TEST_F(SimGraphicsTest, Graphics512SplitsByLineLengthAndCount)
{
    struct Case {
        int Type, First, Length, Count;
        size_t Bytes;
        int Code;
    };
    // Type 1 goes to the 512 buffer with lines of up to 64 bytes, type 0 to the extended one with
    // up to 40. The data must be exactly length times count, so 127 bytes for two lines of 64 are
    // refused. The other refusals are an unknown type, a line too long by one, a range starting at
    // 0 or ending past LastLine, and a count of zero.
    const Case cases[] = {
        {1, 1, 64, 2, 128, 0},   {0, 10, 40, 3, 120, 0}, {1, 1, 64, 2, 127, 87}, {2, 1, 64, 1, 64, 87},
        {1, 1, 65, 1, 65, 87},   {0, 1, 41, 1, 41, 87},  {1, 0, 38, 1, 38, 87},  {1, Memory::LastLine, 38, 2, 76, 87},
        {1, 1, 38, 0, 0, 87},
    };
    for (const Case& c : cases) {
        Put(prop::GraphBufferType, int32_t{c.Type});
        Put(prop::FirstLineNumber, int32_t{c.First});
        Put(prop::LineLength, int32_t{c.Length});
        // For this command LineNumber is the count of lines; the first line has its own property.
        Put(prop::LineNumber, int32_t{c.Count});
        PutBytes(std::string(c.Bytes, '\x0F'));
        EXPECT_EQ(Call(method::LoadGraphics512), c.Code) << c.Type << " " << c.First << " " << c.Length;
    }
    EXPECT_EQ(Memory::Line(Graphics->Buffer512, 2), std::string(64, '\x0F'));
    EXPECT_EQ(Extended(12), std::string(40, '\x0F'));
    EXPECT_TRUE(Memory::Line(Graphics->Buffer512, 3).empty());
}

TEST_F(SimGraphicsTest, PrintingRefusesEmptyAndOutsideRanges)
{
    // Put once for the four methods: each uses what it knows, so Draw prints with neither scale
    // nor ribbon, and DrawEx with the ribbon alone.
    Put(prop::VertScale, int32_t{2});
    Put(prop::HorizScale, int32_t{3});
    Put(prop::UseReceiptRibbon, true);
    for (com::DispId method : {method::Draw, method::DrawEx, method::DrawScale, method::PrintGraphics512}) {
        EXPECT_EQ(Print(method, 5, 4), 87);
        EXPECT_EQ(Print(method, 0, 3), 87);
        EXPECT_EQ(Print(method, 1, Memory::LastLine + 1), 87);
        // Nothing was loaded before. Printing checks the range and not whether its lines hold a
        // picture.
        EXPECT_EQ(Print(method, 1, 200), 0);
    }
    // One item per method: the three refused ranges before each accepted one left no trace in the
    // record.
    EXPECT_EQ(Graphics->Printed.Items,
              (std::vector<std::string>{"Графика, строки 1-200", "Графика, строки 1-200 (чековая лента)",
                                        "Графика, строки 1-200, масштаб 2x3 (чековая лента)",
                                        "Графика 512, строки 1-200, масштаб 2x3 (чековая лента)"}));
    Put(prop::HorizScale, int32_t{0});
    // The range is good, so it is the zero scale that is refused.
    EXPECT_EQ(Print(method::DrawScale, 1, 2), 87);
    EXPECT_EQ(Graphics->Printed.Items.size(), 4u);
}

// Adds files to the fixture. They live in a temporary directory that is removed together with the
// test object.
class SimPictureTest : public SimGraphicsTest {
protected:
    std::string Save(const QImage& image, const char* name)
    {
        const QString path = Files.filePath(QString::fromLatin1(name));
        // An ASSERT cannot be used in a function that returns a value, so a failed save is
        // recorded and the path returned anyway.
        EXPECT_TRUE(image.save(path, "BMP"));
        return path.toStdString();
    }
    std::string Write(const QByteArray& bytes, const char* name)
    {
        const QString path = Files.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed, and its bytes flushed, when the local QFile goes out of scope,
        // before the caller loads it.
        file.write(bytes);
        return path.toStdString();
    }
    int LoadImage(const std::string& file, bool center = false)
    {
        Put(prop::LineNumber, int32_t{1});
        Put(prop::FileName, file);
        Put(prop::CenterImage, center);
        return Call(method::LoadImage);
    }
    QTemporaryDir Files;
};

TEST_F(SimPictureTest, LoadsAPictureIntoTheExtendedBuffer)
{
    QImage image(10, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    // Dark grey, not black: it has to come out as a printed dot as well.
    image.setPixel(9, 2, qRgb(40, 40, 40));
    // Ten dots take two bytes, the leftmost dot in the lowest bit: dot 0 is bit 0 of the first
    // byte, dot 9 is bit 1 of the second. The length is given because the literals contain zero
    // bytes, at which a plain C string would end.
    const std::string expected0("\x01\x00", 2);
    const std::string expected2("\x00\x02", 2);
    for (auto [format, name] : {std::pair{QImage::Format_RGB32, "rgb.bmp"}, std::pair{QImage::Format_Mono, "mono.bmp"},
                                std::pair{QImage::Format_Indexed8, "indexed.bmp"}}) {
        EXPECT_EQ(LoadImage(Save(image.convertToFormat(format), name)), 0) << name;
        EXPECT_EQ(Sim.Props().Int(prop::FirstLineNumber), 1);
        EXPECT_EQ(Sim.Props().Int(prop::LastLineNumber), 3);
        EXPECT_EQ(Extended(1), expected0) << name;
        // A white row is stored as zero bytes at the full width, not as an empty line.
        EXPECT_EQ(Extended(2), std::string(2, '\0')) << name;
        EXPECT_EQ(Extended(3), expected2) << name;
    }
    // Centred on the 576 dots: dot 0 moves to dot 283.
    EXPECT_EQ(LoadImage(Save(image, "centre.bmp"), true), 0);
    // The margin is (576 - 10) / 2 = 283 dots. The last dot becomes 292, in byte 36, so the line
    // has 37 bytes.
    EXPECT_EQ(Extended(1).size(), 37u);
    // Dot 283 is 35 whole bytes and 3 dots, hence bit 3 of byte 35.
    EXPECT_EQ(static_cast<unsigned char>(Extended(1)[35]), 0x08);
}

TEST_F(SimPictureTest, FilesItCannotUseAnswerAnErrorWithTheirName)
{
    QImage tall(4, Memory::LineCount + 1, QImage::Format_RGB32);
    tall.fill(Qt::white);
    const std::string good = Save(QImage(4, 4, QImage::Format_RGB32), "good.bmp");
    QFile file(QString::fromStdString(good));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The two BMP headers take 54 bytes, so 60 keep them whole and cut the pixels short.
    const QByteArray truncated = file.readAll().left(60);
    const struct {
        std::string File;
        const char* Text;
    } cases[] = {
        {Files.filePath("missing.bmp").toStdString(), "не найден"},
        {Write("plain text", "text.bmp"), "не является изображением BMP"},
        {Write(truncated, "truncated.bmp"), "не является изображением BMP"},
        {Save(tall, "tall.bmp"), "выше графической памяти"},
        {"", "Не указан файл"},
    };
    for (const auto& c : cases) {
        // These errors are negative, unlike the positive codes with which the register refuses a
        // command.
        EXPECT_LT(LoadImage(c.File), 0) << c.File;
        const std::string text = Sim.Props().Str(prop::ResultCodeDescription);
        EXPECT_NE(text.find(c.Text), std::string::npos) << text;
        EXPECT_NE(text.find(c.File), std::string::npos) << text;
    }
    // A failed load writes nothing, not even the rows of the tall picture that would have fitted.
    EXPECT_TRUE(Extended(1).empty());
}

} // namespace
