// The five text printing pages on the scripted driver: what each button
// sends, the GUI-thread loops and their stop, the memo's text files.

#include "testprog/printing/fmuPrintAttribute.h"
#include "testprog/printing/fmuPrintBuffer.h"
#include "testprog/printing/fmuPrintHeader.h"
#include "testprog/printing/fmuPrintOperations.h"
#include "testprog/printing/fmuPrintText.h"

#include "platform/rtl/CodePage.h"
#include "tests/support/PageFixture.h"

#include <QFile>
#include <QPushButton>
#include <QTextCursor>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Most buttons here are one click for one driver call, and a single table covers them by comparing
// the full order of puts and calls. The loops run on the GUI thread, so nothing outside can
// interrupt them: the tests press stop or close the window from within a scripted driver call.
// Failed driver codes end a loop without an error message, while a file that cannot be loaded is
// reported. File dialogs are answered in advance, before the click that opens them.
const TranscriptFilter CallsOnly{.Gets = false, .Puts = false, .Calls = true, .Names = {}};

// Has no page of its own: each case creates the one it needs, and the helpers then work on that
// page.
class PrintTextButtonsTest : public PageFixture {};

TEST_F(PrintTextButtonsTest, ButtonsSendTheirPropertiesAndCall)
{
    struct Case {
        const char* Name;
        std::function<void()> Make;
        const char* Button;
        Lines Expected;
    };
    // The check boxes are sent first and in this order by the string buttons, whatever else
    // follows. Feeding paper sends its own shorter set.
    const Lines boxes = {"put UseReceiptRibbon=true", "put UseJournalRibbon=true", "put UseSlipDocument=true",
                         "put CarryStrings=false", "put DelayedPrint=false"};
    auto with = [](Lines head, const Lines& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Gives back a function, so the page is created when the case runs and not while the table is
    // built. The flag is captured by value because this call has returned by then.
    auto text = [this](bool slipCheck) {
        return [this, slipCheck] {
            CreatePage<TfmPrintText>();
            SetText("edtStringForPrinting", "Привет");
            SetValue("seFontType", 3);
            SetChecked("chkUseSlipCheck", slipCheck);
        };
    };
    // What a case does not set is the page's default, such as 15 lines to feed, the document name
    // or the ticked trailer box, so a changed default on a form shows up here. The font button,
    // like the wide one, sends no UseSlipCheck even with the box ticked.
    const std::vector<Case> cases = {
        {"string", text(true), "btnPrintString",
         with(boxes, {"put UseSlipCheck=true", "put StringForPrinting=Привет", "call PrintString -> 0"})},
        {"wide string leaves the slip check out", text(true), "btnPrintWideString",
         with(boxes, {"put StringForPrinting=Привет", "call PrintWideString -> 0"})},
        {"string in a font", text(true), "btnPrintStringWithFont",
         with(boxes, {"put StringForPrinting=Привет", "put FontType=3", "call PrintStringWithFont -> 0"})},
        {"string with wrap", text(false), "btnPrintStringWithWrap",
         with(boxes, {"put UseSlipCheck=false", "put StringForPrinting=Привет", "call PrintStringWithWrap -> 0"})},
        {"non-fiscal open", text(false), "btnOpenNonfiscalDocument", {"call OpenNonfiscalDocument -> 0"}},
        {"non-fiscal close", text(false), "btnCloseNonFiscalDocument", {"call CloseNonFiscalDocument -> 0"}},
        {"title", [this] { CreatePage<TfmPrintHeader>(); SetValue("seDocumentNumber", 12); }, "btnPrintDocumentTitle",
         {"put DocumentNumber=12", "put DocumentName=Заголовок документа", "call PrintDocumentTitle -> 0"}},
        {"cliche", [this] { CreatePage<TfmPrintHeader>(); }, "btnPrintCliche", {"call PrintCliche -> 0"}},
        {"trailer", [this] { CreatePage<TfmPrintHeader>(); }, "btnPrintTrailer", {"call PrintTrailer -> 0"}},
        {"end with trailer", [this] { CreatePage<TfmPrintHeader>(); }, "btnFinishDocument",
         {"put FinishDocumentMode=1", "call FinishDocument -> 0"}},
        {"end without trailer",
         [this] {
             CreatePage<TfmPrintHeader>();
             SetChecked("chkFinishDocumentMode", false);
         },
         "btnFinishDocument", {"put FinishDocumentMode=0", "call FinishDocument -> 0"}},
        {"attribute",
         [this] {
             CreatePage<TfmPrintAttribute>();
             SetValue("seAttributeNumber", 9);
             SetText("memAttribute", "a\nб");
         },
         "btnPrintAttribute", {"put AttributeNumber=9", "put AttributeValue=a\nб", "call PrintAttribute -> 0"}},
        {"feed",
         [this] {
             CreatePage<TfmPrintOperations>();
             SetChecked("chkUseSlipDocument", true);
             SetChecked("chbUseJournalRibbon", false);
         },
         "btnFeedDocument",
         {"put UseReceiptRibbon=true", "put UseJournalRibbon=false", "put UseSlipDocument=true", "put StringQuantity=15",
          "call FeedDocument -> 0"}},
        {"test run", [this] { CreatePage<TfmPrintOperations>(); SetValue("sePeriod", 3); }, "btnTest",
         {"put RunningPeriod=3", "call Test -> 0"}},
        {"test run stop", [this] { CreatePage<TfmPrintOperations>(); }, "btnInterruptTest", {"call InterruptTest -> 0"}},
        {"full cut", [this] { CreatePage<TfmPrintOperations>(); }, "btnCutCheck", {"put CutType=false", "call CutCheck -> 0"}},
        {"partial cut", [this] { CreatePage<TfmPrintOperations>(); Select("cbCutType", 1); }, "btnCutCheck",
         {"put CutType=true", "call CutCheck -> 0"}},
        {"continue", [this] { CreatePage<TfmPrintOperations>(); }, "btnContinuePrint", {"call ContinuePrint -> 0"}},
        {"journal print", [this] { CreatePage<TfmPrintOperations>(); }, "btnJournalOperation",
         {"put OperationType=0", "call JournalOperation -> 0"}},
        {"journal clear", [this] { CreatePage<TfmPrintOperations>(); Select("cbJrnOperationType", 1); },
         "btnJournalOperation", {"put OperationType=1", "call JournalOperation -> 0"}},
        {"clear buffer", [this] { CreatePage<TfmPrintBuffer>(); }, "btnClearBuffer", {"call ClearPrintBuffer -> 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Make();
        // Drops whatever was recorded while the page was made and filled, so the transcript holds
        // the click alone.
        Recorder().Clear();
        Click(c.Button);
        EXPECT_EQ(Transcript(), c.Expected);
        EXPECT_TRUE(Errors().isEmpty());
        // A stop button is on only while its loop runs.
        for (QPushButton* stop : PageWidget()->findChildren<QPushButton*>("btnStop"))
            EXPECT_FALSE(stop->isEnabled());
    }
}

class PrintHeaderTest : public PageTest<TfmPrintHeader> {};

TEST_F(PrintHeaderTest, TitleShowsTheRunningNumberOrClearsIt)
{
    Script().Set("OpenDocumentNumber", 1208);
    Click("btnPrintDocumentTitle");
    EXPECT_EQ(Text("edtOpenDocumentNumber"), "1208");
    // The driver still holds 1208 after this failure. The field is emptied all the same, so that
    // an old number is not taken for that of the failed title.
    Script().Results("PrintDocumentTitle", {0x73});
    Click("btnPrintDocumentTitle");
    EXPECT_EQ(Text("edtOpenDocumentNumber"), "");
    EXPECT_TRUE(Errors().isEmpty());
}

class PrintAttributeTest : public PageTest<TfmPrintAttribute> {};

TEST_F(PrintAttributeTest, AllAttributesAreSentDespiteFailures)
{
    // Numbers divisible by 3 fail, from 0 to 255, which is 86 of the 256 calls. Unlike the memo
    // and buffer loops, this one goes on after a failure.
    Script().OnCall("PrintAttribute", [](ScriptedDriver& d) { return d.Int("AttributeNumber") % 3 == 0 ? 87 : 0; });
    Click("btnPrintAttributes");
    EXPECT_EQ(Script().Calls("PrintAttribute"), 256);
    const Lines puts = Transcript({.Gets = false, .Puts = true, .Calls = false, .Names = {}});
    // Two puts for each attribute, the number before the value, so attribute n starts at index 2n
    // and 255 is at 510.
    ASSERT_EQ(puts.size(), 512u);
    EXPECT_EQ(puts[0], "put AttributeNumber=0");
    EXPECT_EQ(puts[1], "put AttributeValue= ");
    EXPECT_EQ(puts[510], "put AttributeNumber=255");
    EXPECT_TRUE(Errors().isEmpty());
}

class PrintTextTest : public PageTest<TfmPrintText> {
protected:
    // Writes the bytes exactly as given, so a test can make a file that is not valid UTF-8. The
    // file object closes on return, before the page opens the path; the directory goes with the
    // fixture.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = FFiles.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir FFiles;
};

TEST_F(PrintTextTest, Defaults)
{
    EXPECT_EQ(Memo().size(), 14);
    EXPECT_EQ(Text("lblStrCount"), "14");
    EXPECT_FALSE(Control<QPushButton>("btnStop")->isEnabled());
    EXPECT_FALSE(Control<QAbstractButton>("chbCarryStrings")->isChecked());
    EXPECT_EQ(Text("edtStringForPrinting"), "Строка для печати");
    // The line break at the end does not open a third line: the label counts lines of text, not
    // blocks of the editor.
    SetText("Memo", "a\nb\n");
    EXPECT_EQ(Text("lblStrCount"), "2");
    // The memo holds 4096 characters; a paste beyond them is cut where it went.
    SetText("Memo", QString(4000, QLatin1Char('a')) + "\nb");
    auto* memo = Control<QPlainTextEdit>("Memo");
    // The memo holds 4000 + 2 = 4002 characters, which leaves room for 94. Of the 200 pasted at
    // position 2, the last 106 are dropped, and the old text behind the cursor stays whole.
    // Cutting the end of the memo instead would lose the second line.
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(2);
    memo->setTextCursor(cursor);
    memo->insertPlainText(QString(200, QLatin1Char('x')));
    EXPECT_EQ(Text("Memo").size(), 4096);
    EXPECT_TRUE(Text("Memo").endsWith("a\nb"));
    EXPECT_EQ(Text("lblStrCount"), "2");
    // Text set as a whole is held to the same limit as a paste.
    SetText("Memo", QString(5000, QLatin1Char('z')));
    EXPECT_EQ(Text("Memo").size(), 4096);
}

TEST_F(PrintTextTest, MemoPrintsLineByLineInTheFont)
{
    SetText("Memo", "один\n\nтри");
    SetValue("seFontType", 2);
    Click("btnPrint");
    // The boxes and the font are put once, before the first line. The empty line in the middle is
    // sent as an empty string and not skipped, so the print keeps the memo's spacing.
    EXPECT_EQ(Transcript(), Lines({"put UseReceiptRibbon=true", "put UseJournalRibbon=true", "put UseSlipDocument=true",
                                   "put CarryStrings=false", "put DelayedPrint=false", "put FontType=2",
                                   "put StringForPrinting=один", "call PrintStringWithFont -> 0",
                                   "put StringForPrinting=", "call PrintStringWithFont -> 0",
                                   "put StringForPrinting=три", "call PrintStringWithFont -> 0"}));
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
    EXPECT_FALSE(Control<QPushButton>("btnStop")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>("btnPrint")->isEnabled());
}

TEST_F(PrintTextTest, AFailedLineEndsTheMemoQuietly)
{
    SetText("Memo", "1\n2\n3");
    // The second line fails, so the third is not sent.
    Script().Results("PrintStringWithFont", {0, 80});
    Click("btnPrint");
    EXPECT_EQ(Script().Calls("PrintStringWithFont"), 2);
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_FALSE(Control<QPushButton>("btnStop")->isEnabled());
}

TEST_F(PrintTextTest, EmptyMemoPrintsNothing)
{
    SetText("Memo", "");
    Click("btnPrint");
    // With no lines there is no call at all, yet the buttons must come back on as after a full
    // run.
    EXPECT_EQ(Transcript(CallsOnly), Lines{});
    EXPECT_TRUE(Control<QPushButton>("btnPrint")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>("btnPrintString")->isEnabled());
}

TEST_F(PrintTextTest, StopAndWindowCloseEndAfterTheLineInProgress)
{
    for (const bool closeWindow : {false, true}) {
        SCOPED_TRACE(closeWindow ? "window closed" : "stop button");
        SetText("Memo", "1\n2\n3\n4");
        Recorder().Clear();
        int lines = 0;
        // The hook runs in the middle of the second print call. That line is completed, and the
        // request is noticed before the third one is sent.
        Script().OnCall("PrintStringWithFont", [&](ScriptedDriver&) {
            if (++lines == 2) {
                EXPECT_TRUE(Control<QPushButton>("btnStop")->isEnabled());
                if (closeWindow)
                    PageWidget()->close();
                else
                    Click("btnStop");
            }
            return 0;
        });
        Click("btnPrint");
        EXPECT_EQ(lines, 2);
        EXPECT_FALSE(Control<QPushButton>("btnStop")->isEnabled());
        EXPECT_TRUE(Errors().isEmpty());
        // The close has hidden the window, so it is shown again.
        PageWidget()->show();
    }
}

TEST_F(PrintTextTest, FileRoundTripKeepsCyrillicAsUtf8)
{
    const QString text = QStringLiteral("Строка один\nЁлка, ёж\n");
    SetText("Memo", text);
    const QString path = FFiles.filePath("memo.txt");
    // Has to come before the click, since the dialog is answered as it opens. An answer serves for
    // one dialog, which is why opening the file below sets it again.
    Dialogs().AnswerFile(path);
    Click("btnSaveFile");
    EXPECT_TRUE(Dialogs().LastFileOptions.OverwritePrompt);
    EXPECT_EQ(Dialogs().LastFileOptions.Filter, "Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Comparing whole bytes also proves that no byte order mark is written and that line breaks
    // stay a single LF.
    EXPECT_EQ(file.readAll(), text.toUtf8());
    SetText("Memo", "");
    Dialogs().AnswerFile(path);
    Click("btnOpenFile");
    EXPECT_EQ(Text("Memo"), text);
    // Saving and loading are the page's own work and send nothing to the driver.
    EXPECT_EQ(Transcript(), Lines{});
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(PrintTextTest, FileNotUtf8IsReadAsCp1251)
{
    // In this code page the text starts with CF F0. CF opens a two-byte UTF-8 sequence, but F0
    // cannot continue one, so the bytes are not valid UTF-8 and the reader falls back to 1251.
    const std::string bytes = rtl::Utf8ToBytes(rtl::CodePage::Cp1251, "Привет, мир");
    Dialogs().AnswerFile(WriteFile("ansi.txt", QByteArray::fromStdString(bytes)));
    Click("btnOpenFile");
    EXPECT_EQ(Text("Memo"), "Привет, мир");
}

TEST_F(PrintTextTest, TooLongOrMissingFileIsRefusedAndTheMemoStays)
{
    SetText("Memo", "прежний текст");
    // One byte over the limit. A file is refused as a whole, where a paste is cut, so that a saved
    // memo does not silently lose the end of a loaded file.
    const QString tooLong = WriteFile("long.txt", QByteArray(4097, 'x'));
    const QString missing = FFiles.filePath("missing.txt");
    for (const QString& path : {tooLong, missing}) {
        Dialogs().AnswerFile(path);
        Click("btnOpenFile");
        EXPECT_EQ(Text("Memo"), "прежний текст");
    }
    // One error for each refused file, in the order they were opened, and each names its file.
    ASSERT_EQ(Errors().size(), 2);
    EXPECT_TRUE(Errors()[0].contains("long.txt")) << Errors()[0].toStdString();
    EXPECT_TRUE(Errors()[1].contains("missing.txt")) << Errors()[1].toStdString();
    // Exactly the memo's limit is taken.
    Dialogs().AnswerFile(WriteFile("full.txt", QByteArray(4096, 'y')));
    Click("btnOpenFile");
    EXPECT_EQ(Text("Memo").size(), 4096);
}

class PrintBufferTest : public PageTest<TfmPrintBuffer> {};

TEST_F(PrintBufferTest, CountAndOneLine)
{
    EXPECT_EQ(Text("cbPrintBufferFormat"), "Все символы");
    // The two figures differ: lines held in the buffer now, and lines printed in total.
    Script().Set("PrintBufferLineNumber", 12).Set("LineNumber", 340);
    Click("btnReadLineNumber");
    EXPECT_EQ(Memo(), QStringList({"Количество строк в буфере печати : 12", "Количество напечатаных строк : 340"}));
    Recorder().Clear();
    SetValue("seLineNumber", 7);
    Select("cbPrintBufferFormat", 1);
    Script().Set("StringForPrinting", "седьмая");
    Click("btnReadLine");
    EXPECT_EQ(Transcript(), Lines({"put LineNumber=7", "put PrintBufferFormat=1", "call ReadPrintBufferLine -> 0"}));
    // A new read replaces the memo's text, so the two count lines from before are gone.
    EXPECT_EQ(Memo(), QStringList({"седьмая"}));
}

TEST_F(PrintBufferTest, WholeBufferNumbersItsLines)
{
    Script().Set("PrintBufferLineNumber", 9);
    // Answering with the number that was asked for shows that the page counts from 0 and in order:
    // 9 lines are numbers 0 to 8, and the memo's prefix is the same number in three digits.
    Script().OnCall("ReadPrintBufferLine", [](ScriptedDriver& d) {
        d.Set("StringForPrinting", "строка " + std::to_string(d.Int("LineNumber")));
        return 0;
    });
    Click("btnReadBuffer");
    const QStringList memo = Memo();
    ASSERT_EQ(memo.size(), 9);
    EXPECT_EQ(memo[0], "000: строка 0");
    EXPECT_EQ(memo[7], "007: строка 7");
    EXPECT_FALSE(Control<QPushButton>("btnStop")->isEnabled());
}

TEST_F(PrintBufferTest, EmptyBufferAddsNothingAndStopEndsTheRead)
{
    SetText("Memo", "старое");
    Script().Set("PrintBufferLineNumber", 0);
    Click("btnReadBuffer");
    // The old text goes before the count is known to be 0, so an empty buffer leaves an empty
    // memo.
    EXPECT_EQ(Memo(), QStringList());
    EXPECT_EQ(Transcript(CallsOnly), Lines({"call ReadPrintBufferLineNumber -> 0"}));

    Script().Set("PrintBufferLineNumber", 50);
    Script().OnCall("ReadPrintBufferLine", [this](ScriptedDriver& d) {
        if (d.Int("LineNumber") == 2)
            Click("btnStop");
        return 0;
    });
    Click("btnReadBuffer");
    EXPECT_EQ(Memo().size(), 3);
    // A failed read ends it quietly; the lines read stay.
    Script().OnCall("ReadPrintBufferLine", [](ScriptedDriver&) { return 0; });
    Script().Results("ReadPrintBufferLine", {0, 0, 0, 0, 87});
    Click("btnReadBuffer");
    EXPECT_EQ(Memo().size(), 4);
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace
