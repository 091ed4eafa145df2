// The printed attributes and tax-inspector pages in the main window on the
// simulated driver.

#include "testprog/service/fmuPrintCheckAttributeParams.h"
#include "testprog/service/fmuTaxOfficer.h"
#include "testprog/service/fmuTaxOfficer2.h"
#include "tests/support/MainWindowSimFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Drives the printed-attribute page and the two tax-inspector pages through their own widgets,
// with the simulated driver answering behind them. SetUp lets the base fixture build the main
// window and then looks up the three pages, which the tests fill, click and read back. Answers to
// questions are queued before the click that raises them, and the dialog transcript counts how
// many were asked. Each test ends its round of clicks with reporter.Messages still empty.
class TaxPagesSimTest : public MainWindowSimTest {
protected:
    void SetUp() override
    {
        MainWindowSimTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lookups would go on through a window that may not exist.
        if (HasFatalFailure())
            return;
        mask = fm->Pages()->PageByClass<TfmPrintCheckAttributeParams>();
        ni = fm->Pages()->PageByClass<TfmTaxOfficer>();
        ni2 = fm->Pages()->PageByClass<TfmTaxOfficer2>();
        ASSERT_TRUE(mask && ni && ni2);
    }
    // The name must belong to a QLineEdit under the page, since findChild returns null otherwise
    // and the result is dereferenced at once.
    static QString Text(QWidget* page, const char* name) { return page->findChild<QLineEdit*>(name)->text(); }

    TfmPrintCheckAttributeParams* mask = nullptr;
    TfmTaxOfficer* ni = nullptr;
    TfmTaxOfficer2* ni2 = nullptr;
};

TEST_F(TaxPagesSimTest, TheMaskReadsBackWithItsUnknownBits)
{
    mask->SetValue((1 << 20) | 1);
    Click(mask, "btnWrite");
    // Zeroing the page first means the value compared below can come only from the driver.
    mask->SetValue(0);
    Click(mask, "btnRead");
    EXPECT_EQ(Text(mask, "edtValue"), QString::number((1 << 20) | 1));
    // Ticking this box adds 4, so 1048577 becomes 1048581; bit 20 has to survive both the click
    // and another write and read.
    mask->findChild<QCheckBox*>("chkBit2")->click();
    Click(mask, "btnWrite");
    Click(mask, "btnRead");
    EXPECT_EQ(mask->GetValue(), (1 << 20) | 5);
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

TEST_F(TaxPagesSimTest, AFiscalizationAsksBothQuestionsThenNoMore)
{
    ni->findChild<QLineEdit*>("edtNewPasswordTI")->setText("123456");
    ni->findChild<QLineEdit*>("edtRNM")->setText("0000000001023456");
    ni->findChild<QLineEdit*>("edtINN")->setText("7712345671");
    // Both answers must be waiting before the click, because this one click asks two questions.
    dialogs.AnswerQuestion(vcl::DialogButton::Yes);
    dialogs.AnswerQuestion(vcl::DialogButton::Yes);
    Click(ni, "btnFiscalization");
    EXPECT_EQ(dialogs.Transcript.size(), 2);
    EXPECT_EQ(ni->seRegistrationNumber->value(), 1);
    EXPECT_EQ(Text(ni, "edtFreeRegistration"), "15");

    // The password is entered now: the parameters come back without a question.
    ni->edtNewPasswordTI->clear();
    ni->edtRNM->clear();
    Click(ni, "btnGetFiscalizationParameters");
    EXPECT_EQ(dialogs.Transcript.size(), 2);
    EXPECT_EQ(Text(ni, "edtNewPasswordTI"), "123456");
    EXPECT_EQ(Text(ni, "edtRNM"), "0000000001023456");
    Click(ni, "btnGetRangeDatesAndSessions");
    EXPECT_EQ(ni->seFirstSessionNumber->value(), 1);
    ni->cbReportType->setCurrentIndex(1);
    Click(ni, "btnFiscalReportForSessionRange");
    Click(ni, "btnInterruptFullReport");
    Click(ni, "btnPrintOperationalTaxReport");
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
    EXPECT_EQ(Driver().ResultCode(), 0);
}

TEST_F(TaxPagesSimTest, AShortReportShowsItsSums)
{
    dialogs.AnswerQuestion(vcl::DialogButton::Yes);
    ni2->seLastSessionNumber->setValue(2);
    Click(ni2, "btnShortReportInSessionRange");
    EXPECT_EQ(dialogs.Transcript.size(), 1);
    EXPECT_EQ(Driver().ResultCode(), 0);
    EXPECT_FALSE(Text(ni2, "edtSumm1").isEmpty());
    // The two sums must differ, which catches one value being copied into both fields.
    EXPECT_NE(Text(ni2, "edtSumm1"), Text(ni2, "edtSumm2"));
    dialogs.AnswerQuestion(vcl::DialogButton::Yes);
    Click(ni2, "btnReadEKLZActivizationParams");
    EXPECT_EQ(Text(ni2, "edtEKLZNumber"), "0012345678");
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

} // namespace
