// The test receipt and cash drawer pages on the scripted driver.

#include "testprog/receipts/fmuCashDrawer.h"
#include "testprog/receipts/fmuTestReceipt.h"

#include "tests/support/PageFixture.h"

#include <QPushButton>

namespace {

// The page does its work inside the click, so results can be checked right after it with no
// waiting, and handlers may read widgets directly. Time comes from the fixture's clock, which lets
// a retry bound be reached without real delay.
class TestReceiptTest : public PageTest<TfmTestReceipt> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // A clock that moves 10 s at each look.
        Page().SetClock([this] { return FNow += 10000; });
    }
    Lines Calls() const { return Transcript({.Puts = false, .Names = {}}); }
    Lines Texts() const { return Transcript({.Calls = false, .Names = {"StringForPrinting"}}); }
    void Counts(int sales, int lines)
    {
        SetValue("seSaleCount", sales);
        SetValue("seLineCount", lines);
    }

    int64_t FNow = 0;
};

TEST_F(TestReceiptTest, StartsAt3SalesOf5Lines)
{
    EXPECT_EQ(Page().seSaleCount->value(), 3);
    EXPECT_EQ(Page().seLineCount->value(), 5);
}

TEST_F(TestReceiptTest, OpenReceiptIsCancelledFirstAndTheFixedReceiptPrinted)
{
    // Mode 8 is what brings in SysAdminCancelCheck; the test without sales leaves the mode alone
    // and has no such call.
    Script().Set("ECRMode", 8);
    Counts(1, 2);
    Click("btnTestReceipt");
    EXPECT_EQ(Calls(), Lines({"call LockPort -> 0", "call GetECRStatus -> 0", "call SysAdminCancelCheck -> 0",
                              "call WaitForPrinting -> 0", "call Sale -> 0", "call PrintString -> 0",
                              "call PrintString -> 0", "call CloseCheck -> 0", "call UnlockPort -> 0"}));
    EXPECT_EQ(Transcript({.Calls = false, .Names = {"Price", "Quantity", "Department", "Tax1", "Tax4", "UseJournalRibbon",
                                                    "UseReceiptRibbon", "Summ1", "Summ2", "Summ3", "Summ4",
                                                    "DiscountOnCheck"}}),
              Lines({"put Price=0.01", "put Quantity=0.001", "put Department=1", "put Tax1=0", "put Tax4=0",
                     "put UseJournalRibbon=false", "put UseReceiptRibbon=true", "put Summ1=0", "put Summ2=0",
                     "put Summ3=0", "put Summ4=0", "put DiscountOnCheck=0"}));
    // The title goes with the sale itself and each line with its own PrintString. The final empty
    // put clears the text of the last line.
    EXPECT_EQ(Texts(), Lines({"put StringForPrinting=Продажа № 1", "put StringForPrinting=Продажа № 1, строка 1",
                              "put StringForPrinting=Продажа № 1, строка 2", "put StringForPrinting="}));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TestReceiptTest, BusyRegisterIsAskedAgainAtOnce)
{
    Counts(1, 0);
    // Each call has its own time allowance. Had CloseCheck shared the one Sale began, the two busy
    // answers of Sale would have used up most of it, and the first 80 here would have ended the
    // receipt.
    Script().Results("Sale", {80, 80, 0}).Results("CloseCheck", {80, 0});
    Click("btnTestReceipt");
    EXPECT_EQ(Script().Calls("Sale"), 3);
    EXPECT_EQ(Script().Calls("CloseCheck"), 2);
    EXPECT_EQ(Script().Calls("UnlockPort"), 1);
}

TEST_F(TestReceiptTest, BusyPastTheBoundEndsWithTheRegistersCode)
{
    Counts(2, 1);
    // A handler and not a list of results, because the answer has to stay 80 however often it is
    // asked.
    Script().OnCall("Sale", [](ScriptedDriver&) { return 80; });
    int shown = -1;
    PageNotifier()->OnChange = [&shown](TPageNotifier*, TChangeType change) {
        if (change == ctStop)
            shown = Driver().ResultCode();
    };
    Click("btnTestReceipt");
    // Asked at 10, 20 and 30 s after the first try: the third answer stands.
    EXPECT_EQ(Script().Calls("Sale"), 3);
    EXPECT_EQ(Script().Calls("PrintString"), 0);
    EXPECT_EQ(Script().Calls("CloseCheck"), 0);
    EXPECT_EQ(Calls().back(), "call UnlockPort -> 0");
    EXPECT_EQ(shown, 80);
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(TestReceiptTest, PortIsUnlockedAfterTheButtonsOnEveryWayOut)
{
    bool enabledAtUnlock = false;
    Script().OnCall("UnlockPort", [&](ScriptedDriver&) {
        // Looks at the button from inside the unlock, since after the click it could no longer be
        // told which came first.
        enabledAtUnlock = Control<QPushButton>("btnTestReceipt")->isEnabled();
        return 0;
    });
    Counts(1, 3);
    // The second of three lines fails, so the third is not printed.
    Script().Results("PrintString", {0, 2});
    Click("btnTestReceipt");
    EXPECT_EQ(Script().Calls("PrintString"), 2);
    EXPECT_EQ(Calls().back(), "call UnlockPort -> 0");
    EXPECT_TRUE(enabledAtUnlock);
    EXPECT_TRUE(Errors().isEmpty());

    Recorder().Clear();
    // Reset, or the true left by the first part would hide a failure in this one.
    enabledAtUnlock = false;
    // A call that fails outright shows its text as an error, while a code answered by the
    // register, as above, does not.
    Script().FailCall("Sale", "Порт закрыт");
    Click("btnTestReceipt");
    EXPECT_EQ(Calls().back(), "call UnlockPort -> 0");
    EXPECT_TRUE(enabledAtUnlock);
    EXPECT_EQ(Errors(), QStringList({"Порт закрыт"}));

    Recorder().Clear();
    Script().ClearFailures();
    Script().Results("LockPort", {75});
    Click("btnTestReceipt");
    // A refused lock ends the work before the status is asked for, and the unlock is still made.
    EXPECT_EQ(Calls(), Lines({"call LockPort -> 75", "call UnlockPort -> 0"}));
}

TEST_F(TestReceiptTest, NoSalesCloseFailsQuietly)
{
    Counts(0, 5);
    Script().Results("CloseCheck", {115});
    Click("btnTestReceipt");
    // Lines belong to sales, so with no sales the line count of 5 prints nothing and the close
    // follows the status at once.
    EXPECT_EQ(Calls(), Lines({"call LockPort -> 0", "call GetECRStatus -> 0", "call CloseCheck -> 115",
                              "call UnlockPort -> 0"}));
    EXPECT_TRUE(Errors().isEmpty());
}

class CashDrawerTest : public PageTest<TfmCashDrawer> {};

TEST_F(CashDrawerTest, OpensTheDrawerOfTheNumber)
{
    SetValue("seDrawer", 1);
    Script().Results("OpenDrawer", {87});
    Click("btnOpenDrawer");
    // The drawer is opened without locking the port, and a refusal with code 87 stays a code and
    // raises no error.
    EXPECT_EQ(Transcript(), Lines({"put DrawerNumber=1", "call OpenDrawer -> 87"}));
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace
