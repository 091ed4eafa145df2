// The work-type page, the three status-check pages and the calculation-state
// report page on the scripted driver.

#include "platform/rtl/RtlQt.h"
#include "platform/vcl/Guard.h"
#include "tests/support/WizardFixture.h"
#include "wizard/PageClasses.h"
#include "wizard/fmuCheckStatus.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Shared set-up for the tests below. A page reads the driver's status and both clocks while it is
// being shown, so a test scripts these before it calls ShowPage. Clearing the recorder just before
// the step under test keeps start-up calls out of the compared transcript.
class WorkPagesTest : public WizardFixture {
protected:
    void TearDown() override
    {
        // The clock is set through a static call, so a replacement would stay in force for later
        // tests. One test's clock also refers to a local counter, which is gone once that test has
        // returned.
        TfmCheckStatus::SetClock({});
        WizardFixture::TearDown();
    }
    // Makes the page of that class current and shows it as Next would.
    void ShowPage(TParamPageClass AClass)
    {
        TParamPage* page = Window().Pages()->PageByClass(AClass);
        // A fatal assertion returns from this helper only; the calling test carries on after it.
        ASSERT_NE(page, nullptr);
        // ShowPageAt gets nothing but an index, so the controller is told of the current page
        // separately and first.
        Controller()->CurrentPage = page;
        vcl::Guard([&] { Window().ShowPageAt(page->Index()); });
    }
    void ModelParam73(int Value)
    {
        // The answer depends on the parameter number put before the call: 73 reads as Value and
        // every other number as 0. The call itself succeeds.
        Script().OnCall("ReadModelParamValue", [Value](ScriptedDriver& d) {
            d.Set("ModelParamValue", d.Int("ModelParamNumber") == 73 ? Value : 0);
            return 0;
        });
    }
    int Rows() { return Control<QListWidget>("listBox")->count(); }
    int Row() { return Control<QListWidget>("listBox")->currentRow(); }
    // The register's clock at Kkt, the computer's at Pc.
    void Clocks(const QDateTime& Kkt, const QDateTime& Pc)
    {
        const TDateTime kkt = rtl::DateTimeFromQt(Kkt);
        // A TDateTime counts days, with the time of day as the fraction, and the cast drops that
        // fraction. Noon of day N is N + 0.5, so Date gets N and Time gets 0.5, the two halves the
        // page has to join again.
        const double day = static_cast<long long>(kkt.Value);
        Script().Set("Date", TDateTime(day)).Set("Time", TDateTime(kkt.Value - day));
        // Pc is captured by value because the clock is read long after this helper has returned.
        TfmCheckStatus::SetClock([Pc] { return Pc; });
    }
    void Status(int Mode, int Unsent)
    {
        Script().Set("ECRMode", Mode).Set("MessageCount", Unsent);
    }
    // Reads the palette, so it sees a colour set there and not one set by a style sheet.
    QColor Color(const QString& name) { return Control<QLabel>(name)->palette().color(QPalette::WindowText); }
    // Qt reports a widget as visible only when its parents are visible too, so this is meaningful
    // only for the page being shown.
    bool Visible(const QString& name) { return Control(name)->isVisible(); }
    // Property puts are left out, so the expected lists hold just the driver calls with their
    // results, in order.
    Lines Calls() { return Transcript({.Puts = false, .Names = {}}); }
};

const QDateTime Noon(QDate(2024, 3, 5), QTime(12, 0, 0));

TEST(TimeDiffText, SecondsAndMinutes)
{
    // The difference is taken without its sign and cut to whole seconds: 5700 ms gives 5 and 999
    // ms gives 0, which counts as equal. At 60000 ms the text changes to minutes and seconds, and
    // it has no hours, so 3600000 ms reads as 60 minutes. Texts below a minute begin with a space.
    const struct {
        qint64 Ms;
        const char* Text;
    } cases[] = {
        {0, "время совпадает"},         {999, "время совпадает"},  {-999, "время совпадает"},
        {5000, " 5 сек."},              {5700, " 5 сек."},         {-5700, " 5 сек."},
        {59000, " 59 сек."},            {60000, "1 мин. 0 сек."},  {125000, "2 мин. 5 сек."},
        {-125000, "2 мин. 5 сек."},     {3600000, "60 мин. 0 сек."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ms);
        EXPECT_EQ(TimeDiffText(Noon.addMSecs(c.Ms), Noon), QString::fromUtf8(c.Text));
    }
}

TEST_F(WorkPagesTest, WorkTypeListsFiveOrSixEntries)
{
    for (int value : {0, 1}) {
        SCOPED_TRACE(value);
        ModelParam73(value);
        Start();
        Controller()->KKTName = "Кельво-Ф";
        Controller()->KKTSN = "0012345678";
        // Preset to the opposite of what is expected, so the check passes only if showing the page
        // writes the flag: for value 1 it starts false and must become true.
        Controller()->RegParams.OFDEnabled = value == 0;
        Recorder().Clear();
        ShowPage(PageClass::TfmSelectWorkType);
        EXPECT_EQ(Caption(), "Выберите тип работы");
        EXPECT_EQ(Rows(), value ? 6 : 5);
        EXPECT_EQ(Row(), 0);
        EXPECT_EQ(Controller()->RegParams.OFDEnabled, value > 0);
        EXPECT_EQ(Text("lblDevice"), "Кельво-Ф, зав. номер 0012345678");
        EXPECT_EQ(Shown()->PrevPage, Window().Pages()->GetItem(0));
        // One parameter read is enough to fill the page, and the connection is released straight
        // after it.
        EXPECT_EQ(Calls(), (Lines {"call ReadModelParamValue -> 0", "call Disconnect -> 0"}));
        EXPECT_TRUE(Errors().isEmpty());
    }
}

TEST_F(WorkPagesTest, FailedReadLeavesFiveEntriesNoneSelected)
{
    Script().Results("ReadModelParamValue", {87});
    Start();
    // Set to true so that a failed read which still wrote the flag as false would show up below.
    Controller()->RegParams.OFDEnabled = true;
    Recorder().Clear();
    ShowPage(PageClass::TfmSelectWorkType);
    EXPECT_EQ(Rows(), 5);
    // A list without a current row reports -1. The failure comes after the five fixed entries are
    // in, but before a row is selected and the device label is filled.
    EXPECT_EQ(Row(), -1);
    EXPECT_TRUE(Controller()->RegParams.OFDEnabled);
    EXPECT_EQ(Text("lblDevice"), "");
    EXPECT_EQ(Errors().size(), 1);
    // The disconnect must follow a failed read as well.
    EXPECT_EQ(Calls(), (Lines {"call ReadModelParamValue -> 87", "call Disconnect -> 0"}));
}

TEST_F(WorkPagesTest, EachEntryLeadsOnItsRoad)
{
    // N7 changes the target page for rows 1 and 2 only. FirstTime becomes true for row 0 alone,
    // NewFN is cleared by rows 0 and 1, and IsOFDSettingMode ends true for row 5 alone.
    const struct {
        int Row;
        bool N7;
        TParamPageClass Page;
        bool FirstTime, NewFN, OFDMode;
    } cases[] = {
        {0, false, PageClass::TFmCheckStatusBeforeRegistration, true, false, false},
        {1, false, PageClass::TFmCheckStatusBeforeReRegistration, false, false, false},
        {1, true, PageClass::TfmKKTParamsN7, false, false, false},
        {2, false, PageClass::TFmCheckStatusBeforeReRegistration, false, true, false},
        {2, true, PageClass::TfmKKTParamsN7, false, true, false},
        {3, false, PageClass::TfmCalculationStateReport, false, true, false},
        {4, false, PageClass::TFmCheckStatusBeforeCloseFN, false, true, false},
        {5, false, PageClass::TfmOFDParams, false, true, true},
    };
    // Row 5 exists only when parameter 73 reads above zero.
    ModelParam73(1);
    Start();
    ShowPage(PageClass::TfmSelectWorkType);
    // The loop calls Next on this page object directly, which picks a class without showing
    // another page, so one page serves all the cases.
    TParamPage* page = Shown();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Row);
        TController& ctl = *Controller();
        ctl.N7Mode = c.N7;
        ctl.RegParams.FirstTime = false;
        ctl.RegParams.NewFN = true; // kept unless the entry sets it
        ctl.IsOFDSettingMode = true;
        SelectRow("listBox", c.Row);
        Recorder().Clear();
        // Starts as the page's own class, so an entry that chose nothing would leave it there and
        // fail the comparison.
        ctl.NextPageClass = page->PageClass();
        page->Next();
        EXPECT_EQ(ctl.NextPageClass, c.Page);
        EXPECT_EQ(ctl.RegParams.FirstTime, c.FirstTime);
        EXPECT_EQ(ctl.RegParams.NewFN, c.NewFN);
        EXPECT_EQ(ctl.IsOFDSettingMode, c.OFDMode);
        // Neither puts nor calls are expected: choosing an entry does not touch the driver.
        EXPECT_TRUE(Transcript().empty());
    }
}

