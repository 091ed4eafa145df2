/*
 * Clicks through the receipt operations form and compares what it does to a scripted driver. The
 * transcript records property puts and method calls in order, so a test can compare the whole
 * sequence or filter it by prefix. Driver answers are scripted before the click, and the results
 * are then read from the memo, the controls or the error list. The form also depends on two other
 * objects: the payments dialog, reached through the global fmExPayments, and an agent page, looked
 * up through the page list that owns the form.
 */
#include "testprog/fn/fmuFNOperation.h"

#include "testprog/fn/fmuFNAgent.h"
#include "testprog/receipts/fmuExPayments.h"
#include "tests/support/PageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Adds a payments dialog to the common page fixture and, on request, a page list holding an agent
// page. Without AddAgentPage the form has no page list, which the failing agent test relies on.
class FNOperationTest : public PageTest<TfmFNOperation> {
protected:
    void SetUp() override
    {
        // Amounts show the locale's decimal point.
        QLocale::setDefault(QLocale::c());
        PageTest<TfmFNOperation>::SetUp();
        FExPayments.reset(vcl::CreateForm<TfmExPayments>());
        // The form reads its further payment sums through this global, so it has to point at a
        // live dialog before a close is clicked.
        fmExPayments = FExPayments.get();
    }
    void TearDown() override
    {
        // The form outlives the page list here: the base fixture ends it later. It is therefore
        // detached from its owner before the list is destroyed.
        Page().SetOwner(nullptr);
        FPages.reset();
        FExPayments.reset();
        PageTest<TfmFNOperation>::TearDown();
        // The default locale is process-wide, so the change made in SetUp would otherwise carry
        // over into later tests.
        QLocale::setDefault(QLocale::system());
    }
    // The operations page and an agent page in one page list.
    TfmFNAgent* AddAgentPage()
    {
        // A new list replaces an earlier one, and both pages get it as owner, which is how the
        // form can find the agent page.
        FPages = std::make_unique<TPages>();
        Page().SetOwner(FPages.get());
        auto* agent = vcl::CreateForm<TfmFNAgent>(nullptr);
        agent->SetOwner(FPages.get());
        return agent;
    }
    static Lines Filtered(const Lines& all, const std::string& prefix)
    {
        Lines kept;
        // rfind with start position 0 can match only at the beginning of the line, so this is a
        // prefix test that keeps the transcript's order.
        for (const std::string& line : all)
            if (line.rfind(prefix, 0) == 0)
                kept.push_back(line);
        return kept;
    }

    std::unique_ptr<TfmExPayments> FExPayments;
    std::unique_ptr<TPages> FPages;
};

// What an untouched form puts for one position, in the order of the puts. Tests compare it with
// ==, so a reordered put fails just as a changed value does. CheckType is 1 because the first list
// entry has index 0 and a position sends the index plus one.
const Lines DefaultPosition = {
    "put TaxValueEnabled=false", "put Summ1Enabled=false",  "put CheckType=1",          "put TaxValue=0",
    "put Tax1=1",                "put Summ1=0",             "put PaymentTypeSign=1",    "put PaymentItemSign=1",
    "put Department=0",          "put Price=100",           "put Quantity=1",           "put StringForPrinting=Товар",
    "put MeasureUnit=0",         "put DivisionalQuantity=false", "put Numerator=1",     "put Denominator=1",
};

// Takes the list by value, so the shared DefaultPosition stays unchanged.
Lines WithCall(Lines lines, const std::string& call)
{
    lines.push_back(call);
    return lines;
}

TEST_F(FNOperationTest, TheCodeListsAreFilledAndStartOnTheirFirstEntry)
{
    const auto* taxSystem = Control<QComboBox>("cbTaxSystem");
    ASSERT_EQ(taxSystem->count(), 5);
    // The codes are single bits and skip 8: the fourth entry, index 3, carries 16. The code
    // therefore has to come from the item data and cannot be computed from the index.
    const int codes[] = {1, 2, 4, 16, 32};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(taxSystem->itemData(i).toInt(), codes[i]);
    const auto* subject = Control<QComboBox>("cbPaymentItemSign");
    ASSERT_EQ(subject->count(), 31);
    // The numbering in the texts jumps from 27 to 30 between neighbouring entries, so index 27 is
    // not code 28.
    EXPECT_EQ(subject->itemText(26), "27. Выдача ДС");
    EXPECT_EQ(subject->itemText(27), "30. АТНМ");
    EXPECT_EQ(Control<QComboBox>("cbMeasureUnit")->count(), 24);
    const auto* department = Control<QComboBox>("cbDepartment");
    ASSERT_EQ(department->count(), 17);
    EXPECT_EQ(department->itemText(16), "16 отдел");
    for (const char* name : {"cbCheckType", "cbTax1", "cbPaymentTypeSign", "cbPaymentItemSign", "cbDepartment",
                             "cbMeasureUnit", "cbTaxSystem"})
        EXPECT_EQ(Control<QComboBox>(name)->currentIndex(), 0) << name;
}

