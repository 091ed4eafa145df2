// The page "Тесты" on the scripted driver with a fake clock and pause: the
// lock loop's passes, errors and figures, the speed test and the font test.

#include "testprog/printing/fmuPrintTest.h"

#include "tests/support/PageFixture.h"

#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The lock loop and the speed test run inside Click, so a test has to arrange the end of the loop
// before it presses start: from the pause, from the clock or through the stop-on-error box. The
// fixture replaces both clock and pause, which makes elapsed time, and every figure computed from
// it, exact. Driver calls are then compared through this filter, which leaves property traffic
// out, and the labels are checked against the fake time.
const TranscriptFilter CallsOnly{.Gets = false, .Puts = false, .Calls = true, .Names = {}};

class PrintTestPageTest : public PageTest<TfmPrintTest> {
protected:
    void SetUp() override
    {
        PageTest<TfmPrintTest>::SetUp();
        Page().SetClock([this] { return FTicks; });
        // The fake pause returns at once. It notes its length and moves the clock on by as much
        // before it calls OnWait, so a hook finds the time already passed and gets the number of
        // the pause, counted from 1.
        Page().SetWait([this](int msec) {
            FWaits.push_back(msec);
            FTicks += static_cast<uint32_t>(msec);
            if (OnWait)
                OnWait(static_cast<int>(FWaits.size()));
        });
    }

    // Stops the lock loop at the given pause.
    void StopAtWait(int number)
    {
        // The click happens inside the pause, on the loop's own stack: it asks for the stop, and
        // the loop ends after control has gone back to it. A number that is not reached would
        // leave the loop running.
        OnWait = [this, number](int n) {
            if (n == number)
                Click("btnStopPrintWithLock");
        };
    }

    static Lines Pass(int printed, int failedLine = 0)
    {
        Lines calls = {"call LockPort -> 0"};
        for (int i = 0; i <= printed; ++i) {
            calls.push_back(i == failedLine && failedLine != 0 ? "call PrintString -> 80" : "call PrintString -> 0");
            calls.push_back("call WaitForPrinting -> 0");
        }
        calls.insert(calls.end(), {"call FeedDocument -> 0", "call CutCheck -> 0", "call UnlockPort -> 0"});
        return calls;
    }

    uint32_t FTicks = 1000;
    std::vector<int> FWaits;
    std::function<void(int)> OnWait;
};

