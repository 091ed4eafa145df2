// The text printing pages on the simulated register, as a new user goes
// through them: what is printed lands in the register's print buffer, which
// the buffer page reads back; the register's answers to the other commands.

#include "testprog/printing/fmuPrintBuffer.h"
#include "testprog/printing/fmuPrintTest.h"
#include "testprog/printing/fmuPrintText.h"

#include "foundation/untDriver.h"
#include "platform/kelvo/DriverClass.h"
#include "testprog/frame/LangUtils.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class PrintTextSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before a widget is created.
        TestApplication();
        FDialogs.emplace();
        FEnv.emplace("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData());
        // The port locks of this test alone.
        FRuntimeEnv.emplace("XDG_RUNTIME_DIR", FRuntime.path().toLocal8Bit().constData());
        ClearLanguageCache();
        // Comes after the environment is set, so the next driver object is made under this test's
        // directories.
        FreeDriver();
        kelvo::RegisterDriverClasses();
    }
    void TearDown() override
    {
        // Pages go first, while the driver they use still exists.
        FPages.clear();
        FreeDriver();
        ClearLanguageCache();
        FDialogs.reset();
        FRuntimeEnv.reset();
    }

    template <class T>
    T& Create()
    {
        // The page has no Qt parent, and FPages is its sole owner. The returned reference is good
        // until FPages is cleared, which some tests do in the middle of a loop.
        auto* page = vcl::CreateForm<T>(nullptr);
        FPages.emplace_back(page);
        page->show();
        return *page;
    }
    // The name must be that of a button on the page: findChild gives null for any other.
    static void Click(QWidget& page, const char* button) { page.findChild<QPushButton*>(button)->click(); }
    // The buffer line as the register keeps it (format 0).
    static QString Line(int number)
    {
        // Works on the shared driver and so overwrites its LineNumber, PrintBufferFormat and
        // StringForPrinting. A test that prints after calling this has to set its string again.
        TDriver& d = Driver();
        d.setLineNumber(number);
        d.setPrintBufferFormat(0);
        EXPECT_EQ(d.ReadPrintBufferLine(), 0);
        return d.StringForPrinting();
    }
    static int BufferLines()
    {
        // The count is a property that this call fills, so it has to be read afterwards.
        EXPECT_EQ(Driver().ReadPrintBufferLineNumber(), 0);
        return Driver().PrintBufferLineNumber();
    }

    // Members are destroyed in reverse order, so each ScopedEnv goes before the directory its
    // variable points to.
    QTemporaryDir FConfig;
    std::optional<ScopedEnv> FEnv;
    QTemporaryDir FRuntime;
    std::optional<ScopedEnv> FRuntimeEnv;
    RecordingReporter FReporter;
    std::optional<ScriptedDialogs> FDialogs;
    std::vector<std::unique_ptr<TPage>> FPages;
};

TEST_F(PrintTextSimTest, PrintedMemoShowsOnTheBufferPage)
{
    TfmPrintText& text = Create<TfmPrintText>();
    TfmPrintBuffer& buffer = Create<TfmPrintBuffer>();
    Click(buffer, "btnClearBuffer");
    text.Memo->setPlainText(QStringLiteral("первая\n  вторая  \nтретья"));
    Click(text, "btnPrint");
    // In this format the spaces around the second line are gone when it is read back.
    buffer.cbPrintBufferFormat->setCurrentIndex(1);
    Click(buffer, "btnReadBuffer");
    EXPECT_EQ(buffer.Memo->toPlainText(), "000: первая\n001: вторая\n002: третья");
    Click(buffer, "btnReadLineNumber");
    EXPECT_TRUE(buffer.Memo->toPlainText().startsWith("Количество строк в буфере печати : 3\n"))
        << buffer.Memo->toPlainText().toStdString();
    Click(buffer, "btnClearBuffer");
    Click(buffer, "btnReadBuffer");
    EXPECT_EQ(buffer.Memo->toPlainText(), "");
    EXPECT_TRUE(FReporter.Messages.isEmpty());
    EXPECT_EQ(Driver().ResultCode(), 0);
}

TEST_F(PrintTextSimTest, StringsFollowTheirFontsWidth)
{
    TDriver& d = Driver();
    ASSERT_EQ(d.ClearPrintBuffer(), 0);
    const QString long60 = QString(60, QChar(0x0436));
    d.setStringForPrinting(long60);
    d.setCarryStrings(false);
    ASSERT_EQ(d.PrintString(), 0);             // font 1: 48 a line, cut
    ASSERT_EQ(d.PrintStringWithWrap(), 0);     // wrapped: 48 and 12
    ASSERT_EQ(d.PrintWideString(), 0);         // double width: 24
    d.setFontType(2);
    ASSERT_EQ(d.PrintStringWithFont(), 0);     // 36
    // Four print calls make five lines, because wrapping splits the 60 letters into 48 and 12.
    ASSERT_EQ(BufferLines(), 5);
    EXPECT_EQ(Line(0), long60.left(48));
    EXPECT_EQ(Line(1), long60.left(48));
    EXPECT_EQ(Line(2), long60.left(12));
    EXPECT_EQ(Line(3), long60.left(24));
    EXPECT_EQ(Line(4), long60.left(36));
    d.setLineNumber(4);
    // Format 2 fills the line up to the full 48 characters: 36 letters and 12 spaces.
    d.setPrintBufferFormat(2);
    ASSERT_EQ(d.ReadPrintBufferLine(), 0);
    EXPECT_EQ(d.StringForPrinting(), long60.left(36) + QString(12, QLatin1Char(' ')));
    // The five lines are numbered 0 to 4, so 5 is the first number past the end.
    d.setLineNumber(5);
    EXPECT_EQ(d.ReadPrintBufferLine(), 87);
    d.setFontType(12);
    EXPECT_EQ(d.PrintStringWithFont(), 87);
}

TEST_F(PrintTextSimTest, DocumentPartsFeedCutAndAttributes)
{
    TDriver& d = Driver();
    ASSERT_EQ(d.ClearPrintBuffer(), 0);
    // Kept to compare against, so the test does not depend on where the register's numbering
    // starts.
    const int number = d.OpenDocumentNumber();
    d.setDocumentName(QStringLiteral("СЧЁТ"));
    d.setDocumentNumber(5);
    ASSERT_EQ(d.PrintDocumentTitle(), 0);
    EXPECT_EQ(d.OpenDocumentNumber(), number + 1);
    ASSERT_EQ(d.PrintTrailer(), 0);
    d.setFinishDocumentMode(0);
    ASSERT_EQ(d.FinishDocument(), 0);
    d.setStringQuantity(2);
    ASSERT_EQ(d.FeedDocument(), 0);
    d.setCutType(true);
    ASSERT_EQ(d.CutCheck(), 0);
    d.setAttributeNumber(3);
    d.setAttributeValue(QStringLiteral("знач"));
    ASSERT_EQ(d.PrintAttribute(), 0);
    d.setAttributeNumber(200);
    EXPECT_EQ(d.PrintAttribute(), 87);
    // The buffer is read in one go at the end, as Line changes driver properties. The feed of 2
    // shows as two empty lines and the cut leaves a line of its own, while the refused attribute
    // 200 leaves none.
    QStringList lines;
    for (int i = 0, n = BufferLines(); i < n; ++i)
        lines << Line(i);
    EXPECT_EQ(lines, QStringList({"СЧЁТ  № 5", "СПАСИБО ЗА ПОКУПКУ!", "ООО \"Симулятор\"", "Магазин № 1", "", "",
                                  "~~~~~~~~ неполная отрезка ~~~~~~~~", "3: знач"}));
}

TEST_F(PrintTextSimTest, NonfiscalDocumentAndTestRunChangeTheMode)
{
    TDriver& d = Driver();
    ASSERT_EQ(d.GetShortECRStatus(), 0);
    // The mode is compared with this one later, to show that closing the document and ending the
    // test run both bring it back.
    const int before = d.ECRMode();
    const int number = d.OpenDocumentNumber();
    ASSERT_EQ(d.OpenNonfiscalDocument(), 0);
    ASSERT_EQ(d.GetShortECRStatus(), 0);
    EXPECT_EQ(d.ECRMode(), 8);
    // Documents do not nest: a second open is refused, and so is a second close below. The
    // successful close moves the document number on by one.
    EXPECT_NE(d.OpenNonfiscalDocument(), 0);
    ASSERT_EQ(d.CloseNonFiscalDocument(), 0);
    EXPECT_EQ(d.OpenDocumentNumber(), number + 1);
    EXPECT_NE(d.CloseNonFiscalDocument(), 0);
    ASSERT_EQ(d.GetShortECRStatus(), 0);
    EXPECT_EQ(d.ECRMode(), before);

    d.setRunningPeriod(5);
    ASSERT_EQ(d.Test(), 0);
    ASSERT_EQ(d.GetShortECRStatus(), 0);
    EXPECT_EQ(d.ECRMode(), 10);
    // While the test run lasts the register refuses to print, until InterruptTest ends it.
    d.setStringForPrinting(QStringLiteral("x"));
    EXPECT_NE(d.PrintString(), 0);
    ASSERT_EQ(d.InterruptTest(), 0);
    ASSERT_EQ(d.GetShortECRStatus(), 0);
    EXPECT_EQ(d.ECRMode(), before);
    // A period of 0 minutes is over at once.
    d.setRunningPeriod(0);
    ASSERT_EQ(d.Test(), 0);
    ASSERT_EQ(d.GetShortECRStatus(), 0);
    EXPECT_EQ(d.ECRMode(), before);
    d.setRunningPeriod(100);
    EXPECT_EQ(d.Test(), 87);
}

TEST_F(PrintTextSimTest, BufferKeepsTheLastLines)
{
    TDriver& d = Driver();
    for (int i = 0; i < 1005; ++i) {
        d.setStringForPrinting(QString::number(i));
        ASSERT_EQ(d.PrintString(), 0);
    }
    ASSERT_EQ(d.ReadPrintBufferLineNumber(), 0);
    EXPECT_EQ(d.PrintBufferLineNumber(), 1000);
    EXPECT_GE(d.LineNumber(), 1005);
    EXPECT_EQ(Line(0), "5");
}

TEST_F(PrintTextSimTest, PageFreedDuringALoopEndsIt)
{
    // The memo loop: the page goes in the pump after the first line.
    TfmPrintText& text = Create<TfmPrintText>();
    text.Memo->setPlainText(QStringLiteral("1\n2\n3"));
    ASSERT_EQ(Driver().ClearPrintBuffer(), 0);
    // A timer of zero fires as soon as the loop lets events through, which is after the first
    // line. The page is then destroyed while its own click handler is still on the stack, so the
    // loop must end without touching the page again, and so must the test.
    QTimer::singleShot(0, [this] { FPages.clear(); });
    Click(text, "btnPrint");
    EXPECT_TRUE(FPages.empty());
    EXPECT_EQ(BufferLines(), 1);

    // The lock loop: the page goes in the pause after the first pass.
    TfmPrintTest& test = Create<TfmPrintTest>();
    // No stop is pressed here: the loss of the page is what ends the loop, and the pass before it
    // has already given the port back.
    test.SetWait([this](int) { FPages.clear(); });
    ASSERT_EQ(Driver().ClearPrintBuffer(), 0);
    Click(test, "btnStartPrintWithLock");
    EXPECT_TRUE(FPages.empty());
    // Eleven lines and the cut (the feed takes the line count earlier
    // actions left: none, so it feeds nothing); the port is free again.
    EXPECT_EQ(BufferLines(), 12);
    EXPECT_EQ(Driver().LockPort(), 0);
    EXPECT_EQ(Driver().UnlockPort(), 0);
    EXPECT_TRUE(FReporter.Messages.isEmpty());
}

TEST_F(PrintTextSimTest, LockLoopTakesTurnsWithAnotherProgram)
{
    TfmPrintTest& test = Create<TfmPrintTest>();
    std::vector<int> waits;
    // Returns without sleeping. The second pause presses stop, so both runs below make two passes.
    test.SetWait([&](int msec) {
        waits.push_back(msec);
        if (waits.size() == 2)
            Click(test, "btnStopPrintWithLock");
    });
    ASSERT_EQ(Driver().ClearPrintBuffer(), 0);
    // Another driver object, as another copy of the program, holds the port.
    TDriver other;
    // While the other driver holds the port, a pass prints nothing, waits 100 ms and is not
    // counted as an error.
    ASSERT_EQ(other.LockPort(), 0);
    Click(test, "btnStartPrintWithLock");
    EXPECT_EQ(waits, std::vector<int>({100, 100}));
    EXPECT_EQ(test.lblErrCount->text(), "0");
    EXPECT_EQ(BufferLines(), 0);

    // Its turn over, this copy prints.
    ASSERT_EQ(other.UnlockPort(), 0);
    waits.clear();
    Click(test, "btnStartPrintWithLock");
    EXPECT_EQ(waits, std::vector<int>({500, 500}));
    // Two passes of eleven lines and a cut each: 2 * 12 = 24.
    EXPECT_EQ(BufferLines(), 24);
    EXPECT_EQ(test.lblErrCount->text(), "0");
    // The other driver gets the port at once, which shows that the loop has released it.
    EXPECT_EQ(other.LockPort(), 0);
    EXPECT_TRUE(FReporter.Messages.isEmpty());
}

} // namespace
