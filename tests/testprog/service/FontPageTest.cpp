/*
 * Checks the font page by clicking its buttons against a scripted driver and comparing the memo
 * lines and the recorded driver traffic. Metrics, font lists and load results replace the memo
 * text, while the test print goes to the driver as one string per table row. Script values stay
 * set between clicks, so later steps of a test build on earlier ones.
 */
#include "testprog/service/fmuFont.h"
#include "tests/testprog/service/RussianPageTest.h"

#include <QCoreApplication>
#include <QDir>

namespace {

class FontTest : public RussianPageTest<TfmFont> {};

TEST_F(FontTest, MetricLinesArePaddedByCharacters)
{
    EXPECT_EQ(TfmFont::MetricLine("Номер шрифта", 3), " Номер шрифта            : 3");
    // A leading space, the label padded to 24, a colon with a space, and one digit: 28 characters.
    // Cyrillic letters count once each, though they take two bytes in UTF-8.
    EXPECT_EQ(TfmFont::MetricLine("Номер шрифта", 3).size(), 1 + 24 + 2 + 1);
}

TEST_F(FontTest, NoCharsPerLineWithoutACharWidth)
{
    // The characters per line are PrintWidth divided by CharWidth, so a zero width drops that line
    // instead of dividing by zero. With 12 the result is 576 / 12 = 48, and the memo grows from
    // five lines to six.
    Script().Set("PrintWidth", 576).Set("CharWidth", 0).Set("CharHeight", 24).Set("FontCount", 7);
    SetValue("seFontType", 2);
    Click("btnFontParams");
    EXPECT_EQ(Transcript(), Lines({"put FontType=2", "call GetFontMetrics -> 0"}));
    const QStringList memo = Memo();
    ASSERT_EQ(memo.size(), 5);
    EXPECT_EQ(memo[0], "");
    EXPECT_TRUE(memo[4].startsWith(" Количество шрифтов"));
    Script().Set("CharWidth", 12);
    Click("btnFontParams");
    ASSERT_EQ(Memo().size(), 6);
    EXPECT_EQ(Memo()[5], " Символов в строке       : 48");
}

TEST_F(FontTest, AllFontsStopAtTheFirstFailure)
{
    Script().Set("FontCount", 0);
    Click("btnAllFontParams");
    EXPECT_EQ(Memo(), QStringList({"", " Количество шрифтов      : 0"}));
    Script().Set("FontCount", 3).Set("PrintWidth", 576).Set("CharWidth", 12).Set("CharHeight", 24);
    // The first result answers the query for the font count, the next two belong to fonts 1 and 2,
    // and font 3 fails with 5. The memo keeps two heading lines and two groups of six, each
    // starting with a separator.
    Script().Results("GetFontMetrics", {0, 0, 0, 5});
    Click("btnAllFontParams");
    const QStringList memo = Memo();
    ASSERT_EQ(memo.size(), 2 + 2 * 6);
    EXPECT_EQ(memo[2], " " + QString(33, QLatin1Char('-')));
    EXPECT_EQ(memo[3], " Номер шрифта            : 1");
    EXPECT_EQ(memo[9], " Номер шрифта            : 2");
}

TEST_F(FontTest, TestPrintIsACharacterTable)
{
    SetValue("seFontType", 2);
    Click("btnTestPrint");
    const Lines calls = Transcript();
    // One font put, a title, sixteen rows and the final feed; title and rows take a put and a call
    // each. Row r therefore has its put at index 3 + 2r, which gives 33 for the row 0xf0.
    ASSERT_EQ(calls.size(), 1 + 2 + 16 * 2 + 2);
    EXPECT_EQ(calls[1], "put StringForPrinting=Шрифт 2");
    // The first row covers control codes, which are printed as blanks to keep the columns aligned.
    EXPECT_EQ(calls[3], "put StringForPrinting=0x00                 ");
    EXPECT_EQ(calls[33], "put StringForPrinting=0xf0 " + TfmFont::CodePageChars(0xF0, 16).toStdString());
    EXPECT_EQ(TfmFont::CodePageChars(0xC0, 4), "АБВГ");
    EXPECT_EQ(calls[calls.size() - 2], "put StringQuantity=15");
    EXPECT_EQ(calls.back(), "call FeedDocument -> 0");
}

TEST_F(FontTest, LoadShowsTheOutcome)
{
    Dialogs().AnswerFile("/tmp/user.spf");
    Click("btnLoadFont");
    EXPECT_EQ(Memo(), QStringList({"Шрифт загружен"}));
    EXPECT_EQ(Transcript(), Lines({"put FileName=/tmp/user.spf", "call LoadFont -> 0"}));
    Script().Results("LoadFont", {87});
    Click("btnLoadSmallFont");
    EXPECT_EQ(Memo(), QStringList({"Ошибка загрузки шрифта"}));
    EXPECT_EQ(TfmFont::SmallFontFileName(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../Fonts/font_9.spf"));
    // Emptied so that the last check sees just the cancelled dialog, which must cause no driver
    // traffic.
    Recorder().Clear();
    Dialogs().CancelFile();
    Click("btnLoadFont");
    EXPECT_EQ(Transcript(), Lines());
}

TEST_F(FontTest, HashAndReset)
{
    Script().Set("FontHashHex", "ABCD");
    Click("btnReadFontHash");
    EXPECT_EQ(Memo(), QStringList({"ABCD"}));
    Click("btnResetFont");
    EXPECT_EQ(Transcript(), Lines({"call ReadFontHash -> 0", "call ResetFont -> 0"}));
}

} // namespace
