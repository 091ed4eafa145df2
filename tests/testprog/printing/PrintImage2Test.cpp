// The page "Изображение из файла" on the scripted driver.

#include "testprog/printing/fmuPrintImage2.h"

#include "testprog/printing/fmuPrintImage.h"
#include "tests/support/PageFixture.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drives the page that lets the driver load a picture file itself. Opening only shows the picture
// and takes over its name, loading passes the name to the driver and reads back the range of lines
// it filled, and the print buttons send that range. The tests set controls, click, and compare the
// recorded puts and calls, the dialog options and the start and stop notices. Each test gets its
// own temporary folder, which is deleted together with the fixture.
class PrintImage2Test : public PageTest<TfmPrintImage2> {
protected:
    QTemporaryDir FFiles;
};

TEST_F(PrintImage2Test, Defaults)
{
    EXPECT_TRUE(Control<QAbstractButton>("chbCenterImage")->isChecked());
    EXPECT_FALSE(Control<QAbstractButton>("chbShowProgress")->isChecked());
    EXPECT_EQ(Page().seFirstLineNumber->value(), 1);
    EXPECT_EQ(Page().seLastLineNumber->value(), 200);
    EXPECT_EQ(Page().edtFileName->maxLength(), 4096);
    EXPECT_TRUE(Control<QAbstractButton>("chbUseReceiptRibbon")->isChecked());
}

TEST_F(PrintImage2Test, OpenShowsThePictureAndItsNameWithoutTheDriver)
{
    const QString path = FFiles.filePath("a.bmp");
    QImage picture(8, 5, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(path, "BMP"));
    // The name already in the field must reach the dialog as its starting file name, while the
    // folder still comes from PictureFolder().
    SetText("edtFileName", "/old/name.bmp");
    Dialogs().AnswerFile(path);
    Click("btnOpen");
    EXPECT_EQ(Dialogs().LastFileOptions.FileName, "/old/name.bmp");
    EXPECT_EQ(Dialogs().LastFileOptions.InitialDir, PictureFolder());
    EXPECT_EQ(Text("edtFileName"), path);
    EXPECT_EQ(Control<QLabel>("Image")->pixmap().size(), QSize(8, 5));
    EXPECT_EQ(Transcript(), Lines{});
    EXPECT_TRUE(Notices().isEmpty());

    // A file that is no picture leaves page and name as they were.
    const QString text = FFiles.filePath("b.bmp");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text");
    file.close();
    Dialogs().AnswerFile(text);
    Click("btnOpen");
    // The refused file gives exactly one error, and the checks below still find the first picture
    // and its path.
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_EQ(Text("edtFileName"), path);
    EXPECT_EQ(Control<QLabel>("Image")->pixmap().size(), QSize(8, 5));
}

TEST_F(PrintImage2Test, LoadHandsTheFileToTheDriverAndShowsItsLines)
{
    SetText("edtFileName", "/tmp/логотип.bmp");
    SetChecked("chbShowProgress", true);
    // The handler plays the driver's part and fills in the line range during the call; these
    // values do not show up as puts in the transcript.
    Script().OnCall("LoadImage", [](ScriptedDriver& d) {
        d.Set("FirstLineNumber", 3).Set("LastLineNumber", 42);
        return 0;
    });
    Click("btnLoad");
    EXPECT_EQ(Transcript(), Lines({"put LineNumber=1", "put ShowProgress=true", "put CenterImage=true",
                                   "put FileName=/tmp/логотип.bmp", "call LoadImage -> 0"}));
    // The page has to read the range after LoadImage returns, so 1 and 200 give way to 3 and 42.
    EXPECT_EQ(Page().seFirstLineNumber->value(), 3);
    EXPECT_EQ(Page().seLastLineNumber->value(), 42);
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
}

TEST_F(PrintImage2Test, PrintButtons)
{
    SetValue("seFirstLineNumber", 2);
    SetValue("seLastLineNumber", 8);
    SetChecked("chbUseSlipDocument", false);
    SetChecked("chkUseSlipCheck", true);
    Click("btnDraw");
    // Draw sends only the range, while DrawEx below puts the ribbon, slip and delay settings
    // before it.
    EXPECT_EQ(Transcript(), Lines({"put FirstLineNumber=2", "put LastLineNumber=8", "call Draw -> 0"}));
    Recorder().Clear();
    Click("btnDrawEx");
    EXPECT_EQ(Transcript(), Lines({"put UseReceiptRibbon=true", "put UseJournalRibbon=true", "put UseSlipDocument=false",
                                   "put DelayedPrint=false", "put UseSlipCheck=true", "put FirstLineNumber=2",
                                   "put LastLineNumber=8", "call DrawEx -> 0"}));
}

} // namespace
