// The receipt page on the simulated register, as a user goes through a
// receipt: open, sell, pay partly with an additional payment type, close.

#include "testprog/receipts/fmuExPayments2.h"
#include "testprog/receipts/fmuReceipt.h"

#include "foundation/untDriver.h"
#include "testprog/frame/LangUtils.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Runs the page against the simulated register rather than a scripted one, so the amounts and
// result codes are the register's own. FStatus gathers one line per finished driver action, in
// order.
class ReceiptSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();   // before the scripted dialogs
        // Amounts show the user's decimal point.
        QLocale::setDefault(QLocale::c());
        FDialogs.emplace();
        FEnv.emplace("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData());
        ClearLanguageCache();
        FreeDriver();
        // The status panel's line after each action.
        PageNotifier()->OnChange = [this](TPageNotifier*, TChangeType change) {
            if (change == ctStop)
                FStatus << QStringLiteral("(%1) %2").arg(Driver().ResultCode()).arg(Driver().ResultCodeDescription());
        };
        // The page reaches this dialog through the global pointer, so it has to exist before
        // btnExPayments is clicked; the fixture owns it and deletes it in TearDown.
        fmExPayments2 = vcl::CreateForm<TfmExPayments2>();
        FPage.reset(vcl::CreateForm<TfmReceipt>());
    }
    void TearDown() override
    {
        FPage.reset();
        delete fmExPayments2;
        // The handler captures this fixture; left in place, a later notification would write into
        // a destroyed FStatus.
        PageNotifier()->OnChange = nullptr;
        FreeDriver();
        ClearLanguageCache();
        FDialogs.reset();
    }
    void Type(const char* edit, const QString& text) { FPage->findChild<QLineEdit*>(edit)->setText(text); }
    void Click(const char* button) { FPage->findChild<QPushButton*>(button)->click(); }

    QTemporaryDir FConfig;
    std::optional<ScopedEnv> FEnv;
    RecordingReporter FReporter;
    std::optional<ScriptedDialogs> FDialogs;
    QStringList FStatus;
    std::unique_ptr<TfmReceipt> FPage;
};

TEST_F(ReceiptSimTest, OpenSellPayWithAnExtraTypeAndClose)
{
    TfmReceipt& page = *FPage;
    Click("btnOpenCheck");
    Type("edtQuantity", "2");
    // A comma is accepted as the decimal sign in input, while output follows the C locale: 2 x
    // 99,90 shows as 199.80.
    Type("edtPrice", "99,90");
    Click("btnSale");
    Click("btnCheckSubTotal");
    EXPECT_EQ(page.edtCheckSubTotal->text(), "199.80");

    // The answer is scripted before the click that opens the dialog, because that click does not
    // return until the modal dialog has ended.
    FDialogs->AnswerModal([](QWidget& window) {
        auto& dialog = static_cast<TfmExPayments2&>(window);
        dialog.SummEdit(16)->setText("100");
        dialog.btnOk->click();
        return dialog.GetModalResult();
    });
    Click("btnExPayments");
    Type("edtSumm1", "150");
    Click("btnCloseCheckEx");
    // 150 in the first sum and 100 from the dialog make 250; less the 199.80 due, 50.20 is the
    // change.
    EXPECT_EQ(page.edtChange->text(), "50.20");

    // Nothing is open any more: the register refuses, the change goes.
    Click("btnCloseCheck");
    EXPECT_EQ(page.edtChange->text(), "");
    // Five entries for six button clicks: open, sale, subtotal, extended close and the refused
    // close. btnExPayments only opens the dialog and adds none.
    EXPECT_EQ(FStatus, QStringList({"(0) Ошибок нет", "(0) Ошибок нет", "(0) Ошибок нет", "(0) Ошибок нет",
                                    "(115) Команда не поддерживается в этом режиме"}));
    EXPECT_TRUE(FReporter.Messages.isEmpty()) << FReporter.Messages.join('\n').toStdString();
}

} // namespace