TEST_F(PrintTestPageTest, OnePassPrintsElevenLinesWithTheProcessId)
{
    StopAtWait(1);
    Click("btnStartPrintWithLock");
    Lines expected = Pass(10);
    expected.push_back("call Disconnect -> 0");
    EXPECT_EQ(Transcript(CallsOnly), expected);
    const Lines strings = Transcript({.Gets = false, .Puts = true, .Calls = false, .Names = {"StringForPrinting"}});
    ASSERT_EQ(strings.size(), 11u);
    EXPECT_EQ(strings[0], "put StringForPrinting=" + std::string(31, '-'));
    EXPECT_EQ(strings[4],
              "put StringForPrinting=4: Строка для печати(ID:" + std::to_string(QCoreApplication::applicationPid()) + ")");
    // The single pause moves the clock from 1000 to 1500. With one pass that makes 500 / 1 = 500
    // ms a command and 500 / 1000 = 0 whole seconds.
    EXPECT_EQ(FWaits, std::vector<int>({500}));
    EXPECT_EQ(Text("lblRepCount"), "1");
    EXPECT_EQ(Text("lblErrCount"), "0");
    EXPECT_EQ(Text("lblTimeLeft"), "0");
    EXPECT_EQ(Text("lblCommandTime"), "500");
    EXPECT_TRUE(Control<QPushButton>("btnStartPrintWithLock")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>("btnStopPrintWithLock")->isEnabled());
    // Not on the action road.
    EXPECT_TRUE(Notices().isEmpty());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(PrintTestPageTest, LockResultsCountPassesAndErrors)
{
    struct Case {
        const char* Name;
        std::function<void(ScriptedDriver&)> Script;
        const char* Errors;
        std::vector<int> Waits;
        Lines Calls;
    };
    // Code 75 brings a short pause of 100 ms; the scripted results are then used up, the next lock
    // succeeds and its pass ends with the usual 500. A code of -1 and an exception both count as
    // errors and take no pause, so their lists of waits are empty.
    const std::vector<Case> cases = {
        {"taken elsewhere: a pass, no error", [](ScriptedDriver& d) { d.Results("LockPort", {75}); }, "0",
         {100, 500}, {}},
        {"no connection: an error, nothing printed", [](ScriptedDriver& d) { d.Results("LockPort", {-1, -1}); }, "2",
         {}, {"call LockPort -> -1", "call LockPort -> -1", "call Disconnect -> 0"}},
        {"an exception: an error, nothing printed", [](ScriptedDriver& d) { d.FailCall("LockPort"); }, "2", {},
         {"call LockPort !! Ошибка вызова метода", "call LockPort !! Ошибка вызова метода", "call Disconnect -> 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A single FailCall makes both locks of its case fail, so it is not used up by a call and
        // has to be removed before another case.
        Script().ClearFailures();
        c.Script(Script());
        FWaits.clear();
        Recorder().Clear();
        // The clock is read at the start and after each pass: two passes.
        int reads = 0;
        // The stop hangs on the clock because failed locks do not pause, and a hook on the pause
        // would not run for them. The third reading comes after the second pass. The readings go
        // up by 1, so the elapsed time is not zero and the labels are updated.
        Page().SetClock([&] {
            if (++reads == 3)
                Click("btnStopPrintWithLock");
            return static_cast<uint32_t>(reads);
        });
        Click("btnStartPrintWithLock");
        EXPECT_EQ(Text("lblRepCount"), "2");
        EXPECT_EQ(Text("lblErrCount"), c.Errors);
        EXPECT_EQ(FWaits, c.Waits);
        // An empty list means that the case checks the waits and the last call alone.
        if (!c.Calls.empty()) {
            EXPECT_EQ(Transcript(CallsOnly), c.Calls);
        }
        EXPECT_EQ(Transcript(CallsOnly).back(), "call Disconnect -> 0");
        EXPECT_TRUE(Errors().isEmpty());
    }
}

TEST_F(PrintTestPageTest, StopOnErrorEndsAtANegativeLockCode)
{
    // The first pass locks and prints, the second gets -1 and ends the loop. The failed pass
    // counts as a pass too, which gives 1 error in 2, or 50.00 percent.
    Script().Results("LockPort", {0, -1});
    FTicks = 0;
    SetChecked("chbStopOnError", true);
    Click("btnStartPrintWithLock");
    EXPECT_EQ(Script().Calls("LockPort"), 2);
    EXPECT_EQ(Text("lblRepCount"), "2");
    EXPECT_EQ(Text("lblErrCount"), "1");
    EXPECT_EQ(Text("lblErrRate"), "50.00");
    EXPECT_EQ(Transcript(CallsOnly).back(), "call Disconnect -> 0");
}

TEST_F(PrintTestPageTest, ErrorOnLineFourStillFeedsCutsAndCountsOne)
{
    Script().Results("PrintString", {0, 0, 0, 0, 80});
    SetChecked("chbStopOnError", true);
    Click("btnStartPrintWithLock");
    Lines expected = Pass(4, 4);
    expected.push_back("call Disconnect -> 0");
    EXPECT_EQ(Transcript(CallsOnly), expected);
    EXPECT_EQ(Text("lblErrCount"), "1");
    EXPECT_EQ(Text("lblRepCount"), "1");
}

TEST_F(PrintTestPageTest, NoElapsedTimeLeavesTheFigures)
{
    // This pause leaves FTicks alone, so the elapsed time is 0. The speed is a division by that
    // time, and the page then keeps its old labels: a pass was made, yet the count still shows 0.
    Page().SetWait([this](int) { Click("btnStopPrintWithLock"); });
    Click("btnStartPrintWithLock");
    EXPECT_EQ(Text("lblRepCount"), "0");
    EXPECT_EQ(Text("lblTxSpeed"), "0");
}

TEST_F(PrintTestPageTest, ClosingTheWindowEndsTheLoopAfterThePass)
{
    // Closing the window in the pause acts as the stop button does: no second lock is tried, and
    // the driver is still disconnected.
    Page().SetWait([this](int) { PageWidget()->close(); });
    Click("btnStartPrintWithLock");
    EXPECT_EQ(Script().Calls("LockPort"), 1);
    EXPECT_EQ(Transcript(CallsOnly).back(), "call Disconnect -> 0");
}

TEST_F(PrintTestPageTest, ActionsDuringTheLockLoopLeaveItsButtons)
{
    Script().Set("FontCount", 1);
    // The flags start as the opposite of what is expected, so the test also fails if the hook does
    // not run.
    bool startEnabled = true;
    bool stopEnabled = false;
    bool speedStopEnabled = true;
    OnWait = [&](int n) {
        if (n != 1)
            return;
        // This action starts and finishes inside the pause. Its own switching of buttons must not
        // enable the start button again, or the stop button of the speed test, while the lock loop
        // is still running.
        Click("btnFonts");
        startEnabled = Control<QPushButton>("btnStartPrintWithLock")->isEnabled();
        stopEnabled = Control<QPushButton>("btnStopPrintWithLock")->isEnabled();
        speedStopEnabled = Control<QPushButton>("btnStopSpeedPrintTest")->isEnabled();
        Click("btnStopPrintWithLock");
    };
    Click("btnStartPrintWithLock");
    EXPECT_FALSE(startEnabled);
    EXPECT_TRUE(stopEnabled);
    EXPECT_FALSE(speedStopEnabled);
    EXPECT_TRUE(Control<QPushButton>("btnStartPrintWithLock")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>("btnStopPrintWithLock")->isEnabled());
    EXPECT_EQ(Script().Calls("LockPort"), 1);
}

TEST(PrintTestFigures, Formulas)
{
    struct Case {
        int Passes;
        int Errors;
        uint32_t Elapsed;
        TLockFigures Expected;
    };
    // Speed is passes * 1000 / elapsed, cut to a whole number: 7 * 1000 / 999 gives 7. The time
    // per command is elapsed / passes, so 999 / 7 gives 142. The last row has the largest 32-bit
    // time, which must not turn negative or overflow: 4294967295 / 2 gives 2147483647.
    const Case cases[] = {
        {1, 0, 1000, {"1", "0", "1", "0.00", "1", "1000"}},
        {3, 1, 1500, {"3", "1", "2", "33.33", "1", "500"}},
        {7, 7, 999, {"7", "7", "7", "100.00", "0", "142"}},
        {2, 0, 4294967295u, {"2", "0", "0", "0.00", "4294967", "2147483647"}},
    };
    for (const Case& c : cases) {
        const TLockFigures f = LockFigures(c.Passes, c.Errors, c.Elapsed);
        EXPECT_EQ(f.RepCount, c.Expected.RepCount);
        EXPECT_EQ(f.ErrCount, c.Expected.ErrCount);
        EXPECT_EQ(f.TxSpeed, c.Expected.TxSpeed) << c.Passes;
        EXPECT_EQ(f.ErrRate, c.Expected.ErrRate) << c.Passes;
        EXPECT_EQ(f.TimeLeft, c.Expected.TimeLeft) << c.Passes;
        EXPECT_EQ(f.CommandTime, c.Expected.CommandTime) << c.Passes;
    }
    // The number of digits is the print width over the character width: 576 / 12 = 48. A character
    // width of 0 cannot be divided by and gives 40 digits. 2000 / 10 would be 200, but the result
    // stops at 110.
    EXPECT_EQ(FontTestDigits(576, 12), QStringLiteral("0123456789").repeated(5).left(48));
    EXPECT_EQ(FontTestDigits(576, 0), QStringLiteral("0123456789").repeated(4));
    EXPECT_EQ(FontTestDigits(2000, 10).size(), 110);
}

TEST_F(PrintTestPageTest, SpeedTest)
{
    // A count of 0 sends nothing and leaves the speed empty, though the click still gives its
    // start and stop notices, the first pair in the list at the end.
    SetValue("sePrintCount", 0);
    Click("btnStartSpeedPrintTest");
    EXPECT_EQ(Text("lblSpeedPrinting"), "");
    EXPECT_EQ(Transcript(CallsOnly), Lines{});

    SetValue("sePrintCount", 3);
    Recorder().Clear();
    // Time passes in the print call itself: three lines take 750 ms, and 3 / 0.75 is the 4.000
    // shown.
    Script().OnCall("PrintString", [this](ScriptedDriver&) {
        FTicks += 250;
        return 0;
    });
    Click("btnStartSpeedPrintTest");
    EXPECT_EQ(Transcript({.Gets = false, .Puts = true, .Calls = true, .Names = {}}),
              Lines({"put FontType=1", "put UseReceiptRibbon=true", "put UseJournalRibbon=false",
                     "put StringForPrinting=Строка  1", "call PrintString -> 0", "put StringForPrinting=Строка  2",
                     "call PrintString -> 0", "put StringForPrinting=Строка  3", "call PrintString -> 0"}));
    EXPECT_EQ(Text("lblSpeedPrinting"), "4.000");
    EXPECT_FALSE(Control<QPushButton>("btnStopSpeedPrintTest")->isEnabled());
    EXPECT_EQ(Notices(), QStringList({"start", "stop", "start", "stop"}));
}

TEST_F(PrintTestPageTest, FontTestPrintsEveryFontAndItsDigits)
{
    Script().Set("FontCount", 2).Set("PrintWidth", 576);
    // Font 1 is given a width and font 2 none, so one run covers both the computed 48 digits and
    // the fallback of 40.
    Script().OnCall("GetFontMetrics", [](ScriptedDriver& d) {
        d.Set("CharWidth", d.Int("FontType") == 1 ? 12 : 0);
        return 0;
    });
    Click("btnFonts");
    const Lines strings = Transcript({.Gets = false, .Puts = true, .Calls = false, .Names = {"StringForPrinting"}});
    ASSERT_EQ(strings.size(), 4u);
    EXPECT_EQ(strings[0], "put StringForPrinting=Шрифт 1");
    EXPECT_EQ(strings[1], "put StringForPrinting=" + QStringLiteral("0123456789").repeated(5).left(48).toStdString());
    EXPECT_EQ(strings[2], "put StringForPrinting=Шрифт 2");
    EXPECT_EQ(strings[3], "put StringForPrinting=" + QStringLiteral("0123456789").repeated(4).toStdString());

    // A failed print ends the test.
    Recorder().Clear();
    Script().Results("PrintStringWithFont", {87});
    Click("btnFonts");
    // Clearing the recorder does not reset this counter: four calls come from the first run and
    // one from the second, which ends at its first failure.
    EXPECT_EQ(Script().Calls("PrintStringWithFont"), 5);
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace
