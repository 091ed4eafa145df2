// Packing picture rows into printer lines, the two black-and-white filters
// and the blocks of the loaders, on small pictures made in the tests.

#include "testprog/printing/fmuPrintImage.h"

#include "tests/support/TestApplication.h"

#include <QProgressBar>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the picture functions directly, without a page or a driver. GetLineData packs a row with
// one bit a dot, the leftmost dot in the lowest bit and black as 1; GetBlockData joins several
// such rows, and BlockLineCount says how many fit one command. The two filters change the picture
// in place into a one-bit image. They report to a progress bar, so their tests create the
// application first, as Qt needs it before any widget.
constexpr QRgb Black = 0xFF000000;
constexpr QRgb White = 0xFFFFFFFF;

QImage Picture(int width, int height, QRgb fill = White)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

std::vector<int> Bytes(const QByteArray& data)
{
    std::vector<int> bytes;
    // Where char is signed, a byte such as 0x80 would turn into -128 without the cast and not
    // match the expected 128.
    for (char c : data)
        bytes.push_back(static_cast<unsigned char>(c));
    return bytes;
}

struct LineCase {
    const char* Name;
    int Width;
    std::vector<int> BlackDots; // x of the black pixels of row 0
    int Buffer;
    bool Limit;
    // Without the limit a line has 40 bytes for buffer 0 and 64 for buffer 1. With it the width is
    // rounded up to whole bytes and capped at that size: 10 dots give 2, 300 give 38, and 800
    // would need 100 but stop at 40 or 64.
    int Length;
    std::vector<int> Start; // the first bytes; the rest are 0
};

TEST(PrintImageFunctions, PacksRowsIntoPrinterLines)
{
    const LineCase cases[] = {
        {"10 dots, buffer 0", 10, {0, 9}, 0, false, 40, {0x01, 0x02}},
        {"10 dots, width limit", 10, {0, 9}, 0, true, 2, {0x01, 0x02}},
        {"eighth dot", 10, {7}, 0, false, 40, {0x80, 0x00}},
        {"buffer 1", 10, {1}, 1, false, 64, {0x02}},
        {"300 dots, buffer 0", 300, {299}, 0, true, 38, {}},
        {"300 dots, buffer 1", 300, {}, 1, true, 38, {}},
        {"800 dots, buffer 0", 800, {319, 320}, 0, true, 40, {}},
        {"800 dots, buffer 1", 800, {}, 1, true, 64, {}},
        {"no picture, width limit", 0, {}, 0, true, 0, {}},
    };
    for (const LineCase& c : cases) {
        QImage image = c.Width > 0 ? Picture(c.Width, 2) : QImage();
        for (int x : c.BlackDots)
            image.setPixel(x, 0, Black);
        const QByteArray line = GetLineData(image, 0, c.Buffer, c.Limit);
        // This has to stop the test on a mismatch, since the expected line below is built from the
        // table's length.
        ASSERT_EQ(line.size(), c.Length) << c.Name;
        std::vector<int> expected(static_cast<size_t>(c.Length), 0);
        for (size_t i = 0; i < c.Start.size(); ++i)
            expected[i] = c.Start[i];
        // Dots past the line's end are not packed (dot 320 of the 800 one).
        for (int x : c.BlackDots)
            if (x < c.Length * 8)
                expected[static_cast<size_t>(x / 8)] |= 1 << (x % 8);
        EXPECT_EQ(Bytes(line), expected) << c.Name;
    }
}

TEST(PrintImageFunctions, OnlyPureBlackPrintsAndRowsOutsideAreBlank)
{
    QImage image = Picture(16, 2, Black);
    image.setPixel(1, 0, qRgb(1, 1, 1));     // dark grey
    image.setPixel(2, 0, qRgb(0, 0, 1));
    image.setPixel(3, 0, qRgba(0, 0, 0, 0)); // transparent black still is black
    // Dots 1 and 2 are not pure black, so bits 1 and 2 drop out of 0xFF and leave 0xF9; dot 3
    // stays set because alpha does not count.
    EXPECT_EQ(Bytes(GetLineData(image, 0, 0, true)), (std::vector<int>{0xF9, 0xFF}));
    // A row above or below the picture gives zeros in the full line length, not an empty array.
    EXPECT_EQ(Bytes(GetLineData(image, -1, 0, true)), (std::vector<int>{0, 0}));
    EXPECT_EQ(Bytes(GetLineData(image, 2, 0, true)), (std::vector<int>{0, 0}));

    // Any other format is read through Qt, colour tables included.
    QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
    EXPECT_EQ(GetLineData(indexed, 0, 0, true), GetLineData(image, 0, 0, true));
}

TEST(PrintImageFunctions, BlackAndWhitePictureEqualsQtsOneBitConversion)
{
    // The fixed seed makes the same dots on every run.
    QRandomGenerator random(7);
    QImage image = Picture(77, 13);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (random.bounded(2))
                image.setPixel(x, y, Black);
    const QImage mono = image.convertToFormat(QImage::Format_MonoLSB, Qt::ThresholdDither);
    // Which index means black is looked up in the colour table instead of being assumed.
    const QList<QRgb> table = mono.colorTable();
    ASSERT_EQ(table.size(), 2);
    // 77 dots need 10 bytes; the last one holds 5 dots and its upper three bits stay 0.
    const int length = (image.width() + 7) / 8;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* bits = mono.constScanLine(y);
        QByteArray expected(length, '\0');
        for (int x = 0; x < image.width(); ++x) {
            const int index = (bits[x / 8] >> (x % 8)) & 1;
            if ((table[index] & 0xFFFFFF) == 0)
                expected[x / 8] = static_cast<char>(expected[x / 8] | (1 << (x % 8)));
        }
        EXPECT_EQ(GetLineData(image, y, 1, true), expected) << y;
        EXPECT_EQ(GetLineData(mono, y, 1, true), expected) << y;
    }
}