TEST_F(FNOperationTest, APositionSetsItsPropertiesInOrder)
{
    Click("btnFNOperation");
    EXPECT_EQ(Transcript(), WithCall(DefaultPosition, "call FNOperation -> 0"));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNOperationTest, ReceiptTypesOfTheOpeningAndOfThePosition)
{
    // "Приход", "Возврат прихода", "Расход", "Возврат расхода".
    const int opening[] = {0, 2, 1, 3};
    for (int index = 0; index < 4; ++index) {
        Select("cbCheckType", index);
        // Drops what was recorded for the previous index, so exactly three CheckType puts remain:
        // two openings and one position.
        Recorder().Clear();
        Click("btnOpenCheck");
        Click("btnOpenCheckCorrection");
        Click("btnFNOperation");
        const std::string type = "put CheckType=";
        EXPECT_EQ(Filtered(Transcript(), type),
                  (Lines{type + std::to_string(opening[index]), type + std::to_string(opening[index]),
                         type + std::to_string(index + 1)}))
            << index;
    }
    // -1 is the index of a combo box with nothing selected; it falls back to type 0.
    EXPECT_EQ(TfmFNOperation::OpenCheckType(-1), 0);
}

TEST_F(FNOperationTest, ACashCloseSendsTheOtherPaymentsAsZeroAndShowsTheResult)
{
    SetText("edtSumm1", "150");
    Script().OnCall("FNCloseCheckEx", [](ScriptedDriver& d) {
        // FromCount takes the smallest units, so an amount is multiplied by Scale to give whole
        // currency.
        d.Set("Change", Currency::FromCount(50 * Currency::Scale));
        d.Set("DocumentNumber", 13);
        // The sign is shown as an unsigned 32-bit number: -1 becomes 4294967295.
        d.Set("FiscalSign", -1);
        return 0;
    });
    Click("btnFNCloseCheckEx");
    Lines expected = {"put Summ1=150"};
    // Sums 2 to 16 come from the untouched dialog and are still sent as zeros, so values left from
    // an earlier receipt cannot remain in the driver.
    for (int n = 2; n <= 16; ++n)
        expected.push_back("put Summ" + std::to_string(n) + "=0");
    for (int n = 1; n <= 10; ++n)
        expected.push_back("put TaxValue" + std::to_string(n) + "=0");
    for (const char* line : {"put AddTaxesEnabled=false", "put RoundingSumm=0", "put TaxType=1",
                             "put StringForPrinting=Строка для печати", "call FNCloseCheckEx -> 0"})
        expected.push_back(line);
    EXPECT_EQ(Transcript(), expected);
    EXPECT_EQ(Memo("memResult"), QStringList({"Сдача: 50", "№ ФД : 13", "ФП   : 4294967295"}));
}

TEST_F(FNOperationTest, TheDialogsSumsAreTakenAtEachCloseOpenedOrNot)
{
    // Multiplying before dividing keeps 12.5 exact in integers. The dialog is never shown in this
    // test; setting its array is enough.
    fmExPayments->Summ[3] = Currency::FromCount(125 * Currency::Scale / 10);
    fmExPayments->Summ[13] = Currency::FromCount(7 * Currency::Scale);
    Click("btnFNCloseCheckEx");
    const Lines sums = Filtered(Transcript(), "put Summ");
    ASSERT_EQ(sums.size(), 16u);
    // Summ is indexed by payment number while the filtered lines start at 0, so Summ3 is the line
    // with index 2.
    EXPECT_EQ(sums[2], "put Summ3=12.5");
    EXPECT_EQ(sums[12], "put Summ13=7");
    EXPECT_EQ(sums[13], "put Summ14=0");
}

