// The page "Изображение" on the scripted driver: opening a picture, the
// loaders with scripted answers to their question, and the print buttons.

#include "testprog/printing/fmuPrintImage.h"

#include "platform/vcl/Application.h"
#include "tests/support/PageFixture.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// The application exists before the first fixture installs its dialogs.
class ApplicationFirst : public ::testing::Environment {
public:
    // Global environments are set up once, before the first test and so before any fixture.
    void SetUp() override { TestApplication(); }
};
// The initializer registers the environment while the program's static objects are built, ahead of
// the test run. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const applicationFirst = ::testing::AddGlobalTestEnvironment(new ApplicationFirst);

// The model parameters the page reads: first graphics line, block loads,
// command length.
class PrintImageTest : public PageTest<TfmPrintImage> {
protected:
    void SetUp() override
    {
        // The base fixture comes first; the handler is then added to the script it provides.
        PageTest<TfmPrintImage>::SetUp();
        Script().OnCall("ReadModelParamValue", [this](ScriptedDriver& d) {
            // The map is searched at the time of the call, so a test may change or clear FParams
            // after SetUp. A number not in the map answers 87, which is how tests make a read
            // fail.
            const auto it = FParams.find(d.Int("ModelParamNumber"));
            if (it == FParams.end())
                return 87;
            d.Set("ModelParamValue", it->second);
            return 0;
        });
    }

    void SetParam(int number, com::OleVariant value) { FParams[number] = std::move(value); }

    // Writes the picture as a BMP file and opens it through the page's dialog.
    void Open(const QImage& picture)
    {
        // The counter gives each picture its own file, so one test can open several.
        const QString path = FFiles.filePath(QStringLiteral("picture%1.bmp").arg(++FFileCount));
        ASSERT_TRUE(picture.save(path, "BMP"));
        Dialogs().AnswerFile(path);
        Click("btnOpenPicture");
        // Opening reads a model parameter from the driver; dropping that record lets the tests
        // compare only what their own clicks send.
        Recorder().Clear();
    }

    static QImage Picture(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }

    // Only these members of the transcript.
    Lines Calls(std::vector<std::string> names) const
    {
        // Names selects puts and calls alike, so a property and a method can be listed together
        // and their order checked.
        TranscriptFilter filter;
        filter.Names = std::move(names);
        return Transcript(filter);
    }
    int CallCount(const char* method) const { return static_cast<int>(Calls({method}).size()); }

    QTemporaryDir FFiles;
    int FFileCount = 0;
    std::map<int, com::OleVariant> FParams{{27, int32_t{1}}, {51, false}, {53, int32_t{250}}};
};

TEST_F(PrintImageTest, Defaults)
{
    EXPECT_EQ(Page().seFirstLineNumber->value(), 1);
    EXPECT_EQ(Page().seLastLineNumber->value(), 200);
    EXPECT_EQ(Page().edtVertScale->minimum(), 1);
    EXPECT_EQ(Page().edtHorizScale->maximum(), 255);
    EXPECT_EQ(Text("cbGraphBufferType"), "Буфер расшир. графики");
    EXPECT_TRUE(Control<QProgressBar>("ProgressBar")->isHidden());
    EXPECT_TRUE(Control<QAbstractButton>("chbUseSlipDocument")->isChecked());
    EXPECT_FALSE(Control<QAbstractButton>("chkUseSlipCheck")->isChecked());
}

