// The multi-receipt test page on the simulated register: days of receipts
// with the Z report, then the FN finds every receipt it made.

#include "testprog/receipts/fmuTestMultiReceipt.h"

#include "foundation/untDriver.h"
#include "testprog/frame/LangUtils.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WaitUntil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The page works through a job that goes on after the click on btnStart, so the tests wait for it
// to end before they look at results. The page is shown and its random choices start from a fixed
// seed, which keeps a failing run repeatable.
class TestMultiReceiptSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        FDialogs.emplace();
        FEnv.emplace("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData());
        FRuntimeEnv.emplace("XDG_RUNTIME_DIR", FRuntime.path().toLocal8Bit().constData());
        ClearLanguageCache();
        FreeDriver();
        PageNotifier()->OnChange = [this](TPageNotifier*, TChangeType change) {
            // Keeps the last result only.
            if (change == ctStop)
                FResult = Driver().ResultCode();
        };
        FPage.reset(vcl::CreateForm<TfmTestMultiReceipt>());
        FPage->SetSeed(7);
        FPage->show();
    }
    void TearDown() override
    {
        // The page goes first, while the driver and the notice handler it may use are still there.
        FPage.reset();
        PageNotifier()->OnChange = nullptr;
        FreeDriver();
        ClearLanguageCache();
        FDialogs.reset();
        FRuntimeEnv.reset();
    }
    // Starts the job and waits for its end. The assertion leaves only this helper: after a timeout
    // the test fails but goes on with its next line.
    void Run()
    {
        FPage->btnStart->click();
        ASSERT_TRUE(WaitUntil([this] { return !FPage->Job().Running(); }, 20000));
    }

    // As the first member it makes the application before any of the other members are built.
    vcl::Application& FApp = TestApplication();
    QTemporaryDir FConfig;
    QTemporaryDir FRuntime;
    std::optional<ScopedEnv> FEnv;
    std::optional<ScopedEnv> FRuntimeEnv;
    std::optional<ScriptedDialogs> FDialogs;
    RecordingReporter FReporter;
    std::unique_ptr<TfmTestMultiReceipt> FPage;
    // Starts at -1, so a run that never sent its stop notice is not taken for a success with code
    // 0.
    int FResult = -1;
};

TEST_F(TestMultiReceiptSimTest, TwoDaysOfThreeReceiptsWithTheZReport)
{
    TDriver& d = Driver();
    // The documents stay unsent: the exchange status queries send none.
    d.setOFDExchangeSuspended(true);
    // The register may already hold documents and sessions, so their numbers are read first and
    // the checks below are made against them.
    ASSERT_EQ(d.FNGetStatus(), 0);
    const int firstDocument = d.DocumentNumber();
    ASSERT_EQ(d.GetECRStatus(), 0);
    const int firstSession = d.SessionNumber();
    ASSERT_EQ(d.FNGetInfoExchangeStatus(), 0);
    const int unsent = d.MessageCount();

    FPage->seReceiptCount->setValue(3);
    FPage->seOperationCount->setValue(2);
    FPage->chkCloseDay->setChecked(true);
    FPage->seDayCount->setValue(2);
    FPage->chkGetExchangeStatus->setChecked(true);
    FPage->chkRandomPrice->setChecked(true);
    FPage->chkRandomQuantity->setChecked(true);
    // Purchases paid in cash would empty the drawer.
    FPage->cbPaymentType->setCurrentIndex(1);
    // Each of the six choices is drawn at random for the receipts, so the later checks test
    // ranges, not exact values.
    for (QComboBox* mode : {FPage->cbReceipTypeApplyType, FPage->cbSNOApplyType, FPage->cbTaxApplyType,
                            FPage->cbItemTypeApplyType, FPage->cbItemSignApplyType, FPage->cbDepartmentApplyType})
        mode->setCurrentIndex(atRandom);
    Run();
    EXPECT_TRUE(FReporter.Messages.isEmpty()) << FReporter.Messages.join('\n').toStdString();
    EXPECT_EQ(FResult, 0);
    // The counter covers the whole run, two days of three receipts, and does not start again each
    // day.
    EXPECT_EQ(FPage->edtRecCount->text(), "6");
    EXPECT_EQ(FPage->edtDayCount->text(), "2");

    ASSERT_EQ(d.GetECRStatus(), 0);
    // Each day opens its own session and the Z report closes it.
    EXPECT_EQ(d.SessionNumber(), firstSession + 2);
    ASSERT_EQ(d.FNGetStatus(), 0);
    // The session's opening, three receipts and the Z report a day.
    EXPECT_EQ(d.DocumentNumber(), firstDocument + 10);
    for (int day = 0; day < 2; ++day)
        for (int receipt = 0; receipt <= 4; ++receipt) {
            // Five documents a day, numbered without gaps: the last one, day 1 and receipt 4, is
            // firstDocument + 5 + 4 + 1, that is firstDocument + 10.
            d.setDocumentNumber(firstDocument + day * 5 + receipt + 1);
            ASSERT_EQ(d.FNFindDocument(), 0) << day << " " << receipt;
            // Place 0 is the session's opening (type 2), place 4 the Z report (type 5), and the
            // three between are receipts (type 3).
            EXPECT_EQ(d.DocumentType(), receipt == 0 ? 2 : receipt == 4 ? 5 : 3) << day << " " << receipt;
            if (receipt > 0 && receipt < 4) {
                EXPECT_GE(d.OperationType(), 1);
                EXPECT_LE(d.OperationType(), 3);
                EXPECT_GT(d.Summ1().ToDouble(), 0);
            }
        }
    // One past the last expected document must not be found, so the run made no extra ones.
    d.setDocumentNumber(firstDocument + 11);
    EXPECT_NE(d.FNFindDocument(), 0);
    ASSERT_EQ(d.FNGetInfoExchangeStatus(), 0);
    // All ten documents are waiting to be sent; this holds only because the exchange was suspended
    // at the start.
    EXPECT_EQ(d.MessageCount(), unsent + 10);
}