TEST_F(WorkPagesTest, OpenShiftHoldsNext)
{
    // Mode 2 alone holds the page back here, since no messages are unsent.
    Status(2, 0);
    Clocks(Noon, Noon);
    Start();
    Recorder().Clear();
    ShowPage(PageClass::TFmCheckStatusBeforeRegistration);
    EXPECT_EQ(Caption(), "Проверка состояния");
    EXPECT_EQ(Text("lblOFDStatus"), "Внимание! Смена не закрыта.\nПродолжение невозможно");
    EXPECT_EQ(Color("lblOFDStatus"), QColor(Qt::red));
    EXPECT_FALSE(Enabled("btnNext"));
    EXPECT_TRUE(Enabled("btnCloseSession"));
    EXPECT_FALSE(Enabled("btnUpdataState"));
    EXPECT_FALSE(Visible("btnSkip"));
    EXPECT_EQ(Text("lblTimeDiff"), "время совпадает");
    EXPECT_EQ(Color("lblTimeDiff"), QColor(Qt::darkGreen));
    EXPECT_EQ(Text("lblTimePC"), rtl::DateTimeToStr(rtl::DateTimeFromQt(Noon)));
    EXPECT_EQ(Text("lblTimeKKT"), Text("lblTimePC"));
    // With the shift open the page ends its check by disconnecting, unlike the unsent-messages
    // case below.
    EXPECT_EQ(Calls(), (Lines {"call GetECRStatus -> 0", "call FNGetInfoExchangeStatus -> 0", "call Disconnect -> 0"}));
    EXPECT_FALSE(Script().Bool("OFDExchangeSuspended"));

    // The shift closes, then the refresh shows it closed.
    Script().OnCall("PrintReportWithCleaning", [](ScriptedDriver& d) {
        // The refresh asks for the status again. Without this change it would read mode 2 once
        // more and keep Next disabled.
        d.Set("ECRMode", 4);
        return 0;
    });
    Recorder().Clear();
    Click("btnCloseSession");
    // The first four calls close the shift and the last three are the refresh. The close checks
    // the mode for itself and waits for printing to end before it disconnects.
    EXPECT_EQ(Calls(), (Lines {"call GetECRStatus -> 0", "call PrintReportWithCleaning -> 0", "call WaitForPrinting -> 0",
                               "call Disconnect -> 0", "call GetECRStatus -> 0", "call FNGetInfoExchangeStatus -> 0",
                               "call Disconnect -> 0"}));
    EXPECT_TRUE(Enabled("btnNext"));
    EXPECT_FALSE(Enabled("btnCloseSession"));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(WorkPagesTest, CloseShiftCancelsAnOpenDocument)
{
    // In mode 8 the document has to be cancelled, and that printing waited for, before the closing
    // report is called.
    Status(8, 0);
    Clocks(Noon, Noon);
    Start();
    ShowPage(PageClass::TFmCheckStatusBeforeRegistration);
    Script().OnCall("PrintReportWithCleaning", [](ScriptedDriver& d) {
        d.Set("ECRMode", 4);
        return 0;
    });
    Recorder().Clear();
    Click("btnCloseSession");
    const Lines calls = Calls();
    // The range below takes five elements from the start, so a shorter list must stop the test
    // here.
    ASSERT_GE(calls.size(), 5u);
    // Only the closing part is compared; the refresh after it is covered by the open-shift test.
    EXPECT_EQ(Lines(calls.begin(), calls.begin() + 5),
              (Lines {"call GetECRStatus -> 0", "call SysAdminCancelCheck -> 0", "call WaitForPrinting -> 0",
                      "call PrintReportWithCleaning -> 0", "call WaitForPrinting -> 0"}));
}

TEST_F(WorkPagesTest, UnsentMessagesLeaveTheConnectionOpen)
{
    Status(4, 3);
    // The register runs 59 seconds ahead, the last whole second before the text changes to
    // minutes; a difference that is not zero is shown in red.
    Clocks(Noon.addSecs(59), Noon);
    Start();
    Recorder().Clear();
    ShowPage(PageClass::TFmCheckStatusBeforeCloseFN);
    EXPECT_EQ(Text("lblOFDStatus"),
              "Внимание! Есть неотправленные сообщения для ОФД (3 шт.)\nПродолжение невозможно");
    EXPECT_TRUE(Visible("btnSkip"));
    EXPECT_TRUE(Enabled("btnUpdataState"));
    EXPECT_FALSE(Enabled("btnNext"));
    EXPECT_FALSE(Enabled("btnCloseSession"));
    EXPECT_EQ(Text("lblTimeDiff"), " 59 сек.");
    EXPECT_EQ(Color("lblTimeDiff"), QColor(Qt::red));
    // No disconnect ends this list: the page keeps the connection while messages wait to be sent.
    EXPECT_EQ(Calls(), (Lines {"call GetECRStatus -> 0", "call FNGetInfoExchangeStatus -> 0"}));
    // Still false while the page is shown; it is leaving the page that turns it true.
    EXPECT_FALSE(Script().Bool("OFDExchangeSuspended"));

    // Leaving lets the driver exchange again.
    Back();
    EXPECT_TRUE(Script().Bool("OFDExchangeSuspended"));
}

TEST_F(WorkPagesTest, SkipGoesOnDespiteUnsentMessages)
{
    Status(4, 3);
    Clocks(Noon, Noon);
    Start();
    ShowPage(PageClass::TFmCheckStatusBeforeCloseFN);
    Recorder().Clear();
    Click("btnSkip");
    // No closure page yet: the road falls back to page 0.
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmBeforeCloseFN);
    // The list holds disconnects alone, so skipping neither asks for the status again nor checks
    // the unsent count.
    EXPECT_EQ(Calls(), (Lines {"call Disconnect -> 0", "call Disconnect -> 0"}));
    EXPECT_TRUE(Script().Bool("OFDExchangeSuspended"));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(WorkPagesTest, ClosedAndSentLetsTheRunGoOn)
{
    const struct {
        TParamPageClass Page, Next;
    } cases[] = {
        {PageClass::TFmCheckStatusBeforeRegistration, PageClass::TfmEnterSerial},
        {PageClass::TFmCheckStatusBeforeReRegistration, PageClass::TfmSelectClientType},
        {PageClass::TFmCheckStatusBeforeCloseFN, PageClass::TfmBeforeCloseFN},
    };
    Status(4, 0);
    // Here the computer is ahead by 125 seconds, and the text is the same as for a register that
    // is ahead: 2 minutes 5 seconds.
    Clocks(Noon, Noon.addSecs(125));
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page.Name());
        ShowPage(c.Page);
        EXPECT_EQ(Text("lblOFDStatus"),
                  "Смена закрыта. Все сообщения отправлены в ОФД.\nНажмите \"Далее\" для продолжения");
        EXPECT_EQ(Color("lblOFDStatus"), QColor(Qt::black));
        EXPECT_EQ(Text("lblTimeDiff"), "2 мин. 5 сек.");
        EXPECT_TRUE(Enabled("btnNext"));
        EXPECT_FALSE(Visible("btnSkip"));
        EXPECT_FALSE(Enabled("btnUpdataState"));
        Recorder().Clear();
        // Set by hand because Next is called on the page itself and not through the controller.
        Controller()->NextPageClass = Shown()->PageClass();
        Shown()->Next();
        EXPECT_EQ(Controller()->NextPageClass, c.Next);
        EXPECT_EQ(Calls(), (Lines {"call Disconnect -> 0"}));
    }
}