TEST_F(PrintImageTest, OpeningFillsTheSizeAndTheLineNumbers)
{
    SetParam(27, int32_t{5});
    const QString path = FFiles.filePath("a.bmp");
    ASSERT_TRUE(Picture(10, 300).save(path, "BMP"));
    Dialogs().AnswerFile(path);
    Click("btnOpenPicture");
    EXPECT_EQ(Text("lblImageSize"), "10x300");
    EXPECT_EQ(Page().seFirstLineNumber->value(), 5);
    // The last line follows from the first line and the height: 5 + 300 - 1 = 304.
    EXPECT_EQ(Page().seLastLineNumber->value(), 304);
    EXPECT_EQ(Page().Picture().size(), QSize(10, 300));
    EXPECT_FALSE(Control<QLabel>("Image")->pixmap().isNull());
    EXPECT_EQ(Dialogs().LastFileOptions.Filter, "Bitmaps (*.bmp)|*.bmp");
    EXPECT_TRUE(Dialogs().LastFileOptions.FileMustExist);
    EXPECT_EQ(Dialogs().LastFileOptions.InitialDir, PictureFolder());
    EXPECT_EQ(Transcript(), Lines({"put ModelParamNumber=27", "call ReadModelParamValue -> 0"}));
    EXPECT_TRUE(Errors().isEmpty());

    // A failed read leaves the line numbers as they were.
    FParams.clear();
    // With the parameters cleared the driver answers 87. The size label still follows the new
    // picture, the line range stays at the old values, and no error is shown.
    Open(Picture(4, 7));
    EXPECT_EQ(Text("lblImageSize"), "4x7");
    EXPECT_EQ(Page().seLastLineNumber->value(), 304);
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(PrintImageTest, AFileThatIsNoFitPictureKeepsThePreviousOne)
{
    Open(Picture(10, 20));
    const QString text = FFiles.filePath("text.bmp");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    // A header that promises more pixels than the page opens; no pixels follow.
    const QString huge = FFiles.filePath("huge.bmp");
    QFile big(huge);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // A 14-byte file header and a 40-byte picture header, with each field that is not set below
    // left at zero.
    QByteArray header(54, '\0');
    auto put32 = [&header](int at, quint32 v) {
        // BMP fields are little-endian, so the lowest byte goes first whatever the byte order of
        // the machine.
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    header[0] = 'B';
    header[1] = 'M';
    // The stated file size fits the stated picture, 5000 x 4000 dots at three bytes each behind
    // the 54 header bytes, although the file ends after the header.
    put32(2, 54 + 3 * 5000 * 4000);
    put32(10, 54);
    put32(14, 40);
    put32(18, 5000);
    put32(22, 4000);
    header[26] = 1;
    header[28] = 24;
    big.write(header);
    big.close();

    for (const QString& path : {text, huge, FFiles.filePath("missing.bmp")}) {
        Dialogs().AnswerFile(path);
        Click("btnOpenPicture");
    }
    // One error for each file, in the order of the loop, so the index tells which file it belongs
    // to.
    ASSERT_EQ(Errors().size(), 3);
    EXPECT_TRUE(Errors()[0].contains("не является рисунком BMP")) << Errors()[0].toStdString();
    // The message names the width and height although no pixels follow, so the size has to be
    // taken from the header.
    EXPECT_EQ(Errors()[1], QStringLiteral("Рисунок 5000x4000 слишком велик: не более %1 точек").arg(MaxPicturePixels));
    const QString missing = QStringLiteral("Файл \"%1\" не найден").arg(FFiles.filePath("missing.bmp"));
    EXPECT_EQ(Errors()[2].toStdString(), missing.toStdString());
    EXPECT_EQ(Page().Picture().size(), QSize(10, 20));
    EXPECT_EQ(Text("lblImageSize"), "10x20");
    // Open() cleared the record of the good picture, and the three refused files never get as far
    // as asking for the first graphics line.
    EXPECT_EQ(Transcript(), Lines{});
}

TEST_F(PrintImageTest, LoadersDoNothingWithoutAPicture)
{
    for (const char* button : {"btnMonochrome1", "btnMonochrome2", "btnLoadImage", "btnLoadLineDataEx",
                               "btnWideLoadLineData", "btnLoadGraphics512"})
        Click(button);
    EXPECT_EQ(Transcript(), Lines{});
    // No start notice either: with no picture the buttons return before the work is announced.
    EXPECT_TRUE(Notices().isEmpty());
}

TEST_F(PrintImageTest, RowsEachLoaderSends)
{
    Open(Picture(10, 300));
    Click("btnLoadImage");
    // This loader stops at 200 rows even though the picture has 300; the extended one below sends
    // them all.
    EXPECT_EQ(CallCount("LoadLineData"), 200);
    Recorder().Clear();
    Click("btnLoadLineDataEx");
    EXPECT_EQ(CallCount("LoadLineDataEx"), 300);
    Recorder().Clear();
    Click("btnWideLoadLineData");
    // The whole picture goes out in one call, 300 rows of 40 bytes, whatever its width.
    EXPECT_EQ(CallCount("WideLoadLineData"), 1);
    EXPECT_EQ(Script().Str("LineData").size(), 300u * 40u);   // one byte a character, all ASCII zeros here
    Recorder().Clear();
    // With no room in a command the loader falls back to one row a call, so the count equals the
    // height; at 250 bytes several of these short rows would share a call.
    SetParam(53, int32_t{0});
    Click("btnLoadGraphics512");
    EXPECT_EQ(CallCount("LoadGraphics512"), 300);
    EXPECT_TRUE(Control<QProgressBar>("ProgressBar")->isHidden());
    EXPECT_TRUE(Dialogs().Transcript.filter("question").isEmpty());
}

TEST_F(PrintImageTest, LineDataCarriesEveryByteValue)
{
    // Seven rows of 40 bytes, packed from dots that spell 0, 1, 2, ...
    QImage picture = Picture(320, 7);
    QByteArray expected;
    // Byte i belongs to row i / 40 and starts at dot 8 * (i % 40). Byte 41, for example, has bits
    // 0, 3 and 5 set and so blackens dots 8, 11 and 13 of row 1. The 280 bytes cover 0 to 255 and
    // then begin again.
    for (int i = 0; i < 7 * 40; ++i) {
        const int b = i % 256;
        expected.append(static_cast<char>(b));
        for (int bit = 0; bit < 8; ++bit)
            if (b & (1 << bit))
                picture.setPixel(8 * (i % 40) + bit, i / 40, qRgb(0, 0, 0));
    }
    Open(picture);
    Click("btnWideLoadLineData");
    // LineData is kept as text, so it is turned back into bytes before the comparison; values
    // above 127 have to survive that way there and back.
    EXPECT_EQ(rtl::QStringToAnsi(QString::fromStdString(Script().Str("LineData"))), expected);
    EXPECT_EQ(Calls({"LineNumber", "WideLoadLineData"}), Lines({"put LineNumber=1", "call WideLoadLineData -> 0"}));
}

TEST_F(PrintImageTest, YesResendsTheRowInTheFirstLoader)
{
    Open(Picture(10, 3));
    // Only the second call fails. Yes sends row 2 again, so three rows take four calls.
    Script().Results("LoadLineData", {0, 5, 0});
    Dialogs().AnswerQuestion(vcl::DialogButton::Yes);
    Click("btnLoadImage");
    EXPECT_EQ(Calls({"LineNumber", "LoadLineData"}),
              Lines({"put LineNumber=1", "call LoadLineData -> 0", "put LineNumber=2", "call LoadLineData -> 5",
                     "put LineNumber=2", "call LoadLineData -> 0", "put LineNumber=3", "call LoadLineData -> 0"}));
    const QStringList questions = Dialogs().Transcript.filter("question");
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("question: Error 5: ")) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].endsWith("\n\rContinue? -> Yes"));
    // A single caption, the application's title, matches the single question.
    EXPECT_EQ(Dialogs().Captions, QStringList({vcl::Application::Title()})) << Dialogs().Captions.join('|').toStdString();
}

