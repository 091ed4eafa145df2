/*
 * Drives four small service pages through their own controls against a scripted driver. A test
 * first scripts property values or result codes, then fills in controls and clicks, and last
 * compares the page text or the transcript of puts and calls that reached the driver. Queued
 * result codes are used up one per call, and the calls after them succeed with 0. Clearing the
 * recorder empties the transcript but not the call counts of the script, so counts add up over a
 * whole test.
 */
#include "testprog/service/fmuCashCore.h"
#include "testprog/service/fmuNonClearableSumm.h"
#include "testprog/service/fmuPresenter.h"
#include "testprog/service/fmuWares.h"
#include "tests/testprog/service/RussianPageTest.h"

namespace {

class CashCoreTest : public PageTest<TfmCashCore> {};

TEST_F(CashCoreTest, ShowsTheDescriptionOnlyOnSuccess)
{
    // The text is set inside the call, so the page can show it only if it reads the property after
    // calling.
    Script().OnCall("ReadErrorDescription", [](ScriptedDriver& d) {
        d.Set("ErrorDescription", "Нет бумаги");
        return 0;
    });
    SetValue("edtErrorCode", 107);
    Click("btnReadErrorDescription");
    EXPECT_EQ(Text("edtErrorDescription"), "Нет бумаги");
    EXPECT_EQ(Transcript(), Lines({"put ErrorCode=107", "call ReadErrorDescription -> 0"}));
    // A result other than 0 must not blank the edit: the text of the first click is still
    // expected.
    Script().Results("ReadErrorDescription", {1});
    Click("btnReadErrorDescription");
    EXPECT_EQ(Text("edtErrorDescription"), "Нет бумаги");
}

class PresenterTest : public RussianPageTest<TfmPresenter> {};

TEST_F(PresenterTest, OutputTypesAndShutter)
{
    for (const char* name : {"btnOutputReceipt", "btnHoldReceipt", "btnOutputAndHoldReceipt", "btnOpenScreen",
                             "btnCloseScreen"})
        Click(name);
    // The three output buttons share one driver call and differ only in the type put before it: 0,
    // 1 or 2. The screen buttons put nothing.
    EXPECT_EQ(Transcript(), Lines({"put ReceiptOutputType=0", "call OutputReceipt -> 0", "put ReceiptOutputType=1",
                                   "call OutputReceipt -> 0", "put ReceiptOutputType=2", "call OutputReceipt -> 0",
                                   "call OpenScreen -> 0", "call CloseScreen -> 0"}));
}

TEST_F(PresenterTest, PaperOnlyAtTheExit)
{
    // The two flags differ, so a page that mixed up entry and exit would fail.
    Script().Set("PresenterIn", false).Set("PresenterOut", true);
    Click("btnGetStatus");
    EXPECT_EQ(Memo(), QStringList({"Бумага на входе в накопитель [нет]", "Бумага на выходе из накопителя [да]"}));
    // A failed status call must leave an empty memo, not the two lines of the earlier success.
    Script().Results("GetECRStatus", {2});
    Click("btnGetStatus");
    EXPECT_TRUE(Memo().isEmpty());
}

class WaresTest : public RussianPageTest<TfmWares> {};

TEST_F(WaresTest, ReadShowsTheWare)
{
    // FromCount takes ten-thousandths: 123450 is 12.345, which the edit shows rounded to two
    // digits as 12,35.
    Script().Set("Department", 3).Set("Price", Currency::FromCount(123450)).Set("StringForPrinting", "Булка");
    // Tax 0 means no group, and the other numbers name their group, so the four values must reach
    // four separate boxes.
    Script().Set("Tax1", 0).Set("Tax2", 3).Set("Tax3", 1).Set("Tax4", 4).Set("PointPosition", true);
    SetValue("edtWareCode", 7);
    Click("btnReadWare");
    EXPECT_EQ(Text("edtDepartment"), "3");
    EXPECT_EQ(Text("edtPrice"), "12,35");
    EXPECT_EQ(Text("edtStringForPrinting"), "Булка");
    EXPECT_EQ(Text("cbTax1"), "нет");
    EXPECT_EQ(Text("cbTax2"), "3 группа");
    EXPECT_EQ(Text("cbTax4"), "4 группа");
}

TEST_F(WaresTest, PriceTextAndAmountToStrAgree)
{
    // The same amount, 12.5, is read in both cases. With the point it appears as 12,50, without it
    // as 12, and the update then sends what the edit shows, so the half is gone from the put as
    // well.
    const struct {
        bool PointPosition;
        const char* Shown;
        const char* Sent;
    } cases[] = {{true, "12,50", "put Price=12.5"}, {false, "12", "put Price=12"}};
    for (const auto& c : cases) {
        Script().Set("PointPosition", c.PointPosition).Set("Price", Currency::FromCount(125000));
        Click("btnReadWare");
        EXPECT_EQ(Text("edtPrice"), c.Shown);
        // Drops the puts and calls of the read, so that the indexes below count from the start of
        // the update.
        Recorder().Clear();
        Click("btnUpdateWare");
        const Lines calls = Transcript();
        // Guards the index: the price is the third line, after the ware code and the department.
        ASSERT_GE(calls.size(), 3u) << c.Shown;
        EXPECT_EQ(calls[2], c.Sent);
    }
}

TEST_F(WaresTest, UpdateSendsTheControlsAndABadPriceStopsBeforeTheCall)
{
    SetValue("edtWareCode", 5);
    SetValue("edtDepartment", 2);
    // A point is accepted here and a comma further down; the put is written with a point both
    // times.
    SetText("edtPrice", "10.25");
    SetText("edtStringForPrinting", "Молоко");
    Select("cbTax3", 2);
    Click("btnUpdateWare");
    EXPECT_EQ(Transcript(), Lines({"put WareCode=5", "put Department=2", "put Price=10.25",
                                   "put StringForPrinting=Молоко", "put Tax1=0", "put Tax2=0", "put Tax3=2",
                                   "put Tax4=0", "call UpdateWare -> 0"}));
    Recorder().Clear();
    SetText("edtPrice", "10,5");
    Click("btnUpdateWare");
    EXPECT_EQ(Transcript()[2], "put Price=10.5");
    Recorder().Clear();
    SetText("edtPrice", "1x");
    Click("btnUpdateWare");
    // The third click never got as far as the driver: the count stays at the two good updates,
    // although the transcript was cleared in between.
    EXPECT_EQ(Script().Calls("UpdateWare"), 2);
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors().first().contains("1x"));
}

