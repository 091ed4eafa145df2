/*
 * Tests the page that queries the device over and over and counts errors, and its separate print
 * test. The queries run in a background job, so the tests script the driver's answers first, click
 * Start, and wait with WaitIdle before reading the counters, the transcript or the controls. Time
 * comes from a clock the test owns and the scripted handlers advance, which makes speeds and
 * durations exact. A run puts its two settings first and finishes with Disconnect, whether it was
 * stopped or failed.
 */
#include "platform/rtl/RtlQt.h"
#include "testprog/service/fmuConnectionTest.h"
#include "tests/support/PageFixture.h"
#include "tests/support/WaitUntil.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>

namespace {

class ConnectionTestPageTest : public PageTest<TfmConnectionTest> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Replaces the page's clock after the base class has set the page up and before a run can
        // start.
        Page().SetClock([this] { return now.load(); });
    }
    bool WaitIdle() { return WaitUntil([this] { return !Page().Job().Running(); }); }
    QStringList Counters() const
    {
        QStringList values;
        for (const char* name : {"lblRepCount", "lblErrCount", "lblTxSpeed", "lblErrRate", "lblTimeLeft", "lblCommandTime"})
            values << Text(name);
        return values;
    }
    bool AtRest() const
    {
        return Control("btnStart")->isEnabled() && Control("chkCheckFM")->isEnabled() &&
               Control("chbStopOnError")->isEnabled() && !Control("btnStop")->isEnabled();
    }
    // Ends the run when the query has been answered Count times.
    void StopAfter(const char* query, int count)
    {
        // The counter sits behind a shared pointer because the handler's own captures are const
        // and copies of it must count together. The clock moves before Stop is called, so the last
        // query's 200 ms belong to the run.
        Script().OnCall(query, [this, count, calls = std::make_shared<int>(0)](ScriptedDriver&) {
            now += 200;
            if (++*calls == count)
                Page().Job().Stop();
            return 0;
        });
    }

    // Milliseconds of the page's clock.
    std::atomic<uint32_t> now{0};
};

TEST_F(ConnectionTestPageTest, AtRest)
{
    EXPECT_EQ(Counters(), QStringList({"0", "0", "0", "0", "0", "0"}));
    EXPECT_TRUE(AtRest());
    EXPECT_TRUE(Control<QLineEdit>("edtTime")->isReadOnly());
    EXPECT_FALSE(Control<QTimer>("Timer")->isActive());
    EXPECT_EQ(PageWidget()->windowTitle(), "Проверка связи");
}

TEST_F(ConnectionTestPageTest, FiftyQueriesInTenSecondsWithFiveErrors)
{
    std::vector<int> codes(50, 0);
    for (int i : {3, 11, 20, 35, 48})
        codes[i] = 1;
    Script().Results("GetDeviceMetrics", codes);
    StopAfter("GetDeviceMetrics", 50);
    // A start other than zero shows that the page measures from the click and not from zero.
    now = 5000;   // the tick count at the start; 200 ms a query
    Click("btnStart");
    EXPECT_FALSE(Control("btnStart")->isEnabled());
    EXPECT_FALSE(Control("chkCheckFM")->isEnabled());
    // This box stays usable during a run, since it may switch the query between two calls.
    EXPECT_TRUE(Control("chkUseShortStatus")->isEnabled());
    EXPECT_TRUE(Control("btnStop")->isEnabled());
    EXPECT_TRUE(Control<QTimer>("Timer")->isActive());
    ASSERT_TRUE(WaitIdle());
    // 50 queries of 200 ms take 10 seconds: 5 queries a second, 5 errors in 50 make 10 percent,
    // and 200 ms a command.
    EXPECT_EQ(Counters(), QStringList({"50", "5", "5", rtl::FormatFixed(10.0, 2), "10", "200"}));
    EXPECT_TRUE(AtRest());
    EXPECT_FALSE(Control<QTimer>("Timer")->isActive());
    const Lines transcript = Transcript();
    // Two puts, 50 queries and the closing Disconnect.
    ASSERT_EQ(transcript.size(), 53u);
    EXPECT_EQ(transcript.front(), "put CheckFMConnection=false");
    EXPECT_EQ(transcript[1], "put StatusCommand=2");
    EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "call GetDeviceMetrics -> 1"), 5);
    EXPECT_EQ(transcript.back(), "call Disconnect -> 0");
    EXPECT_TRUE(Errors().isEmpty());
    // The panel is the other pages' business: no action notice.
    EXPECT_TRUE(Notices().isEmpty());
}

TEST_F(ConnectionTestPageTest, StopOnErrorSparesTheFirstMillisecond)
{
    // The first error comes with the clock still at 0 and does not stop the run; the second comes
    // at 1 ms and does. Hence two queries and two errors.
    Script().OnCall("GetDeviceMetrics", [this, calls = std::make_shared<int>(0)](ScriptedDriver&) {
        if ((*calls)++ > 0)
            now = 1;
        return 2;
    });
    SetChecked("chbStopOnError", true);
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Script().Calls("GetDeviceMetrics"), 2);
    EXPECT_EQ(Text("lblRepCount"), "2");
    EXPECT_EQ(Text("lblErrCount"), "2");
    EXPECT_TRUE(AtRest());
}

TEST_F(ConnectionTestPageTest, QueryFollowsTheBoxes)
{
    SetChecked("chkCheckFM", true);
    StopAfter("FNGetStatus", 1);
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Transcript(), Lines({"put CheckFMConnection=true", "put StatusCommand=2", "call FNGetStatus -> 0",
                                   "call Disconnect -> 0"}));
}

TEST_F(ConnectionTestPageTest, ShortQueryBoxSwitchesTheQueryDuringARun)
{
    // The two promises fix the order across threads: the first query reports that it is running
    // and then waits until the box has been ticked, so the change surely falls before the second
    // query.
    std::promise<void> inQuery;
    std::promise<void> switched;
    std::shared_future<void> isSwitched = switched.get_future().share();
    Script().OnCall("GetDeviceMetrics", [&inQuery, isSwitched](ScriptedDriver&) {
        // A promise can be set only once, so a second GetDeviceMetrics call would throw here. The
        // waits are limited to five seconds so that a failure cannot hang the test.
        inQuery.set_value();
        isSwitched.wait_for(std::chrono::seconds(5));
        return 0;
    });
    StopAfter("GetShortECRStatus", 1);
    Click("btnStart");
    ASSERT_EQ(inQuery.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    SetChecked("chkUseShortStatus", true);
    switched.set_value();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Transcript(), Lines({"put CheckFMConnection=false", "put StatusCommand=2", "call GetDeviceMetrics -> 0",
                                   "call GetShortECRStatus -> 0", "call Disconnect -> 0"}));
}

TEST_F(ConnectionTestPageTest, StopRightAfterStartEndsAfterAtMostOneQuery)
{
    Click("btnStart");
    Click("btnStop");
    ASSERT_TRUE(WaitIdle());
    // Stop may reach the job before its first query or during it, so both 0 and 1 are right.
    EXPECT_LE(Script().Calls("GetDeviceMetrics"), 1);
    EXPECT_EQ(Transcript().back(), "call Disconnect -> 0");
    EXPECT_TRUE(AtRest());
}

TEST_F(ConnectionTestPageTest, FailingQueryIsShownOnceAndTheControlsComeBack)
{
    // The query raises an error instead of returning a code. It must end the run, not repeat, and
    // still lead to Disconnect.
    Script().FailCall("GetDeviceMetrics", "Порт недоступен");
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Errors(), QStringList({"Порт недоступен"}));
    EXPECT_TRUE(AtRest());
    EXPECT_EQ(Transcript().back(), "call Disconnect -> 0");
}

TEST_F(ConnectionTestPageTest, PrintTestStopsAtTheFailingLineAndStillCuts)
{
    // The third line fails, so no fourth is sent, but the paper is still cut. Only the cut moves
    // the clock, so the 340 shown proves that the measured time includes it.
    Script().Results("PrintString", {0, 0, 5});
    Script().OnCall("CutCheck", [this](ScriptedDriver&) {
        now += 340;
        return 0;
    });
    Click("btnTestConnect");
    EXPECT_EQ(Transcript(), Lines({"put StringForPrinting=Строка для печати", "call PrintString -> 0",
                                   "call PrintString -> 0", "call PrintString -> 5", "put CutType=true",
                                   "call CutCheck -> 0"}));
    EXPECT_EQ(Text("edtTime"), "340");
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
    EXPECT_TRUE(AtRest());
}

TEST_F(ConnectionTestPageTest, PrintTestDuringARunIsNotInterleavedAndKeepsTheRunsControls)
{
    Click("btnStart");
    // Waits for a first query so that the print test starts in the middle of a run.
    ASSERT_TRUE(WaitUntil([this] { return Script().Calls("GetDeviceMetrics") > 0; }));
    Click("btnTestConnect");
    // The print test must not bring back the controls at rest while the run it interrupted still
    // goes on.
    EXPECT_FALSE(Control("btnStart")->isEnabled());
    EXPECT_TRUE(Control("btnStop")->isEnabled());
    Click("btnStop");
    ASSERT_TRUE(WaitIdle());
    const Lines transcript = Transcript();
    const auto first = std::find(transcript.begin(), transcript.end(), "put StringForPrinting=Строка для печати");
    ASSERT_NE(first, transcript.end());
    // One put, 100 lines and the two cut entries make 103. The check also keeps first + 103 inside
    // the transcript; comparing that stretch as a whole shows that no query slipped in between.
    ASSERT_GE(std::distance(first, transcript.end()), 100 + 3);
    EXPECT_EQ(Lines(first, first + 103),
              [] {
                  Lines expected{"put StringForPrinting=Строка для печати"};
                  expected.insert(expected.end(), 100, "call PrintString -> 0");
                  expected.insert(expected.end(), {"put CutType=true", "call CutCheck -> 0"});
                  return expected;
              }());
    EXPECT_TRUE(AtRest());
}

} // namespace
