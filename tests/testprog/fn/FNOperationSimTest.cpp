// The FN operations, agent and correction pages on the simulated register,
// as a new user goes through them.

#include "testprog/fn/fmuFN.h"
#include "testprog/fn/fmuFNAgent.h"
#include "testprog/fn/fmuFNOperation.h"
#include "testprog/fn/fmuFNOperation2.h"

#include "foundation/untDriver.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/kelvo/SimFN.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/receipts/fmuExPayments.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Runs four pages against one simulated driver, so a receipt made on one page can be read on
// another. SetUp gives each test an empty configuration directory and a fresh driver before the
// pages are created, and TearDown frees the driver again so that no receipt is carried over to the
// next test.
class FNOperationSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        QLocale::setDefault(QLocale::c());
        FDialogs.emplace();
        // Must come before the language cache is cleared and the pages are created, so that what
        // they read from the configuration comes from the temporary directory and not from the
        // user's own.
        FEnv.emplace("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData());
        ClearLanguageCache();
        FreeDriver();
        FExPayments.reset(vcl::CreateForm<TfmExPayments>());
        // The global pointer is set as well as the owning one, for code that reaches this form
        // through the global.
        fmExPayments = FExPayments.get();
        // The list owns its pages.
        for (TPage* page : {static_cast<TPage*>(vcl::CreateForm<TfmFNOperation>()),
                            static_cast<TPage*>(vcl::CreateForm<TfmFNAgent>()),
                            static_cast<TPage*>(vcl::CreateForm<TfmFN>()),
                            static_cast<TPage*>(vcl::CreateForm<TfmFNOperation2>())})
            page->SetOwner(&FPages);
    }
    void TearDown() override
    {
        FExPayments.reset();
        FreeDriver();
        ClearLanguageCache();
        FDialogs.reset();
        QLocale::setDefault(QLocale::system());
    }
    template <class T>
    T* Page() const
    {
        return FPages.PageByClass<T>();
    }
    template <class T>
    void Type(const char* edit, const QString& text)
    {
        Page<T>()->template findChild<QLineEdit*>(edit)->setText(text);
    }
    // The assertion returns from this helper only, not from the test that called it, so the test
    // goes on after a failure. Messages are not cleared between clicks, so an early error also
    // fails the later ones.
    template <class T>
    void Click(const char* button)
    {
        Page<T>()->template findChild<QAbstractButton*>(button)->click();
        ASSERT_TRUE(FReporter.Messages.isEmpty()) << FReporter.Messages.join('\n').toStdString();
    }
    QStringList Result() const
    {
        return Page<TfmFNOperation>()->memResult->toPlainText().split('\n');
    }
    // Works only while the driver runs on a SimDriver; with another interface the cast gives null.
    // The reference points into the simulated device, so don't keep it past FreeDriver.
    const kelvo::FNModel& FN() const
    {
        return std::dynamic_pointer_cast<kelvo::SimDriver>(Driver().ControlInterface())->FN();
    }

    QTemporaryDir FConfig;
    std::optional<ScopedEnv> FEnv;
    // Members are destroyed in reverse order, so the pages, declared last, go before the reporter
    // and the temporary directory.
    RecordingReporter FReporter;
    std::optional<ScriptedDialogs> FDialogs;
    std::unique_ptr<TfmExPayments> FExPayments;
    TPages FPages;
};

TEST_F(FNOperationSimTest, AReceiptWithAgentDataIsTheFNsLastDocumentWithItsTags)
{
    // The order is that of a user: the receipt is opened, the agent data is entered on its own
    // page, the operation takes that data over, and the close makes the document.
    Click<TfmFNOperation>("btnOpenCheck");
    Click<TfmFNAgent>("chbPaymentAgent");
    Type<TfmFNAgent>("edtTag1075", "+79120000001, +79120000002");
    Type<TfmFNAgent>("edtTag1016", "7712345671");
    Type<TfmFNAgent>("edtTag1226", "771234567101");
    Click<TfmFNOperation>("btnFNOperationAgent");
    Type<TfmFNOperation>("edtSumm1", "100");
    Type<TfmFNOperation>("edtSumm2", "50");
    Click<TfmFNOperation>("btnFNCloseCheckEx");

    const kelvo::FNDocument* d = FN().Last();
    ASSERT_NE(d, nullptr);
    const QStringList result = Result();
    ASSERT_EQ(result.size(), 3);
    // The two amounts add up to 150 against a document total of 100, which leaves the 50 of
    // change.
    EXPECT_TRUE(result[0].startsWith("Сдача: 50")) << result[0].toStdString();
    EXPECT_EQ(result[1], QStringLiteral("№ ФД : %1").arg(d->Number));
    EXPECT_EQ(result[2], QStringLiteral("ФП   : %1").arg(d->FiscalSign));
    EXPECT_EQ(d->Type, kelvo::fn::Receipt);
    EXPECT_EQ(d->Summ, Currency::FromCount(100 * Currency::Scale));
    ASSERT_EQ(d->Positions.size(), 1u);
    // The agent's tags belong to the position and not to the document, so they are looked up
    // there.
    const std::vector<kelvo::FNTag>& tags = d->Positions[0].Tags;
    ASSERT_NE(kelvo::fn::FindTag(tags, 1222), nullptr);
    EXPECT_EQ(kelvo::fn::FindTag(tags, 1222)->Int, 4);
    ASSERT_NE(kelvo::fn::FindTag(tags, 1223), nullptr);
    // Tag 1223 is a container whose parts are in Items, while 1222, 1224 and 1226 stand beside it
    // on the position.
    const std::vector<kelvo::FNTag>& agent = kelvo::fn::FindTag(tags, 1223)->Items;
    // The edit's comma-separated list becomes one 1075 tag for each phone, and the space after the
    // comma is not kept in the second.
    const auto phones = kelvo::fn::FindTags(agent, 1075);
    ASSERT_EQ(phones.size(), 2u);
    EXPECT_EQ(phones[1]->Str, "+79120000002");
    EXPECT_EQ(kelvo::fn::FindTag(agent, 1016)->Str, "7712345671");
    EXPECT_EQ(kelvo::fn::FindTag(tags, 1226)->Str, "771234567101");
    ASSERT_NE(kelvo::fn::FindTag(tags, 1224), nullptr);

    // The FN status page finds it as the last document.
    Click<TfmFN>("btnFNGetStatus");
    const QString memo = Page<TfmFN>()->findChild<QPlainTextEdit*>("Memo")->toPlainText();
    EXPECT_TRUE(memo.contains(QStringLiteral("Номер последнего ФД     : %1").arg(d->Number))) << memo.toStdString();
}

TEST_F(FNOperationSimTest, ACorrectionWithItsBasisShowsItsThreeLines)
{
    // Both amounts are 250 and the total is also 250, so the second one is not added to the
    // document's sum.
    Type<TfmFNOperation2>("edtSumm1", "250");
    Type<TfmFNOperation2>("edtSumm2", "250");
    Type<TfmFNOperation2>("edtDocumentNumber", "17");
    Click<TfmFNOperation2>("btnBuildCorrectionReceiptWithBasis");
    const kelvo::FNDocument* d = FN().Last();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Type, kelvo::fn::CorrectionReceipt);
    // No calculation sign is selected in this test, so 1 is what the page sends by default.
    EXPECT_EQ(d->OperationType, 1);
    EXPECT_EQ(d->Summ, Currency::FromCount(250 * Currency::Scale));
    // The basis sent before the build ends up among the tags of the document itself, not of a
    // position.
    ASSERT_NE(kelvo::fn::FindTag(d->Tags, 1179), nullptr);
    EXPECT_EQ(kelvo::fn::FindTag(d->Tags, 1179)->Str, "17");
    // The numbers come from the simulated document, so the memo is checked against what was really
    // stored and not against fixed values.
    EXPECT_EQ(Page<TfmFNOperation2>()->Memo->toPlainText().split('\n'),
              QStringList({QStringLiteral(" Номер чека              : %1").arg(d->ReceiptNumber),
                           QStringLiteral(" Номер ФД                : %1").arg(d->Number),
                           QStringLiteral(" Фискальный признак      : %1").arg(d->FiscalSign)}));
}

} // namespace