TEST_F(PrintImageTest, NoStopsTheExtendedLoader)
{
    Open(Picture(10, 3));
    Script().Results("LoadLineDataEx", {0, 5});
    Dialogs().AnswerQuestion(vcl::DialogButton::No);
    SetValue("seFirstLineNumber", 10);
    Click("btnLoadLineDataEx");
    EXPECT_EQ(Calls({"LineNumber", "LoadLineDataEx"}),
              Lines({"put LineNumber=10", "call LoadLineDataEx -> 0", "put LineNumber=11",
                     "call LoadLineDataEx -> 5"}));
}

TEST_F(PrintImageTest, BlockLoaderGoesOnWithTheNextBlockAfterYes)
{
    Open(Picture(10, 5));
    SetParam(51, true);
    // (90 - 10) / 40 gives two lines, so five rows split into blocks of 2, 2 and 1.
    SetParam(53, int32_t{90});   // two lines a command
    // Set after the picture was opened, so the block loader must read the first line anew to start
    // at 3.
    SetParam(27, int32_t{3});
    Script().Results("LoadLineDataEx", {5});
    Dialogs().AnswerQuestion(vcl::DialogButton::Yes);
    std::vector<size_t> sizes;
    // The handler runs for the failed call as well, which is why three sizes are collected. The
    // scripted 5 still decides the first result.
    Script().OnCall("LoadLineDataEx", [&sizes](ScriptedDriver& d) {
        sizes.push_back(d.Str("LineData").size());
        return 0;
    });
    Click("btnLoadLineDataEx");
    EXPECT_EQ(Calls({"LineNumber", "LoadLineDataEx"}),
              Lines({"put LineNumber=3", "call LoadLineDataEx -> 5", "put LineNumber=5", "call LoadLineDataEx -> 0",
                     "put LineNumber=7", "call LoadLineDataEx -> 0"}));
    EXPECT_EQ(sizes, (std::vector<size_t>{80, 80, 40}));

    // A command length that leaves no room still sends one line a command.
    SetParam(53, int32_t{0});
    Recorder().Clear();
    Click("btnLoadLineDataEx");
    EXPECT_EQ(CallCount("LoadLineDataEx"), 5);
}