TEST(PrintImageFunctions, ColoursAndTheirMean)
{
    EXPECT_EQ(ColorToInt(qRgb(1, 2, 3)), 6);
    EXPECT_EQ(ColorToInt(0xFFFFFFFF), 765);
    QImage image = Picture(2, 1, Black);
    image.setPixel(1, 0, qRgb(1, 2, 3));
    // The channels are squared and added: 1 + 4 + 9 = 14. The mean over this dot and the black one
    // is then 7.
    EXPECT_EQ(GetPixelColor(image, 1, 0), 14);
    EXPECT_EQ(GetAvColor(image), 7.0L);
    EXPECT_EQ(GetAvColor(QImage()), 0.0L);
}

TEST(PrintImageFunctions, ThresholdFilter)
{
    TestApplication();
    QImage image = Picture(2, 2);
    image.setPixel(0, 0, Black);
    image.setPixel(1, 0, qRgb(100, 100, 100)); // 30000, below the mean 86268.75
    image.setPixel(0, 1, qRgb(200, 200, 200)); // 120000, above it
    QProgressBar bar;
    // White counts 3 * 255 * 255 = 195075, so the mean is (0 + 30000 + 120000 + 195075) / 4 =
    // 86268.75. The darker grey falls below it and turns black, the lighter one turns white.
    MonochromeImage(image, &bar);
    EXPECT_EQ(image.format(), QImage::Format_Mono);
    EXPECT_EQ(image.pixel(0, 0), Black);
    EXPECT_EQ(image.pixel(1, 0), Black);
    EXPECT_EQ(image.pixel(0, 1), White);
    EXPECT_EQ(image.pixel(1, 1), White);
    EXPECT_EQ(bar.maximum(), 2);
    EXPECT_EQ(bar.value(), 2);
    EXPECT_TRUE(bar.isHidden());
}

TEST(PrintImageFunctions, ContrastFilter)
{
    TestApplication();
    QImage image = Picture(4, 4);
    image.setPixel(0, 0, Black);                 // column and row 0 stay
    image.setPixel(0, 3, Black);
    image.setPixel(3, 0, Black);
    image.setPixel(1, 1, qRgb(100, 100, 100));   // darker than its neighbours
    image.setPixel(3, 3, Black);                 // the last column and row turn white
    image.setPixel(3, 2, Black);
    QProgressBar bar;
    MonochromeImage2(image, &bar);
    EXPECT_EQ(image.format(), QImage::Format_Mono);
    QStringList rows;
    for (int y = 0; y < 4; ++y) {
        QString row;
        for (int x = 0; x < 4; ++x)
            row += image.pixel(x, y) == Black ? QLatin1Char('#') : QLatin1Char('.');
        rows << row;
    }
    // The first row and column win at the corners they share with the last ones: (3, 0) and (0, 3)
    // stay black, while (3, 2) and (3, 3) turn white.
    EXPECT_EQ(rows, QStringList({"#..#", ".#..", "....", "#..."}));
    EXPECT_EQ(bar.maximum(), 8);
    EXPECT_EQ(bar.value(), 7);
    EXPECT_TRUE(bar.isHidden());

    QImage empty;
    MonochromeImage2(empty, nullptr);
    EXPECT_TRUE(empty.isNull());
}

TEST(PrintImageFunctions, LinesPerCommand)
{
    struct Case {
        int MaxCmdLength, Overhead, LineLength, Lines;
    };
    // The room left after the overhead is divided by the line length and rounded down, but never
    // below one: (250 - 12) / 40 gives 5, and 39 / 40 gives 1. A line length of 0 also gives 1.
    const Case cases[] = {
        {250, 10, 40, 6}, {90, 10, 40, 2}, {49, 10, 40, 1}, {0, 10, 40, 1},
        {-100, 12, 64, 1}, {250, 12, 40, 5}, {250, 12, 38, 6}, {250, 12, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlockLineCount(c.MaxCmdLength, c.Overhead, c.LineLength), c.Lines)
            << c.MaxCmdLength << " " << c.Overhead << " " << c.LineLength;
}

TEST(PrintImageFunctions, BlocksEndAtTheLastRow)
{
    QImage image = Picture(20, 5);
    image.setPixel(0, 4, Black);
    struct Case {
        int FirstRow, BlockLines, Count;
        bool IsLast;
    };
    // Rows count from 1 here. Starting at row 4 of 5, a block of two is full and already the last;
    // starting at row 6 it is empty and still marked as last.
    const Case cases[] = {{1, 2, 2, false}, {3, 2, 2, false}, {4, 2, 2, true}, {5, 2, 1, true}, {1, 9, 5, true},
                          {6, 2, 0, true}};
    for (const Case& c : cases) {
        // All three outputs start with values that differ from the expected ones, so a call that
        // left one untouched would be noticed.
        QByteArray data("old");
        int count = -1;
        bool isLast = !c.IsLast;
        GetBlockData(image, 1, data, count, isLast, c.BlockLines, c.FirstRow);
        EXPECT_EQ(count, c.Count) << c.FirstRow;
        EXPECT_EQ(isLast, c.IsLast) << c.FirstRow;
        EXPECT_EQ(data.size(), 3 * std::max(c.Count, 0)) << c.FirstRow;
    }
    QByteArray data;
    int count = 0;
    bool isLast = false;
    GetBlockData(image, 0, data, count, isLast, 2, 4);
    // The black dot is in the fifth row, so it opens the second of the two three-byte lines.
    EXPECT_EQ(Bytes(data), (std::vector<int>{0, 0, 0, 1, 0, 0}));
}

} // namespace
