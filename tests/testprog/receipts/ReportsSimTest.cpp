// The reports and register pages on the simulated register, as a user goes
// through a session: open it, sell, take the X and Z reports, and read the
// registers before and after the Z report.

#include "testprog/receipts/fmuCashDrawer.h"
#include "testprog/receipts/fmuCashTotalizer.h"
#include "testprog/receipts/fmuReports.h"
#include "testprog/receipts/fmuTestReceipt.h"
#include "testprog/receipts/fmuWorkTotalizer.h"

#include "foundation/untDriver.h"
#include "platform/kelvo/SimDriver.h"
#include "testprog/frame/LangUtils.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Several pages share one driver here, as in the program. FResults gets the result code at the end
// of each page action, so its length also tells how many actions there were.
class ReportsSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        QLocale::setDefault(QLocale::c());
        FDialogs.emplace();
        FEnv.emplace("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData());
        FRuntimeEnv.emplace("XDG_RUNTIME_DIR", FRuntime.path().toLocal8Bit().constData());
        ClearLanguageCache();
        FreeDriver();
        PageNotifier()->OnChange = [this](TPageNotifier*, TChangeType change) {
            if (change == ctStop)
                FResults << Driver().ResultCode();
        };
    }
    void TearDown() override
    {
        PageNotifier()->OnChange = nullptr;
        FreeDriver();
        ClearLanguageCache();
        FDialogs.reset();
        FRuntimeEnv.reset();
        // Puts back the default locale, which this process shares with other tests.
        QLocale::setDefault(FLocale);
    }
    template <class T>
    std::unique_ptr<T> Make()
    {
        // The caller owns the form. Declared in the test body, it is destroyed before TearDown
        // frees the driver.
        return std::unique_ptr<T>(vcl::CreateForm<T>());
    }
    static void Click(QWidget& page, const char* button) { page.findChild<QPushButton*>(button)->click(); }
    // The dump's line of the register whose name holds Name.
    static QString Line(const QPlainTextEdit* memo, const QString& name)
    {
        for (const QString& line : memo->toPlainText().split('\n'))
            if (line.contains(name))
                return line;
        return {};
    }

    // Filled when the fixture is built, before SetUp changes the default, so it holds the locale
    // to restore.
    QLocale FLocale;
    QTemporaryDir FConfig;
    std::optional<ScopedEnv> FEnv;
    QTemporaryDir FRuntime;
    std::optional<ScopedEnv> FRuntimeEnv;
    RecordingReporter FReporter;
    std::optional<ScriptedDialogs> FDialogs;
    QList<int> FResults;
};

TEST_F(ReportsSimTest, SaleXAndZReportsThenTheRegisters)
{
    auto reports = Make<TfmReports>();
    auto work = Make<TfmWorkTotalizer>();
    auto cash = Make<TfmCashTotalizer>();

    Click(*reports, "btnOpenSession");
    // The sale and the close go straight to the driver, past the pages, so they send no notices
    // and leave no entry in FResults.
    TDriver& d = Driver();
    d.setPrice(Currency::FromDouble(12.34));
    d.setQuantity(1);
    d.setDepartment(1);
    ASSERT_EQ(d.Sale(), 0);
    // 20 is paid for goods at 12.34. The cash check further down depends on the difference being
    // given back as change.
    d.setSumm1(Currency::FromDouble(20));
    ASSERT_EQ(d.CloseCheck(), 0);
    Click(*reports, "btnPrintReportWithoutCleaning");

    Click(*work, "btnReadAll");
    EXPECT_TRUE(Line(work->Memo, "Количество продаж в отдел 1 ").endsWith(" : 1"));
    EXPECT_TRUE(Line(work->Memo, "Количество чеков продаж").endsWith(" : 1"));
    EXPECT_TRUE(Line(work->Memo, "Сквозной номер документа (старшее").contains("(Total: 7"));
    EXPECT_FALSE(work->Memo->toPlainText().contains("<Прервано"));   // ended at the register's end code
    Click(*cash, "btnReadCashReg");
    EXPECT_TRUE(Line(cash->Memo, "Накопление продаж в отдел 1 ").endsWith(" : 12.34"));

    Click(*reports, "btnPrintReportWithCleaning");
    Click(*work, "btnReadAll");
    // The same register read 1 before the Z report: the report must set the session's counters to
    // zero.
    EXPECT_TRUE(Line(work->Memo, "Количество продаж в отдел 1 ").endsWith(" : 0"));
    Click(*cash, "btnReadCashReg");
    EXPECT_TRUE(Line(cash->Memo, "Накопление продаж в отдел 1 ").endsWith(" : 0.00"));
    // The cash in the drawer outlives the Z report. It counts the 12.34 kept, not the 20 handed
    // over, on top of the 10000 already there.
    EXPECT_TRUE(Line(cash->Memo, "Наличность в кассе").endsWith(" : 10012.34"));

    Click(*reports, "btnFNBuildCalculationStateReport");
    // One line for each value the report lists, with no empty line at the end.
    EXPECT_EQ(reports->memResult->toPlainText().split('\n').size(), 4);
    // The operation dumps end at the register's end code, which the status panel shows.
    EXPECT_EQ(FResults, QList<int>({0, 0, 51, 0, 0, 51, 0, 0}));
    EXPECT_TRUE(FReporter.Messages.isEmpty());
}

TEST_F(ReportsSimTest, TestReceiptPrintsAndTheDrawerOpens)
{
    auto receipt = Make<TfmTestReceipt>();
    auto drawer = Make<TfmCashDrawer>();
    // Starts with no session open: the test receipt has to open one itself.
    Click(*receipt, "btnTestReceipt");
    EXPECT_EQ(Driver().ECRMode(), 2);   // closed, in the session it opened
    Click(*drawer, "btnOpenDrawer");
    drawer->seDrawer->setValue(1);
    Click(*drawer, "btnOpenDrawer");
    // One result for the receipt and one for each of the two drawer clicks, the second after
    // seDrawer was set to 1.
    EXPECT_EQ(FResults, QList<int>({0, 0, 0}));

    // Another program holds the port: the run stops at once.
    kelvo::SimDriver other{kelvo::SimScript()};
    // The second driver must point at the same port number as the first, or its lock would not
    // stand in the way.
    ASSERT_FALSE(other.PutProperty(kelvo::prop::ComNumber, int32_t{Driver().ComNumber()}).Failed());
    com::OleVariant result;
    // Two things can go wrong: the invocation itself, seen in Failed, and the method, whose own
    // code comes back in result.
    ASSERT_FALSE(other.Invoke(kelvo::method::LockPort, {}, result).Failed());
    ASSERT_EQ(result.AsInt(), 0);
    Click(*receipt, "btnTestReceipt");
    // The refused lock is reported as a result code on the notice, not as an error message.
    EXPECT_EQ(FResults.last(), 75);
    EXPECT_TRUE(FReporter.Messages.isEmpty());
}

} // namespace