TEST_F(PrintImageTest, Loader512RepeatsTheLastBlockAfterYes)
{
    Open(Picture(300, 5));
    // 300 dots take 38 bytes a line, and 12 bytes of each command are not available for lines.
    SetParam(53, int32_t{12 + 2 * 38});   // two lines of 38 bytes a command
    SetValue("seFirstLineNumber", 100);
    Script().Results("LoadGraphics512", {0, 0, 5, 0});
    Dialogs().AnswerQuestion(vcl::DialogButton::Yes);
    Click("btnLoadGraphics512");
    // FirstLineNumber is where a block starts and LineNumber how many lines it holds. The last
    // block has only row 5 left, and after the failure it is sent again with the same two values.
    EXPECT_EQ(Calls({"FirstLineNumber", "LineNumber", "LoadGraphics512"}),
              Lines({"put FirstLineNumber=100", "put LineNumber=2", "call LoadGraphics512 -> 0",
                     "put FirstLineNumber=102", "put LineNumber=2", "call LoadGraphics512 -> 0",
                     "put FirstLineNumber=104", "put LineNumber=1", "call LoadGraphics512 -> 5",
                     "put FirstLineNumber=104", "put LineNumber=1", "call LoadGraphics512 -> 0"}));
    EXPECT_EQ(Calls({"LineLength"}).front(), "put LineLength=38");

    // No ends it at once.
    Recorder().Clear();
    Script().Results("LoadGraphics512", {5});
    Dialogs().AnswerQuestion(vcl::DialogButton::No);
    Click("btnLoadGraphics512");
    EXPECT_EQ(CallCount("LoadGraphics512"), 1);
}

TEST_F(PrintImageTest, FiltersTurnThePictureBlackAndWhite)
{
    QImage picture = Picture(6, 4);
    // Not pure black, so this dot would not print before the filter; it lies far below the mean of
    // the white picture and turns black.
    picture.setPixel(2, 2, qRgb(10, 10, 10));
    Open(picture);
    Click("btnMonochrome1");
    EXPECT_EQ(Page().Picture().format(), QImage::Format_Mono);
    EXPECT_EQ(Page().Picture().pixel(2, 2), 0xFF000000);
    Click("btnMonochrome2");
    EXPECT_EQ(Page().Picture().format(), QImage::Format_Mono);
    EXPECT_EQ(Transcript(), Lines{});
    // The opening, then each filter.
    EXPECT_EQ(Notices(), QStringList({"start", "stop", "start", "stop", "start", "stop"}));
}

TEST_F(PrintImageTest, PrintButtonsSetTheirProperties)
{
    SetValue("seFirstLineNumber", 3);
    SetValue("seLastLineNumber", 9);
    SetValue("edtVertScale", 2);
    SetValue("edtHorizScale", 4);
    SetChecked("chbUseJournalRibbon", false);
    SetChecked("chbDelayedPrint", true);
    Click("btnDraw");
    EXPECT_EQ(Transcript(), Lines({"put FirstLineNumber=3", "put LastLineNumber=9", "call Draw -> 0"}));
    // The three buttons below put these same settings in this order; the scaled ones add both
    // scales between them and the call.
    const Lines media = {"put UseReceiptRibbon=true", "put UseJournalRibbon=false", "put UseSlipDocument=true",
                         "put DelayedPrint=true", "put UseSlipCheck=false", "put FirstLineNumber=3",
                         "put LastLineNumber=9"};
    Recorder().Clear();
    Click("btnDrawEx");
    Lines expected = media;
    expected.push_back("call DrawEx -> 0");
    EXPECT_EQ(Transcript(), expected);
    for (const char* method : {"DrawScale", "PrintGraphics512"}) {
        // Without clearing, the transcript would still hold the puts and the call of the previous
        // button.
        Recorder().Clear();
        Click(std::string(method) == "DrawScale" ? "btnPrintScale" : "btnPrintGraphics512");
        expected = media;
        expected.insert(expected.end(), {"put VertScale=2", "put HorizScale=4", std::string("call ") + method + " -> 0"});
        EXPECT_EQ(Transcript(), expected) << method;
    }
}

} // namespace