TEST_F(FNOperationTest, AFailedCloseShowsNothing)
{
    // The subtotal first puts one line into the memo. Without it, the empty memo after the failed
    // close would prove nothing, as it could have been empty all along.
    Script().Results("CheckSubTotal", {0}).Set("Summ1", Currency::FromCount(12 * Currency::Scale));
    Click("btnCheckSubTotal");
    ASSERT_EQ(Memo("memResult").size(), 1);
    Script().Results("FNCloseCheckEx", {69});
    Click("btnFNCloseCheckEx");
    EXPECT_EQ(Memo("memResult"), QStringList());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNOperationTest, ABadAmountStopsBeforeTheDriverMethod)
{
    SetText("edtPrice", "1x");
    Click("btnFNOperation");
    // Only calls are filtered: puts made before the bad price was reached are allowed, but no
    // driver method may run.
    EXPECT_EQ(Filtered(Transcript(), "call"), Lines{});
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains("Price"));
}

TEST_F(FNOperationTest, APositionWithAgentDataSendsTheAgentPagesPositionTags)
{
    TfmFNAgent* agent = AddAgentPage();
    // Whatever the agent page's mode, the position's operations are sent.
    agent->rbDocument->setChecked(true);
    Click("btnFNOperationAgent");
    const Lines calls = Filtered(Transcript(), "call");
    // Twelve calls go with nine tag numbers: two single tags, two STLV headers and five added
    // tags. The two calls that send a finished STLV need no number of their own.
    EXPECT_EQ(calls, (Lines{"call FNOperation -> 0", "call FNSendTagOperation -> 0", "call FNBeginSTLVTag -> 0",
                            "call FNAddTag -> 0", "call FNAddTag -> 0", "call FNAddTag -> 0", "call FNAddTag -> 0",
                            "call FNSendSTLVTagOperation -> 0", "call FNSendTagOperation -> 0",
                            "call FNBeginSTLVTag -> 0", "call FNAddTag -> 0", "call FNSendSTLVTagOperation -> 0"}));
    const Lines tags = Filtered(Transcript(), "put TagNumber=");
    EXPECT_EQ(tags, (Lines{"put TagNumber=1222", "put TagNumber=1223", "put TagNumber=1044", "put TagNumber=1026",
                           "put TagNumber=1005", "put TagNumber=1016", "put TagNumber=1226", "put TagNumber=1224",
                           "put TagNumber=1225"}));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNOperationTest, WithoutAnAgentPageThePositionStaysAndTheActionFails)
{
    Click("btnFNOperationAgent");
    EXPECT_EQ(Transcript(), WithCall(DefaultPosition, "call FNOperation -> 0"));
    // The agent page is looked up after the position has been registered, so the error does not
    // undo the position.
    EXPECT_EQ(Errors(), QStringList({"Cannot find Agent page"}));
    // A refused position sends nothing further and shows nothing.
    AddAgentPage();
    Recorder().Clear();
    // 0x73 is the 115 seen in the transcript.
    Script().Results("FNOperation", {0x73});
    Click("btnFNOperationAgent");
    EXPECT_EQ(Filtered(Transcript(), "call"), Lines{"call FNOperation -> 115"});
    // The one error is still that of the first click; the refused position adds none.
    EXPECT_EQ(Errors().size(), 1);
}

TEST_F(FNOperationTest, TheFractionalQuantitySwitchesTheInputs)
{
    const auto enabled = [this](const char* name) { return Control(name)->isEnabled(); };
    EXPECT_TRUE(enabled("edtQuantity"));
    EXPECT_FALSE(enabled("edtNumerator"));
    SetChecked("chbDivisionalQuantity", true);
    EXPECT_FALSE(enabled("edtQuantity"));
    EXPECT_TRUE(enabled("edtNumerator"));
    EXPECT_TRUE(enabled("edtDenominator"));
    // The inputs have to keep following the check box after the page is left and shown again.
    SwitchAwayAndBack();
    EXPECT_FALSE(enabled("edtQuantity"));
}

TEST_F(FNOperationTest, NonClearableSumsInTheLocalesNotation)
{
    Script().OnCall("FNGetNonClearableSumm", [](ScriptedDriver& d) {
        d.Set("Summ1", Currency::FromCount(125 * Currency::Scale / 10));
        d.Set("Summ2", Currency());
        d.Set("Summ3", Currency());
        // One count is the smallest unit, 0.0001, and it must be shown without rounding.
        d.Set("Summ4", Currency::FromCount(3));
        return 0;
    });
    Click("btnFNGetNonClearableSumm");
    EXPECT_EQ(Memo("memResult"), QStringList({"Сумма 1: 12.5", "Сумма 2: 0", "Сумма 3: 0", "Сумма 4: 0.0003"}));
}

} // namespace
