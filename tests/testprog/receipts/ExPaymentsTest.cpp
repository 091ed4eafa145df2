/*
 * Checks two dialogs that take payment sums, each created with its settings kept in a temporary
 * folder. Text typed into an edit becomes a value in Summ when OK is pressed, and stored text is
 * parsed in the same way at creation. Parsing goes in the order of the sums and stops at the first
 * bad text, which is reported once. Destroying a form writes its texts back to the settings, so a
 * test stores values before it creates a form and reads them only after the form is gone.
 */
#include "testprog/receipts/fmuExPayments.h"
#include "testprog/receipts/fmuExPayments2.h"

#include "platform/vcl/Registry.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untParams.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestApplication.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Points the settings at an empty folder for each test, so neither the user's own settings nor
// those of another test are seen. FReporter collects the messages the forms report.
class ExPaymentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        FEnv.emplace("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData());
        // Cleared before and after each test, so that nothing cached under one configuration
        // folder is used under another.
        ClearLanguageCache();
    }
    void TearDown() override
    {
        ClearLanguageCache();
        FEnv.reset();
    }

    static Currency Rub(double value) { return Currency::FromDouble(value); }
    // The edit must exist on the form under that object name: findChild returns null for an
    // unknown one, and the result is used unchecked.
    static void Type(TExPaymentsForm& form, const char* edit, const QString& text)
    {
        form.findChild<QLineEdit*>(edit)->setText(text);
    }
    // Writes a setting as a form would have left it; the name is form and edit joined by a dot,
    // such as "fmExPayments2.edtSumm6".
    void Store(const QString& name, const QString& text)
    {
        vcl::TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(ParamsKey, true));
        registry.WriteString(name, text);
        registry.CloseKey();
    }
    QString Stored(const QString& name)
    {
        vcl::TRegistry registry;
        // A missing value gets a text of its own, so a test can tell it from a stored empty
        // string.
        if (!registry.OpenKeyReadOnly(ParamsKey) || !registry.ValueExists(name))
            return QStringLiteral("(none)");
        return registry.ReadString(name);
    }

    QTemporaryDir FConfig;
    std::optional<ScopedEnv> FEnv;
    RecordingReporter FReporter;
};

TEST_F(ExPaymentsTest, EditsNamedAsTheirSettingsValues)
{
    std::unique_ptr<TfmExPayments2> two(vcl::CreateForm<TfmExPayments2>());
    std::unique_ptr<TfmExPayments> one(vcl::CreateForm<TfmExPayments>());
    EXPECT_EQ(two->objectName(), "fmExPayments2");
    EXPECT_EQ(one->objectName(), "fmExPayments");
    for (TExPaymentsForm* form : {static_cast<TExPaymentsForm*>(two.get()), static_cast<TExPaymentsForm*>(one.get())}) {
        EXPECT_EQ(form->windowTitle(), "Доп. типы оплаты");
        // One edit for each sum between the bounds of Summ, and no other edits on the form.
        EXPECT_EQ(form->findChildren<QLineEdit*>().size(), form->Summ.High() - form->Summ.Low() + 1);
        for (int n = form->Summ.Low(); n <= form->Summ.High(); ++n) {
            QLineEdit* edit = form->SummEdit(n);
            EXPECT_EQ(edit->text(), "0");
            EXPECT_EQ(edit->maxLength(), 16);
            EXPECT_EQ(edit->toolTip(), QStringLiteral("Summ%1").arg(n));
        }
    }
    // Sum 16 is the exception in the naming: its edit is edtSumm17, and no edtSumm16 exists.
    // Stored settings use the edit's name, so renaming it would lose the saved value.
    EXPECT_EQ(two->SummEdit(16)->objectName(), "edtSumm17");
    EXPECT_EQ(two->findChild<QLineEdit*>("edtSumm16"), nullptr);
    EXPECT_EQ(two->SummEdit(5)->objectName(), "edtSumm5");
    EXPECT_EQ(one->SummEdit(3)->objectName(), "edtSumm3");
    EXPECT_EQ(one->SummEdit(13)->objectName(), "edtSumm13");
    // Index 4 lies just below the first sum of this form, and 14 just past the last sum of the
    // other.
    EXPECT_THROW(two->Summ[4], ERangeError);
    EXPECT_THROW(one->Summ[14], ERangeError);
    bool labelled = false;
    // The label is found through its buddy, which shows that the caption "Сумма 16:" belongs to
    // the edit named edtSumm17.
    for (QLabel* label : two->findChildren<QLabel*>())
        if (label->buddy() == two->SummEdit(16))
            labelled = label->text() == "Сумма 16:";
    EXPECT_TRUE(labelled);
    EXPECT_TRUE(FReporter.Messages.isEmpty());
}

TEST_F(ExPaymentsTest, OkParsesEachSumFromItsOwnEdit)
{
    std::unique_ptr<TfmExPayments2> form(vcl::CreateForm<TfmExPayments2>());
    Type(*form, "edtSumm17", "1,5");
    Type(*form, "edtSumm13", "7");
    // A space may group the digits and a comma marks the decimals; the third decimal is rounded,
    // so 1 234,567 gives 1234.57.
    Type(*form, "edtSumm5", "1 234,567");
    // Typing alone changes nothing.
    EXPECT_EQ(form->Summ[16], Rub(0));
    form->btnOk->click();
    EXPECT_EQ(form->Summ[16], Rub(1.5));
    EXPECT_EQ(form->Summ[13], Rub(7));
    EXPECT_EQ(form->Summ[5], Rub(1234.57));
    EXPECT_EQ(form->GetModalResult(), vcl::mrOk);
    EXPECT_TRUE(FReporter.Messages.isEmpty());
}

TEST_F(ExPaymentsTest, EnterPressesOk)
{
    std::unique_ptr<TfmExPayments> form(vcl::CreateForm<TfmExPayments>());
    Type(*form, "edtSumm4", "4");
    // Return is pressed inside an edit, not on the button, and still has the effect of OK.
    QTest::keyClick(form->SummEdit(4), Qt::Key_Return);
    EXPECT_EQ(form->Summ[4], Rub(4));
    EXPECT_EQ(form->GetModalResult(), vcl::mrOk);
}

TEST_F(ExPaymentsTest, RejectedSumLeavesTheLaterOnes)
{
    std::unique_ptr<TfmExPayments> form(vcl::CreateForm<TfmExPayments>());
    // A first OK gives sum 9 a known value, so the second can show whether it was touched.
    Type(*form, "edtSumm9", "9");
    form->btnOk->click();
    ASSERT_EQ(form->Summ[9], Rub(9));
    Type(*form, "edtSumm3", "3");
    Type(*form, "edtSumm8", "abc");
    Type(*form, "edtSumm9", "90");
    // Sum 3 is taken over, sum 8 fails, and sum 9 is not reached: it keeps 9 although its edit
    // says 90.
    form->btnOk->click();
    EXPECT_EQ(FReporter.Messages, QStringList({"Некорректное значение в поле\r\n\"Summ8\""}));
    EXPECT_EQ(form->Summ[3], Rub(3));
    EXPECT_EQ(form->Summ[9], Rub(9));
}

TEST_F(ExPaymentsTest, SettingsRoundTripUnderTheDialogsName)
{
    {
        std::unique_ptr<TfmExPayments2> form(vcl::CreateForm<TfmExPayments2>());
        Type(*form, "edtSumm5", "5,25");
        Type(*form, "edtSumm17", "16");   // typed, never confirmed: still saved
        std::unique_ptr<TfmExPayments> other(vcl::CreateForm<TfmExPayments>());
        Type(*other, "edtSumm3", "3");
    }
    // Both forms are destroyed by now, which is when they save. Each uses its own name as prefix,
    // so their values do not mix.
    EXPECT_EQ(Stored("fmExPayments2.edtSumm5"), "5,25");
    EXPECT_EQ(Stored("fmExPayments2.edtSumm17"), "16");
    EXPECT_EQ(Stored("fmExPayments.edtSumm3"), "3");
    std::unique_ptr<TfmExPayments2> form(vcl::CreateForm<TfmExPayments2>());
    EXPECT_EQ(form->SummEdit(5)->text(), "5,25");
    // The stored texts are parsed at creation, so the sums are there without pressing OK.
    EXPECT_EQ(form->Summ[5], Rub(5.25));
    EXPECT_EQ(form->Summ[16], Rub(16));
    EXPECT_TRUE(FReporter.Messages.isEmpty());
}

TEST_F(ExPaymentsTest, StoredTextThatDoesNotParseIsReportedAtCreation)
{
    Store("fmExPayments2.edtSumm6", "6");
    Store("fmExPayments2.edtSumm7", "семь");
    Store("fmExPayments2.edtSumm8", "8");
    std::unique_ptr<TfmExPayments2> form(vcl::CreateForm<TfmExPayments2>());
    EXPECT_EQ(FReporter.Messages, QStringList({"Некорректное значение в поле\r\n\"Summ7\""}));
    EXPECT_EQ(form->Summ[6], Rub(6));
    // Parsing stopped at sum 7, so sum 8 stays 0 although its edit already shows the stored text.
    EXPECT_EQ(form->Summ[8], Rub(0));
    EXPECT_EQ(form->SummEdit(8)->text(), "8");
}

TEST_F(ExPaymentsTest, FailedLoadSavesNothing)
{
    {
        vcl::TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(ParamsKey, true));
        // Reading this integer as text fails and breaks off the load of the form created below.
        registry.WriteInteger("fmExPayments.edtSumm4", 4);   // the wrong type
        registry.WriteString("fmExPayments.edtSumm5", "5");
        registry.CloseKey();
    }
    {
        std::unique_ptr<TfmExPayments> form(vcl::CreateForm<TfmExPayments>());
        EXPECT_EQ(FReporter.Messages.size(), 1);
        Type(*form, "edtSumm5", "50");
    }
    // The form was destroyed with 50 in its edit, yet the stored 5 remains: after a failed load,
    // saving would overwrite settings that were not read.
    EXPECT_EQ(Stored("fmExPayments.edtSumm5"), "5");
}

} // namespace