TEST_F(WorkPagesTest, SyncReadsTheComputerClockOnce)
{
    Status(4, 0);
    Clocks(Noon, Noon);
    Start();
    ShowPage(PageClass::TFmCheckStatusBeforeRegistration);
    // The first reading is a moment before midnight, a second one would be
    // the next day.
    const QDateTime late(QDate(2024, 3, 5), QTime(23, 59, 59, 900));
    int readings = 0;
    // Each reading moves the clock on by 200 ms: the first gives 23:59:59.900 and the second
    // 00:00:00.100 of the next day. A sync that read the clock separately for date and time would
    // therefore put two different values.
    TfmCheckStatus::SetClock([&readings, late] { return late.addMSecs(200 * readings++); });
    Recorder().Clear();
    Click("btnSyncDateTime");
    const TDateTime expected = rtl::DateTimeFromQt(late);
    const Lines puts = Transcript({.Calls = false, .Names = {"Date", "Time"}});
    ASSERT_EQ(puts.size(), 2u);
    // Both properties get the same unsplit date and time, unlike the separate halves that Clocks
    // scripts.
    EXPECT_EQ(Script().Get("Date").AsDate().Value, expected.Value);
    EXPECT_EQ(Script().Get("Time").AsDate().Value, expected.Value);
    EXPECT_EQ(readings, 2); // the sync's one and the refresh's one
    // The date is set and confirmed before the time is set. The refresh and its own disconnect
    // follow, and one more disconnect ends the sync.
    EXPECT_EQ(Calls(), (Lines {"call SetDate -> 0", "call ConfirmDate -> 0", "call SetTime -> 0",
                               "call GetECRStatus -> 0", "call FNGetInfoExchangeStatus -> 0", "call Disconnect -> 0",
                               "call Disconnect -> 0"}));
}

TEST_F(WorkPagesTest, FailedStatusDisconnects)
{
    Script().Results("GetECRStatus", {-1});
    Start();
    Recorder().Clear();
    ShowPage(PageClass::TFmCheckStatusBeforeRegistration);
    EXPECT_EQ(Errors().size(), 1);
    // After a failed status the page does not go on to ask about the message exchange.
    EXPECT_EQ(Calls(), (Lines {"call GetECRStatus -> -1", "call Disconnect -> 0"}));
}

TEST_F(WorkPagesTest, CalculationReportReturnsToTheWorkType)
{
    Start();
    ShowPage(PageClass::TfmCalculationStateReport);
    EXPECT_EQ(Text("lblInfo"), "Нажмите \"Далее\" чтобы распечатать отчет о состоянии расчетов");
    // The first attempt fails with 2 and the second succeeds, which shows that Next can be pressed
    // again after an error.
    Script().Results("FNBuildCalculationStateReport", {2, 0});
    Recorder().Clear();
    Next();
    EXPECT_EQ(Errors().size(), 1);
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmCalculationStateReport));
    Next();
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmSelectWorkType));
    // One dialog after two attempts: the failure went to the error list, and only the success was
    // announced here.
    ASSERT_EQ(Dialogs().Transcript.size(), 1);
    EXPECT_TRUE(Dialogs().Transcript[0].contains("Отчет успешно распечатан"));
}

} // namespace
