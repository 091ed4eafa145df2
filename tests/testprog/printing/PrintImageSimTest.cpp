// Both picture pages on the simulated register, as a new user goes through
// them: a picture opens, the filters turn it black and white, every loader
// fills the graphics memory and the print buttons print it; the file page
// loads the picture through the driver and prints it.

#include "testprog/printing/fmuPrintImage.h"
#include "testprog/printing/fmuPrintImage2.h"

#include "tests/testprog/printing/SimPageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>

#include <string>

namespace {

using kelvo::SimGraphicsMemory;

class PrintImageSimTest : public SimPageTest {
protected:
    const std::string& Extended(int line) const { return SimGraphicsMemory::Line(FMemory->Extended, line); }

    // 40 dots wide, 300 rows; row r has dot r % 40 black on a grey ground.
    QString WritePicture()
    {
        QImage image(40, 300, QImage::Format_RGB32);
        image.fill(qRgb(200, 200, 200));
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(y % 40, y, qRgb(0, 0, 0));
        const QString path = FConfig.filePath("picture.bmp");
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    static std::string Dot(int x)
    {
        std::string line(5, '\0');
        line[static_cast<size_t>(x / 8)] = static_cast<char>(1 << (x % 8));
        return line;
    }
};

TEST_F(PrintImageSimTest, PictureFiltersLoadersAndPrinting)
{
    TfmPrintImage& page = Create<TfmPrintImage>();
    FDialogs->AnswerFile(WritePicture());
    Click("btnOpenPicture");
    EXPECT_EQ(page.seFirstLineNumber->value(), 1);
    EXPECT_EQ(page.seLastLineNumber->value(), 300);

    Click("btnMonochrome1");
    Click("btnMonochrome2");
    EXPECT_EQ(page.Picture().format(), QImage::Format_Mono);
    // The grey ground turned white under the first filter; the dots stay black.
    EXPECT_EQ(GetLineData(page.Picture(), 5, 0, true), QByteArray::fromStdString(Dot(5)));

    Click("btnLoadImage");
    EXPECT_EQ(Extended(200).size(), 40u);
    EXPECT_TRUE(Extended(201).empty());
    Click("btnLoadLineDataEx");   // in blocks: the model loads blocks
    // The contrast filter whitened the last row.
    EXPECT_EQ(Extended(299).substr(0, 5), Dot(298 % 40));
    EXPECT_EQ(Extended(300), std::string(40, '\0'));
    Click("btnWideLoadLineData");
    page.cbGraphBufferType->setCurrentIndex(1);
    Click("btnLoadGraphics512");
    EXPECT_EQ(SimGraphicsMemory::Line(FMemory->Buffer512, 299), Dot(298 % 40));
    EXPECT_EQ(SimGraphicsMemory::Line(FMemory->Buffer512, 7), Dot(6));

    for (const char* button : {"btnDraw", "btnDrawEx", "btnPrintScale", "btnPrintGraphics512"})
        Click(button);
    EXPECT_EQ(FMemory->Printed.Items,
              (std::vector<std::string>{
                  "Графика, строки 1-300", "Графика, строки 1-300 (чековая лента, контрольная лента, ПД)",
                  "Графика, строки 1-300, масштаб 1x1 (чековая лента, контрольная лента, ПД)",
                  "Графика 512, строки 1-300, масштаб 1x1 (чековая лента, контрольная лента, ПД)"}));
    EXPECT_EQ(FStatus, QList<int>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(FReporter.Messages.isEmpty());
    EXPECT_TRUE(FDialogs->Transcript.filter("question").isEmpty());
}

TEST_F(PrintImageSimTest, FilePageLoadsThroughTheDriverAndPrints)
{
    TfmPrintImage2& page = Create<TfmPrintImage2>();
    FDialogs->AnswerFile(WritePicture());
    Click("btnOpen");
    page.chbCenterImage->setChecked(false);
    Click("btnLoad");
    EXPECT_EQ(page.seFirstLineNumber->value(), 1);
    EXPECT_EQ(page.seLastLineNumber->value(), 300);
    EXPECT_EQ(Extended(300), Dot(299 % 40));
    Click("btnDraw");
    Click("btnDrawEx");
    EXPECT_EQ(FMemory->Printed.Items.size(), 2u);
    EXPECT_EQ(FStatus, QList<int>({0, 0, 0}));

    // A file that is gone: the driver's error text is the status.
    page.edtFileName->setText(FConfig.filePath("gone.bmp"));
    Click("btnLoad");
    EXPECT_LT(FStatus.last(), 0);
    EXPECT_TRUE(Driver().ResultCodeDescription().contains("gone.bmp"));
    EXPECT_TRUE(FReporter.Messages.isEmpty());
}

} // namespace