// The run stops at the failing close and leaves the receipt open, with the register's code as the
// last result. What matters next is that a new run can still start on the same page and driver.
TEST_F(TestMultiReceiptSimTest, FailedCloseShowsTheRegistersCodeAndFreesThePort)
{
    FPage->cbReceiptType->setCurrentIndex(2); // a purchase paying more than the drawer holds
    FPage->edtPrice->setText("20000");
    Run();
    EXPECT_EQ(FResult, 0x46);
    TDriver& d = Driver();
    ASSERT_EQ(d.GetECRStatus(), 0);
    // The mode tells that the receipt was not closed or cancelled by the failed run.
    EXPECT_EQ(d.ECRMode(), 8);
    // The port is free: another run starts and annuls the receipt left open.
    FPage->cbReceiptType->setCurrentIndex(0);
    Run();
    EXPECT_EQ(FResult, 0);
    // 0x73 is 115, the refusal for a command that does not fit the mode: there is no open receipt
    // left to cancel.
    EXPECT_EQ(d.SysAdminCancelCheck(), 0x73);
}

TEST_F(TestMultiReceiptSimTest, StopEndsAnEndlessRunAndASecondRunStartsCleanly)
{
    FPage->chkCloseDay->setChecked(true);
    FPage->chkUnlimitedDayCount->setChecked(true);
    FPage->chkRandomReceiptCount->setChecked(true);
    FPage->btnStart->click();
    // Waits for one full day, so that Stop hits a run already under way and not one about to
    // begin.
    ASSERT_TRUE(WaitUntil([this] { return FPage->edtDayCount->text().toInt() >= 1; }, 20000));
    FPage->btnStop->click();
    // Stop is a request: the job ends some time after the click, and only then are the buttons
    // switched back.
    ASSERT_TRUE(WaitUntil([this] { return !FPage->Job().Running(); }));
    EXPECT_TRUE(FPage->btnStart->isEnabled());
    EXPECT_FALSE(FPage->btnStop->isEnabled());

    // The unlimited box stays ticked, yet with day closing off the run ends by itself after one
    // receipt.
    FPage->chkCloseDay->setChecked(false);
    FPage->chkRandomReceiptCount->setChecked(false);
    Run();
    EXPECT_EQ(FResult, 0);
    // The counter starts anew with each run; the receipts of the stopped run are not added.
    EXPECT_EQ(FPage->edtRecCount->text(), "1");
    EXPECT_TRUE(FReporter.Messages.isEmpty()) << FReporter.Messages.join('\n').toStdString();
}

} // namespace