TEST_F(WaresTest, RegistersAreListed)
{
    // 15000 ten-thousandths are 1.50. The registers that are not scripted read as zero, as the
    // last line of the memo shows.
    Script().Set("RegSaleRec", Currency::FromCount(15000));
    SetValue("edtWareCode", 4);
    Click("btnGetWareBaseCashRegs");
    const QStringList memo = Memo("memOut");
    // A heading, an empty line and eight registers.
    ASSERT_EQ(memo.size(), 10);
    EXPECT_EQ(memo[0], "Запрос денежных регистров по коду товара: 4");
    EXPECT_EQ(memo[1], "");
    EXPECT_EQ(memo[2], "Регистр продаж по данному товару в чеке: 1,50");
    EXPECT_EQ(memo[9], "Регистр возврата покупок по данному товару за смену: 0,00");
}

class NonClearableSummTest : public RussianPageTest<TfmNonClearableSumm> {};

TEST_F(NonClearableSummTest, CheckTypeTexts)
{
    // Types 1 to 5 have a text; the numbers just outside that range give an empty one.
    EXPECT_EQ(CheckTypeToStr(1), "прихода");
    EXPECT_EQ(CheckTypeToStr(5), "коррекции");
    EXPECT_EQ(CheckTypeToStr(0), "");
    EXPECT_EQ(CheckTypeToStr(6), "");
}

TEST_F(NonClearableSummTest, PlainQuery)
{
    // 25 ten-thousandths are 0.0025, too little for two digits, so the fourth line still reads
    // 0,00.
    Script().Set("Summ1", Currency::FromCount(10000)).Set("Summ4", Currency::FromCount(25));
    Click("btnGetNonClearableSumm");
    EXPECT_EQ(Memo(), QStringList({"Приход: 1,00", "Возврат прихода: 0,00", "Расход: 0,00", "Возврат расхода: 0,00"}));
}

TEST_F(NonClearableSummTest, CorrectionHasFourLinesAndNoTotal)
{
    Script().OnCall("FNGetNonClearableSummEx", [](ScriptedDriver& d) {
        d.Set("Summ2", Currency::FromCount(20000));
        return 0;
    });
    // The box counts from 0 and the check types from 1: index 4 gives the heading of type 5.
    Select("cbCheckType", 4);
    Click("btnReadNonClearableSummEx");
    EXPECT_EQ(Memo(), QStringList({"Необн. суммы коррекции:", "Коррекция прихода         : 0,00",
                                   "Коррекция возврата прихода: 2,00", "Коррекция расхода         : 0,00",
                                   "Коррекция возврата расхода: 0,00"}));
}

TEST_F(NonClearableSummTest, IncomeHasSixteenLinesDashesAndAnExactTotal)
{
    // Summed in doubles, each 0.03 vanishes next to the first amount.
    Script().Set("Summ1", Currency::FromCount(5000000000000000000));
    // Fifteen amounts of 0.03 add 0.45 to the first one. Doubles near 500000000000000 lie 0.0625
    // apart, so adding 0.03 would round back to the same number; the total is right only if it is
    // summed in whole counts.
    for (int i = 2; i <= 16; ++i)
        Script().Set("Summ" + std::to_string(i), Currency::FromCount(300));
    Click("btnReadNonClearableSummEx");
    const QStringList memo = Memo();
    // Heading, sixteen sums, dashes and total.
    ASSERT_EQ(memo.size(), 19);
    EXPECT_EQ(memo[0], "Необн. суммы прихода:");
    EXPECT_EQ(memo[1], "Summ1 : 500000000000000,00");
    EXPECT_EQ(memo[9], "Summ9 : 0,03");
    EXPECT_EQ(memo[16], "Summ16: 0,03");
    EXPECT_EQ(memo[17], QString(25, QLatin1Char('-')));
    EXPECT_EQ(memo[18], "Total : 500000000000000,45");
}

TEST_F(NonClearableSummTest, AllTypesStopAtAFailureAndNeverAskCorrection)
{
    // The first two types succeed and the third fails. Each finished type leaves 20 lines, its
    // 19-line report and a closing row of dashes; the failed one adds nothing and the fourth is
    // not asked.
    Script().Results("FNGetNonClearableSummEx", {0, 0, 3});
    Click("btnReadAllNonClearableSummEx");
    const QStringList memo = Memo();
    ASSERT_EQ(memo.size(), 2 * 20);
    EXPECT_EQ(memo[0], "Необн. суммы прихода:");
    EXPECT_EQ(memo[20], "Необн. суммы возврата прихода:");
    EXPECT_EQ(memo[39], QString(25, QLatin1Char('-')));
    EXPECT_EQ(Script().Calls("FNGetNonClearableSummEx"), 3);
    Recorder().Clear();
    Click("btnReadAllNonClearableSummEx");
    const Lines calls = Transcript();
    for (const std::string& line : calls)
        EXPECT_NE(line, "put CheckType=5");
    // The second run finds no queued results and gets through four types: 3 + 4 = 7.
    EXPECT_EQ(Script().Calls("FNGetNonClearableSummEx"), 7);
}

} // namespace
