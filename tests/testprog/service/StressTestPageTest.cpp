/*
 * Runs the print loop of the stress page on a scripted driver and checks the exact order of its
 * calls, its counters and the state of its two buttons. The loop goes on after the click on Start
 * has returned, so a test has to wait until the job is idle before it compares final results.
 * Stops at a known point are made from inside a scripted call, which keeps the expected sequence
 * exact.
 */
#include "platform/kelvo/ResultCodes.h"
#include "testprog/service/fmuTest.h"
#include "tests/support/PageFixture.h"
#include "tests/support/WaitUntil.h"

#include <QLineEdit>

#include <memory>

namespace {

class StressTestPageTest : public PageTest<TfmTest> {
protected:
    // Returns false if the job is still running when the wait gives up, hence the asserts around
    // it.
    bool WaitIdle() { return WaitUntil([this] { return !Page().Job().Running(); }); }
    // Both buttons count: Start must be usable again and Stop must not.
    bool AtRest() const { return Control("btnStart")->isEnabled() && !Control("btnStop")->isEnabled(); }
    // The loop's calls, without the random lines.
    Lines Calls() const { return Transcript({.Puts = false, .Names = {}}); }
    Lines Puts(std::vector<std::string> names) const
    {
        return Transcript({.Calls = false, .Names = std::move(names)});
    }
    // Stops the job from within the given call of the method, counted from 1. The call itself
    // still returns 0, so the run ends by the stop and not by an error.
    void StopOnCall(const char* method, int call)
    {
        // The count lives behind a shared pointer because the lambda is const and copies of it
        // must share one count. Each use of this helper starts again from zero.
        Script().OnCall(method, [this, call, calls = std::make_shared<int>(0)](ScriptedDriver&) {
            if (++*calls == call)
                Page().Job().Stop();
            return 0;
        });
    }

    // The calls of one full repetition: 20 for ten lines, 2 for the cut, 16 registers, then
    // opening and cancelling a check, 40 in all.
    static Lines Repetition(bool cancel = true)
    {
        Lines calls;
        for (int i = 0; i < 10; ++i)
            calls.insert(calls.end(), {"call PrintString -> 0", "call WaitForPrinting -> 0"});
        calls.insert(calls.end(), {"call CutCheck -> 0", "call WaitForPrinting -> 0"});
        calls.insert(calls.end(), 16, "call GetCashReg -> 0");
        calls.push_back("call OpenCheck -> 0");
        if (cancel)
            calls.push_back("call CancelCheck -> 0");
        return calls;
    }
};

TEST_F(StressTestPageTest, AtRest)
{
    EXPECT_EQ(Text("edtCount"), "10");
    EXPECT_EQ(Text("lblRepCount"), "0");
    EXPECT_EQ(Text("lblErrorCount"), "0");
    EXPECT_EQ(Text("lblError"), "");
    EXPECT_TRUE(AtRest());
    EXPECT_EQ(PageWidget()->windowTitle(), "Тест");
}

TEST_F(StressTestPageTest, OneRepetition)
{
    SetText("edtCount", "1");
    Click("btnStart");
    // Looked at before the wait, because the buttons change back when the job ends.
    EXPECT_FALSE(Control("btnStart")->isEnabled());
    EXPECT_TRUE(Control("btnStop")->isEnabled());
    ASSERT_TRUE(WaitIdle());
    Lines expected = Repetition();
    // The connection is closed once per run, after the last repetition, not after each one.
    expected.push_back("call Disconnect -> 0");
    EXPECT_EQ(Calls(), expected);
    Lines registers;
    // Both ends are included: 193 to 208 makes the sixteen register reads.
    for (int reg = 193; reg <= 208; ++reg)
        registers.push_back("put RegisterNumber=" + std::to_string(reg));
    EXPECT_EQ(Puts({"RegisterNumber"}), registers);
    EXPECT_EQ(Puts({"CutType", "CheckType"}),
              Lines({"put CutType=true", "put CheckType=0"}));
    // The lines are random, so only their number can be checked.
    EXPECT_EQ(Puts({"StringForPrinting"}).size(), 10u);
    EXPECT_EQ(Text("lblRepCount"), "1");
    EXPECT_EQ(Text("lblErrorCount"), "0");
    EXPECT_TRUE(AtRest());
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_TRUE(Notices().isEmpty());
}

TEST_F(StressTestPageTest, FailuresAreCountedAndTheRunGoesOn)
{
    SetText("edtCount", "2");
    // The second and fourth register reads and the second cancel fail, which makes three errors.
    // Both repetitions still run to the end, and the error text stays empty because the run was
    // not told to stop on errors.
    Script().Results("GetCashReg", {0, 3, 0, 3}).Results("CancelCheck", {0, 74});
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Script().Calls("CancelCheck"), 2);
    EXPECT_EQ(Text("lblRepCount"), "2");
    EXPECT_EQ(Text("lblErrorCount"), "3");
    EXPECT_EQ(Text("lblError"), "");
}

TEST_F(StressTestPageTest, StopOnErrorEndsAtTheThirdLine)
{
    // The third line fails, and the run goes straight to Disconnect: no wait for that line, no cut
    // and no check opened.
    Script().Results("PrintString", {0, 0, 6});
    SetChecked("chkStopOnError", true);
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Calls(), Lines({"call PrintString -> 0", "call WaitForPrinting -> 0", "call PrintString -> 0",
                              "call WaitForPrinting -> 0", "call PrintString -> 6", "call Disconnect -> 0"}));
    EXPECT_EQ(Text("lblErrorCount"), "1");
    EXPECT_EQ(Text("lblError"), "Ошибка: 6, " + QString::fromStdString(kelvo::ResultCodeDescription(6)));
    EXPECT_TRUE(AtRest());
}

TEST_F(StressTestPageTest, ErrorOfTheRunBeforeIsNotShownAgain)
{
    Script().Results("PrintString", {6});
    SetChecked("chkStopOnError", true);
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    // Makes sure there is a text to clear, or the last check would prove nothing.
    ASSERT_NE(Text("lblError"), "");
    // Stopped at once: perhaps no call at all.
    Click("btnStart");
    Click("btnStop");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Text("lblError"), "");
}

TEST_F(StressTestPageTest, StopDuringPrintingStillCutsAndOpensButDoesNotCancel)
{
    // The stop comes during the second line. Its wait is still made, the other eight lines and all
    // registers are skipped, and the broken-off repetition is counted.
    StopOnCall("PrintString", 2);
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Calls(), Lines({"call PrintString -> 0", "call WaitForPrinting -> 0", "call PrintString -> 0",
                              "call WaitForPrinting -> 0", "call CutCheck -> 0", "call WaitForPrinting -> 0",
                              "call OpenCheck -> 0", "call Disconnect -> 0"}));
    EXPECT_EQ(Text("lblRepCount"), "1");
    EXPECT_TRUE(AtRest());
}

TEST_F(StressTestPageTest, NoCountRunsUntilStopped)
{
    // Zero and a negative count both mean no limit. Cancelling is the last call of a repetition,
    // so a stop in the third cancel leaves exactly three whole ones.
    for (const char* count : {"0", "-1"}) {
        Recorder().Clear();
        SetText("edtCount", count);
        StopOnCall("CancelCheck", 3);
        Click("btnStart");
        ASSERT_TRUE(WaitIdle()) << count;
        EXPECT_EQ(Text("lblRepCount"), "3") << count;
        Lines expected;
        for (int i = 0; i < 3; ++i) {
            const Lines one = Repetition();
            expected.insert(expected.end(), one.begin(), one.end());
        }
        expected.push_back("call Disconnect -> 0");
        EXPECT_EQ(Calls(), expected) << count;
    }
}

TEST_F(StressTestPageTest, CountThatIsNoIntegerStartsNothing)
{
    // The count is rejected before the job starts, so not even a Disconnect reaches the driver.
    SetText("edtCount", "1x");
    Click("btnStart");
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors().first().contains("1x")) << Errors().first().toStdString();
    EXPECT_TRUE(Transcript().empty());
    EXPECT_TRUE(AtRest());
    EXPECT_FALSE(Page().Job().Running());
}

TEST_F(StressTestPageTest, FailedCallIsShownOnceAndStartComesBack)
{
    // Unlike a result code, which is only counted, a call that fails outright ends the run, with
    // one message and the usual Disconnect.
    Script().FailCall("GetCashReg", "Нет связи");
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Errors(), QStringList({"Нет связи"}));
    EXPECT_TRUE(AtRest());
    EXPECT_EQ(Calls().back(), "call Disconnect -> 0");
}

TEST(RandomStrTest, UpToThirtyNineLettersOfTwenty)
{
    // With one string in forty empty, 500 draws miss it about three times in a million runs.
    bool empty = false;
    for (int i = 0; i < 500; ++i) {
        const QString s = GetRandomStr();
        ASSERT_LT(s.size(), 40);
        empty = empty || s.isEmpty();
        for (QChar c : s)
            ASSERT_TRUE(c.unicode() >= 0xC0 && c.unicode() <= 0xD3) << int(c.unicode());
    }
    EXPECT_TRUE(empty);   // one in forty is empty
}

} // namespace
