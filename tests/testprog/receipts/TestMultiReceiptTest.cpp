// The multi-receipt test page and its run on the scripted driver.

#include "platform/rtl/RtlQt.h"
#include "testprog/receipts/fmuTestMultiReceipt.h"
#include "tests/support/PageFixture.h"
#include "tests/support/WaitUntil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <set>

namespace {

TEST(MultiReceiptRules, CycleValue)
{
    // N counts from 1 and wraps into 1..M, so a multiple of M gives M and never 0: 5 of 5 stays 5,
    // 6 becomes 1 and 7 becomes 2. The last N is the largest 32-bit int. It is odd, so a bound of
    // 2 gives 1, and a formula that added to N before taking the remainder would overflow there.
    struct Case {
        int N, M, Expected;
    } cases[] = {{1, 1, 1}, {2, 1, 1}, {1, 5, 1}, {5, 5, 5}, {6, 5, 1}, {7, 5, 2}, {2147483647, 2, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(GetCycleValue(c.N, c.M), c.Expected) << c.N << " " << c.M;
}

TEST(MultiReceiptRules, OldReceiptTypeAndTaxSystem)
{
    // Types outside 1 to 4 fall back to 0, the same answer as type 1, so a caller cannot tell them
    // apart. The old numbering also swaps the order: 3 becomes 1 and 4 becomes 3.
    const int oldTypes[][2] = {{0, 0}, {1, 0}, {2, 2}, {3, 1}, {4, 3}, {5, 0}, {-1, 0}};
    for (const auto& t : oldTypes)
        EXPECT_EQ(CheckTypeToOldType(t[0]), t[1]) << t[0];
    // Position n, counted from 1, turns into a single bit, 1 << (n - 1): 3 gives 4 and 6 gives 32.
    // The TaxType values expected further down are these bits, not list positions.
    const int systems[][2] = {{1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 32}};
    for (const auto& s : systems)
        EXPECT_EQ(SetSNO(s[0]), s[1]) << s[0];
}

// Each test sets controls by name, runs the page and compares what the driver recorded. The run
// goes on outside the page's thread, so results may be checked only after Run has waited for the
// job, and a script handler that changes a widget has to hand the change over to the page's
// thread.
class TestMultiReceiptTest : public PageTest<TfmTestMultiReceipt> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // A fixed seed repeats the same draws in each run, so the test of random ranges cannot
        // pass once and fail the next time.
        Page().SetSeed(12345);
    }
    void Run()
    {
        Click("btnStart");
        // ASSERT_TRUE leaves only Run when the wait gives up; the calling test still goes on to
        // its own checks.
        ASSERT_TRUE(WaitUntil([this] { return !Page().Job().Running(); }));
    }
    Lines Calls() const { return Transcript({.Puts = false, .Names = {}}); }
    Lines Puts(std::vector<std::string> names) const { return Transcript({.Calls = false, .Names = std::move(names)}); }
    // The values put into one property, in order.
    std::vector<std::string> Values(const std::string& name) const
    {
        std::vector<std::string> values;
        // Cuts at the first '=', so "put Price=100" yields "100" and a value that itself holds '='
        // stays whole.
        for (const std::string& line : Puts({name}))
            values.push_back(line.substr(line.find('=') + 1));
        return values;
    }
    // Answers every call of the method with code and asks the job to stop from inside the given
    // call, counted from 1. That call still completes, so the tests see what the run does after
    // it. The count starts at 0 for each StopOnCall, whatever the script counted before.
    void StopOnCall(const char* method, int call, int code = 0)
    {
        // The counter is held by pointer because the lambda is not mutable, and so that copies of
        // the handler share one count.
        Script().OnCall(method, [this, call, code, calls = std::make_shared<int>(0)](ScriptedDriver&) {
            if (++*calls == call)
                Page().Job().Stop();
            return code;
        });
    }
    bool AtRest() const { return Control("btnStart")->isEnabled() && !Control("btnStop")->isEnabled(); }
};

TEST_F(TestMultiReceiptTest, StartsWithOneReceiptOfOneItem)
{
    EXPECT_EQ(Text("edtQuantity"), "1");
    EXPECT_EQ(Text("edtPrice"), "100");
    EXPECT_EQ(Text("edtPositionName"), "Товар");
    EXPECT_EQ(Text("cbItemSign"), "1. Товар");
    EXPECT_EQ(Page().cbItemSign->count(), 31);
    EXPECT_EQ(Page().cbPaymentType->count(), 16);
    // List indexes run one behind the numbers shown: index 2 is payment type 3. Tests that select
    // by index depend on this, for example index 13 for Summ14.
    EXPECT_EQ(Page().cbPaymentType->itemText(2), "3 - иной тип оплаты");
    EXPECT_EQ(Page().cbItemType->count(), 7);
    EXPECT_EQ(Page().cbSNOApplyType->itemText(2), "Перебирать до");
    EXPECT_EQ(Text("edtTimeLeft"), "");
    EXPECT_TRUE(AtRest());
}

TEST_F(TestMultiReceiptTest, OneReceiptOfOneItem)
{
    Run();
    // The full list is compared, so an added, missing or moved call fails here. The port is locked
    // before anything else and unlocked after the last wait for printing.
    EXPECT_EQ(Calls(), Lines({"call LockPort -> 0", "call GetECRStatus -> 0", "call WaitForPrinting -> 0",
                              "call OpenCheck -> 0", "call FNOperation -> 0", "call CheckSubTotal -> 0",
                              "call FNCloseCheckEx -> 0", "call WaitForPrinting -> 0", "call WaitForPrinting -> 0",
                              "call UnlockPort -> 0"}));
    // CheckType is put twice a receipt: first the old type, 0 for type 1, then the type itself.
    // Tax1 is put twice as well, 1 with the item and 0 after the receipt's own text. Later tests
    // that list these properties expect both values.
    EXPECT_EQ(Puts({"CheckType", "Price", "Quantity", "Department", "Tax1", "PaymentTypeSign", "PaymentItemSign",
                    "StringForPrinting", "TaxType"}),
              Lines({"put CheckType=0", "put Price=100", "put Quantity=1", "put Department=0", "put Tax1=1",
                     "put PaymentTypeSign=1", "put PaymentItemSign=1", "put CheckType=1",
                     "put StringForPrinting=Товар", "put StringForPrinting=Чек #1 ", "put Tax1=0",
                     "put TaxType=1"}));
    EXPECT_EQ(Text("edtRecCount"), "1");
    EXPECT_EQ(Text("edtDayCount"), "1");
    EXPECT_TRUE(AtRest());
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
}

TEST_F(TestMultiReceiptTest, OpenReceiptIsAnnulledAndExchangeStatusPolled)
{
    Script().Set("ECRMode", 8).Set("DocumentNumber", 10);
    SetChecked("chkGetExchangeStatus", true);
    SetChecked("chkCloseDay", true);
    SetValue("seDayCount", 2);
    Run();
    EXPECT_EQ(Script().Calls("SysAdminCancelCheck"), 1);
    // 11 is one past the scripted 10. The second receipt is two further on, at 13, because the
    // closing of the first day lies between them.
    EXPECT_EQ(Values("DocumentNumber"), std::vector<std::string>({"11", "13"}));
    EXPECT_EQ(Script().Calls("FNGetInfoExchangeStatus"), 2);
}

TEST_F(TestMultiReceiptTest, DepartmentCyclesWithTheReceiptNumberOfEachDay)
{
    Select("cbDepartment", 5);
    Select("cbDepartmentApplyType", atCycle);
    SetValue("seReceiptCount", 7);
    SetValue("seOperationCount", 2);
    SetChecked("chkCloseDay", true);
    SetValue("seDayCount", 2);
    Run();
    // Seven receipts of two items with bound 5: each number appears twice, and receipts 6 and 7
    // wrap to 1 and 2.
    const std::vector<std::string> day = {"1", "1", "2", "2", "3", "3", "4", "4", "5", "5", "1", "1", "2", "2"};
    std::vector<std::string> expected = day;
    // The second day begins at 1 again. A cycle over the running total would go on with receipt 8,
    // which wraps to 3.
    expected.insert(expected.end(), day.begin(), day.end());
    EXPECT_EQ(Values("Department"), expected);
    EXPECT_EQ(Script().Calls("PrintReportWithCleaning"), 2);
    EXPECT_EQ(Text("edtRecCount"), "14");
    EXPECT_EQ(Text("edtDayCount"), "2");
}

TEST_F(TestMultiReceiptTest, CyclesOfTheListsFollowTheirSelectedBound)
{
    // A row picks the bound by list index and gives the puts expected from 5 receipts of one item.
    // Index 2 of cbSNO bounds the cycle at 3, sent as the bits 1, 2 and 4 before it wraps.
    struct Case {
        const char* List;
        const char* Mode;
        // Index 28 is a bound above the receipt count, so that row shows a cycle that has not
        // wrapped yet.
        int Index;
        const char* Property;
        // Rows for Tax1 and CheckType hold ten values since both are put twice a receipt. Types 1,
        // 2, 3 appear as the pairs 0 1, 2 2 and 1 3; taxes 1 and 2 each have a 0 after them.
        std::vector<std::string> Expected;
    } cases[] = {
        {"cbSNO", "cbSNOApplyType", 2, "TaxType", {"1", "2", "4", "1", "2"}},
        {"cbItemSign", "cbItemSignApplyType", 28, "PaymentItemSign", {"1", "2", "3", "4", "5"}},
        {"cbTax", "cbTaxApplyType", 1, "Tax1", {"1", "0", "2", "0", "1", "0", "2", "0", "1", "0"}},
        {"cbReceiptType", "cbReceipTypeApplyType", 2, "CheckType",
         {"0", "1", "2", "2", "1", "3", "0", "1", "2", "2"}},
    };
    SetValue("seReceiptCount", 5);
    for (const Case& c : cases) {
        // Without this, Values would also return the puts of the rows before.
        Recorder().Clear();
        Select(c.List, c.Index);
        Select(c.Mode, atCycle);
        Run();
        EXPECT_EQ(Values(c.Property), c.Expected) << c.List;
        // The same page serves all rows, so the list goes back to its exact first entry before the
        // next one is set to cycle.
        Select(c.Mode, atExact);
        Select(c.List, 0);
    }
}

TEST_F(TestMultiReceiptTest, RandomValuesStayInTheirRanges)
{
    for (const char* mode : {"cbReceipTypeApplyType", "cbDepartmentApplyType", "cbPaymentApplyType", "cbSNOApplyType",
                             "cbTaxApplyType", "cbItemTypeApplyType", "cbItemSignApplyType"})
        Select(mode, atRandom);
    SetChecked("chkRandomPrice", true);
    SetChecked("chkRandomQuantity", true);
    // 60 receipts of 3 items make 180 draws for the item properties, enough to spread over the
    // longest list.
    SetValue("seReceiptCount", 60);
    SetValue("seOperationCount", 3);
    Run();
    auto numbers = [this](const std::string& name) {
        std::set<int> found;
        for (const std::string& v : Values(name))
            found.insert(std::stoi(v));
        return found;
    };
    const std::set<int> codes = numbers("PaymentItemSign");
    // The codes have a gap: 28 and 29 do not exist. 27 codes and 4 more make the 31 entries of the
    // list, so a draw used directly as a code would show up here.
    for (int code : codes)
        EXPECT_TRUE((code >= 1 && code <= 27) || (code >= 30 && code <= 33)) << code;
    // More than 20 different codes out of 31 show that the draw covers the list and does not stick
    // to a few entries.
    EXPECT_GT(codes.size(), 20u);
    // Exact equality: all five bits have to turn up, and 32, which SetSNO can also give, must not.
    EXPECT_EQ(numbers("TaxType"), std::set<int>({1, 2, 4, 8, 16}));
    std::set<int> oldTypes = numbers("CheckType");
    EXPECT_EQ(oldTypes, std::set<int>({0, 1, 2, 3})); // the three drawn types and their opening types
    for (const std::string& v : Values("CheckType"))
        EXPECT_NE(v, "4");
    const std::set<int> departments = numbers("Department");
    EXPECT_GE(*departments.begin(), 0);
    EXPECT_LE(*departments.rbegin(), 15);
    const std::set<int> taxes = numbers("Tax1");
    EXPECT_LE(*taxes.rbegin(), 6);
    for (const std::string& v : Values("Price")) {
        const double price = std::stod(v);
        // The range is half-open, so 1000.99 is still allowed and 1001 is not. The quantity below
        // has the same form with 11.
        EXPECT_TRUE(price >= 1 && price < 1001) << v;
    }
    for (const std::string& v : Values("Quantity")) {
        const double quantity = std::stod(v);
        EXPECT_TRUE(quantity >= 1 && quantity < 11) << v;
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TestMultiReceiptTest, PaymentTypeTakesTheWholeSubtotal)
{
    Select("cbPaymentType", 13);
    Script().OnCall("CheckSubTotal", [](ScriptedDriver& d) {
        // FromCount takes ten-thousandths: 1234500 is 123.45.
        d.Set("Summ1", Currency::FromCount(1234500));
        return 0;
    });
    Run();
    std::vector<std::string> names;
    for (int i = 1; i <= 20; ++i)
        names.push_back("Summ" + std::to_string(i));
    Lines sums = Puts(names);
    // The iterator arithmetic below needs at least 21 puts, so a shorter list has to end the test
    // here.
    ASSERT_GE(sums.size(), 21u);
    // Keeps the last 21 puts, which belong to the payment, and drops what was put into these
    // properties before.
    sums.erase(sums.begin(), sums.end() - 21);
    Lines expected;
    for (int i = 1; i <= 20; ++i)
        expected.push_back("put Summ" + std::to_string(i) + "=0");
    // All twenty sums are zeroed before the chosen one is filled; the other order would wipe the
    // amount. Index 13 is type 14, hence Summ14.
    expected.push_back("put Summ14=123.45");
    EXPECT_EQ(sums, expected);
}

TEST_F(TestMultiReceiptTest, ExactPaymentTypeChangedMidRunApplies)
{
    SetValue("seReceiptCount", 2);
    Script().OnCall("FNCloseCheckEx", [this](ScriptedDriver&) {
        // The handler runs on the job's thread, and a blocking queued call makes the new index
        // visible before the first close returns, in time for the second receipt. On the page's
        // own thread this kind of call would deadlock. Here it is served while Run waits.
        QMetaObject::invokeMethod(Page().cbPaymentType, [this] { Page().cbPaymentType->setCurrentIndex(1); },
                                  Qt::BlockingQueuedConnection);
        return 0;
    });
    Script().OnCall("CheckSubTotal", [](ScriptedDriver& d) {
        d.Set("Summ1", Currency::FromCount(10000));
        return 0;
    });
    Run();
    const Lines second = Puts({"Summ2"});
    ASSERT_FALSE(second.empty());
    // The first receipt pays by type 1 and leaves Summ2 at 0. The last put is the second
    // receipt's, 10000 ten-thousandths or 1.
    EXPECT_EQ(second.back(), "put Summ2=1");
}

TEST_F(TestMultiReceiptTest, DaysFollowTheCloseBoxes)
{
    // The day count has no effect while the day is not closed: five are asked for, one is run and
    // no report is printed.
    SetValue("seDayCount", 5);
    Run();
    EXPECT_EQ(Script().Calls("PrintReportWithCleaning"), 0);
    EXPECT_EQ(Text("edtDayCount"), "1");

    SetChecked("chkCloseDay", true);
    SetChecked("chkUnlimitedDayCount", true);
    // With unlimited days nothing but this stop ends the run.
    StopOnCall("PrintReportWithCleaning", 3);
    Run();
    EXPECT_EQ(Script().Calls("PrintReportWithCleaning"), 3);
    // The third day counts even though the stop came during its report.
    EXPECT_EQ(Text("edtDayCount"), "3");
    EXPECT_EQ(Calls().back(), "call UnlockPort -> 0");
}

TEST_F(TestMultiReceiptTest, ItemNamesTakeTheirNumberAndAreCut)
{
    SetValue("seOperationCount", 2);
    SetChecked("chkPositionAddNumber", true);
    Run();
    // The number goes before the item's name but not into the receipt's own text, which comes
    // after the items.
    EXPECT_EQ(Values("StringForPrinting"), std::vector<std::string>({"1 Товар", "2 Товар", "Чек #1 "}));

    Recorder().Clear();
    SetValue("seOperationCount", 1);
    SetText("edtPositionName", QString(130, QLatin1Char('x')));
    Run();
    // The cut is made after the number is added: "1 " and 130 letters are 132 characters, cut to
    // 128, so 126 letters remain. The box for the number is still checked from the first half.
    EXPECT_EQ(Values("StringForPrinting").front(), "1 " + std::string(126, 'x'));
}

TEST_F(TestMultiReceiptTest, BusyAnswersAreAskedAgainOnlyWhereTheyMeanBusy)
{
    // Code 80 is asked again for items, subtotal and day report, code 50 only for the close. The
    // other code of the two ends the attempt after one call, so a single shared list of busy codes
    // would fail half of these rows.
    struct Case {
        const char* Method;
        std::vector<int> Codes;
        int Calls;
        // Tells whether a close was called at all, not whether it succeeded, which is why the row
        // with 80 on FNCloseCheckEx holds true.
        bool Closed;
    } cases[] = {
        {"FNOperation", {80, 80, 0}, 3, true},      {"FNOperation", {50}, 1, false},
        {"CheckSubTotal", {80, 0}, 2, true},        {"CheckSubTotal", {50}, 1, false},
        {"FNCloseCheckEx", {50, 50, 0}, 3, true},   {"FNCloseCheckEx", {80}, 1, true},
        {"PrintReportWithCleaning", {80, 0}, 2, true}, {"PrintReportWithCleaning", {50}, 1, true},
    };
    SetChecked("chkCloseDay", true);
    for (const Case& c : cases) {
        Recorder().Clear();
        Script().Results(c.Method, c.Codes);
        // The script's counts run on from row to row, so the test compares differences.
        const int before = Script().Calls(c.Method);
        const int closes = Script().Calls("FNCloseCheckEx");
        Run();
        EXPECT_EQ(Script().Calls(c.Method) - before, c.Calls) << c.Method << " " << c.Codes.front();
        EXPECT_EQ(Script().Calls("FNCloseCheckEx") > closes, c.Closed) << c.Method;
        EXPECT_EQ(Calls().back(), "call UnlockPort -> 0") << c.Method;
        EXPECT_TRUE(AtRest());
    }
    // A code answered by the register ends a run without an error message, in every row.
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TestMultiReceiptTest, StopEndsTheRunBeforeTheNextItemAndDuringBusyAnswers)
{
    SetValue("seOperationCount", 5);
    // The stop comes inside item 2 of 5: that item is finished, item 3 is not begun and the
    // subtotal is not asked for.
    StopOnCall("FNOperation", 2);
    Run();
    EXPECT_EQ(Script().Calls("FNOperation"), 2);
    EXPECT_EQ(Script().Calls("CheckSubTotal"), 0);
    EXPECT_EQ(Calls().back(), "call UnlockPort -> 0");

    // A register that stays busy; the status panel shows its last answer.
    int shown = -1;
    // The code is read at the stop notice. -1 would mean that the notice never came.
    PageNotifier()->OnChange = [&shown](TPageNotifier*, TChangeType change) {
        if (change == ctStop)
            shown = Driver().ResultCode();
    };
    // Every answer is 80, so the repeat loop ends only if it looks at the stop request between
    // attempts.
    StopOnCall("FNOperation", 5, 80);
    Run();
    EXPECT_EQ(shown, 80);
    // A lower bound, as the script's count goes on from the two calls of the first run.
    EXPECT_GE(Script().Calls("FNOperation"), 5);
    EXPECT_EQ(Script().Calls("CheckSubTotal"), 0);
    EXPECT_EQ(Calls().back(), "call UnlockPort -> 0");
    EXPECT_TRUE(AtRest());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TestMultiReceiptTest, PortIsUnlockedOnEveryWayOut)
{
    // LockPort is in the list too: even a failed lock is followed by an unlock.
    for (const char* method : {"LockPort", "GetECRStatus", "WaitForPrinting", "OpenCheck", "FNOperation",
                               "CheckSubTotal", "FNCloseCheckEx"}) {
        Recorder().Clear();
        // The code 3 is used up within one run, which lets the next row get past this method to
        // the one it tests.
        Script().Results(method, {3});
        Run();
        const Lines calls = Calls();
        EXPECT_EQ(calls.back(), "call UnlockPort -> 0") << method;
        // Exactly one such answer means that 3 is not taken for busy and asked again.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "call " + std::string(method) + " -> 3"), 1) << method;
        EXPECT_TRUE(AtRest()) << method;
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TestMultiReceiptTest, DepartmentZeroCannotBoundACycle)
{
    // The list still stands at department 0, and a cycle from 1 to 0 holds no value. The run finds
    // this out after locking the port, so it has to unlock it, and reports one error that names
    // the bound.
    Select("cbDepartmentApplyType", atCycle);
    Run();
    EXPECT_EQ(Script().Calls("FNOperation"), 0);
    EXPECT_EQ(Calls().back(), "call UnlockPort -> 0");
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors().first().contains("\"0\"")) << Errors().first().toStdString();
    EXPECT_TRUE(AtRest());
}

TEST_F(TestMultiReceiptTest, TextThatIsNoNumberStartsNothing)
{
    for (const char* field : {"edtQuantity", "edtPrice"}) {
        // Both fields get good values first, so that just the field of this pass is wrong.
        SetText("edtQuantity", "1");
        SetText("edtPrice", "100");
        SetText(field, "abc");
        // Run is not used here since no job may start. The text is checked during the click,
        // before the port is even locked.
        Click("btnStart");
        EXPECT_FALSE(Page().Job().Running()) << field;
        EXPECT_TRUE(Calls().empty()) << field;
        EXPECT_TRUE(AtRest());
    }
    EXPECT_EQ(Errors().size(), 2);
}

TEST_F(TestMultiReceiptTest, ElapsedTimeIsATimeOfDay)
{
    auto now = std::make_shared<double>(100.0);
    Page().SetClock([now] { return TDateTime(*now); });
    SetValue("seReceiptCount", 2);
    Script().OnCall("FNCloseCheckEx", [now](ScriptedDriver&) {
        *now += 25.0 / 24; // a day and an hour a receipt
        return 0;
    });
    Run();
    EXPECT_EQ(Text("edtTimeLeft"), rtl::TimeToStr(TDateTime(2.0 / 24)));
}

TEST_F(TestMultiReceiptTest, EnablingRules)
{
    struct Rule {
        const char* Control;
        const char* Switch; // a mode list set to random, or a check box checked
    } offWhenSet[] = {
        {"cbReceiptType", "cbReceipTypeApplyType"}, {"cbDepartment", "cbDepartmentApplyType"},
        {"cbPaymentType", "cbPaymentApplyType"},    {"cbSNO", "cbSNOApplyType"},
        {"cbTax", "cbTaxApplyType"},                {"cbItemType", "cbItemTypeApplyType"},
        {"cbItemSign", "cbItemSignApplyType"},      {"edtQuantity", "chkRandomQuantity"},
        {"edtPrice", "chkRandomPrice"},             {"seOperationCount", "chkRandomOperationCount"},
        {"seReceiptCount", "chkRandomReceiptCount"},
    };
    for (const Rule& r : offWhenSet) {
        const QString name = r.Switch;
        EXPECT_TRUE(Control(r.Control)->isEnabled()) << r.Control;
        // Names of mode lists start with "cb" and those of check boxes with "chk", so the prefix
        // tells how to set the switch.
        if (name.startsWith("cb")) {
            Select(name, atRandom);
            EXPECT_FALSE(Control(r.Control)->isEnabled()) << r.Control;
            // Cycle rather than exact: the list holds the bound of the cycle, so it has to be
            // enabled in that mode as well.
            Select(name, atCycle);
        } else {
            SetChecked(name, true);
            EXPECT_FALSE(Control(r.Control)->isEnabled()) << r.Control;
            SetChecked(name, false);
        }
        EXPECT_TRUE(Control(r.Control)->isEnabled()) << r.Control;
    }
    // Closing the day governs both controls. Unlimited turns off the count but leaves its own box
    // enabled, or it could not be unchecked; with no closing both are off whatever the box says.
    struct Days {
        bool CloseDay, Unlimited, DayCount, UnlimitedBox;
    } days[] = {{false, false, false, false}, {true, false, true, true}, {true, true, false, true},
                {false, true, false, false}};
    for (const Days& d : days) {
        SetChecked("chkUnlimitedDayCount", d.Unlimited);
        SetChecked("chkCloseDay", d.CloseDay);
        EXPECT_EQ(Control("seDayCount")->isEnabled(), d.DayCount) << d.CloseDay << d.Unlimited;
        EXPECT_EQ(Control("chkUnlimitedDayCount")->isEnabled(), d.UnlimitedBox) << d.CloseDay << d.Unlimited;
    }
}

TEST_F(TestMultiReceiptTest, PageFreedMidRunNeitherHangsNorCrashes)
{
    // A page of its own without an owner, so that the test can destroy it while the fixture's page
    // stays.
    std::unique_ptr<TfmTestMultiReceipt> page(vcl::CreateForm<TfmTestMultiReceipt>(nullptr));
    page->show();
    page->chkCloseDay->setChecked(true);
    page->chkUnlimitedDayCount->setChecked(true);
    page->btnStart->click();
    // Days are unlimited, so after three closed receipts the job is surely still at work.
    ASSERT_TRUE(WaitUntil([this] { return Script().Calls("FNCloseCheckEx") >= 3; }));
    // The destructor has to end the job before it returns. Nothing waits after this line, yet the
    // transcript must already finish with the unlock.
    page.reset();
    const Lines calls = Calls();
    EXPECT_EQ(calls.back(), "call UnlockPort -> 0");
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace
