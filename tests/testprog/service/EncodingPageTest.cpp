/*
 * Tests the encoding page in two layers: the functions that build character tables and convert
 * text to bytes and back, and the page that loads, saves and prints its memo through them. File
 * dialogs are answered in advance with AnswerFile, so each answer has to be set before the click
 * that opens the dialog. Printing runs on the scripted driver, whose call count shows how many
 * lines went out.
 */
#include "testprog/service/EncodedTextFile.h"
#include "testprog/service/fmuTestEncoding.h"
#include "tests/testprog/service/RussianPageTest.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class EncodingTest : public PageTest<TfmTestEncoding> {};

TEST_F(EncodingTest, Tables)
{
    const QStringList codePage = TfmTestEncoding::CodePageLines();
    // Sixteen rows of 16 codes cover all 256. Control codes show as spaces, so the first row is
    // blank after its prefix.
    ASSERT_EQ(codePage.size(), 16);
    EXPECT_EQ(codePage[0], "0x00 " + QString(16, QLatin1Char(' ')));
    const QStringList armenian = TfmTestEncoding::ArmenianLines();
    // Twelve rows of 8 characters cover U+0530 to U+058F, so the last row starts at 0x0530 + 11 *
    // 8 = 0x0588.
    ASSERT_EQ(armenian.size(), 12);
    EXPECT_TRUE(armenian[11].startsWith("0x0588: "));
    EXPECT_EQ(armenian[11].mid(8), QString::fromUtf16(u"\u0588\u0589\u058A\u058B\u058C\u058D\u058E\u058F"));
    const QStringList reg = TfmTestEncoding::RegisterCodePageLines();
    // Thirty-two rows of 8 codes also make 256, so row 1 starts at code 8. Codes are written here
    // as numeric references.
    ASSERT_EQ(reg.size(), 32);
    EXPECT_EQ(reg[1], "0x08 &#8;&#9;&#10;&#11;&#12;&#13;&#14;&#15;");
    Click("btnArmenian");
    EXPECT_EQ(Text("lblStrCount"), "12");
}

TEST_F(EncodingTest, CodecRoundTrips)
{
    // A text that starts with U+FEFF keeps it: only the file's own mark goes.
    for (const QString& text : {QString::fromUtf16(u"Привет\nԱբ"), QString::fromUtf16(u"\uFEFFА\uFEFF")})
        for (TTextEncoding e : {TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE}) {
            // For the second text the bytes begin with two marks, the file's own and the first
            // character of the text. Decoding has to drop exactly one, and the mark at the end
            // must stay as well.
            const QByteArray data = EncodeText(text, e);
            const TEncodedText back = DecodeText(data);
            EXPECT_EQ(back.Text, text);
            EXPECT_EQ(back.Encoding, e);
        }
    const QByteArray ansi = EncodeText("Привет\nB", TTextEncoding::Ansi);
    // ANSI means Windows-1251 here and carries no mark. The line feed becomes CR LF in the bytes
    // and turns back into a single line feed when decoded.
    EXPECT_EQ(ansi, QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2\r\nB"));
    EXPECT_EQ(DecodeText(ansi).Text, "Привет\nB");
    // After the UTF-8 mark comes FF, which is never valid in UTF-8, so it decodes to one
    // replacement character.
    EXPECT_EQ(DecodeText(QByteArray("\xEF\xBB\xBF\xFF", 4)).Text, QString(QChar(0xFFFD)));
}

TEST_F(EncodingTest, ArmenianSavedWithNothingLoadedReadsBackWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    // No file was loaded, so there is no encoding to reuse. The page has to pick one that can hold
    // Armenian, which Windows-1251 cannot.
    Click("btnArmenian");
    const QString shown = Text("Memo");
    Dialogs().AnswerFile(path);
    Click("btnSave");
    // Overwriting the memo makes sure that the text compared below really comes from the file.
    SetText("Memo", "x");
    Dialogs().AnswerFile(path);
    Click("btnLoad");
    EXPECT_EQ(Text("Memo"), shown);
}

TEST_F(EncodingTest, Utf16FileSavedBackUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("u.txt");
    const QByteArray data = EncodeText("Строка 1\nLine 2", TTextEncoding::Utf16BE);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    Dialogs().AnswerFile(path);
    Click("btnLoad");
    Dialogs().AnswerFile(path);
    // The save has to reuse the byte order found while loading, since the bytes are compared with
    // the original, mark and line ends included.
    Click("btnSave");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), data);
}

TEST_F(EncodingTest, OverBoundFileKeepsTheMemo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused. The memo keeps its text
        // and one error is shown.
        f.write(QByteArray(MaxEncodedTextFileSize + 1, 'a'));
    }
    SetText("Memo", "kept");
    Dialogs().AnswerFile(path);
    Click("btnLoad");
    EXPECT_EQ(Text("Memo"), "kept");
    EXPECT_EQ(Errors().size(), 1);
}

TEST_F(EncodingTest, PrintStoppedAfterTenLines)
{
    QStringList lines;
    for (int i = 1; i <= 100; ++i)
        lines.append(QString::number(i));
    SetText("Memo", lines.join('\n'));
    // Stop is clicked from inside the tenth print call, as a user would do in the middle of
    // printing. That line is finished and the eleventh is never sent.
    Script().OnCall("PrintStringWithFont", [this](ScriptedDriver& d) {
        if (d.Str("StringForPrinting") == "10")
            Click("btnStop");
        return 0;
    });
    Click("btnPrint");
    EXPECT_EQ(Script().Calls("PrintStringWithFont"), 10);
    EXPECT_FALSE(Control<QPushButton>("btnStop")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>("btnPrint")->isEnabled());
    const Lines calls = Transcript();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "put FontType=1");
    EXPECT_EQ(calls[4], "put UseSlipCheck=false");
    Recorder().Clear();
    SetText("Memo", "");
    Click("btnPrint");
    // The call count runs on through Recorder().Clear(), so a count still at 10 means that the
    // empty memo printed nothing.
    EXPECT_EQ(Script().Calls("PrintStringWithFont"), 10);
}

} // namespace
