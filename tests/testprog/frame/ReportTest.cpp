// The report writer's value forms, and dates and numbers in the program's
// language whatever the process's locale.

#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untReport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestApplication.h"

#include <QLocale>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

class ReportTest : public ::testing::Test {
protected:
    // The configuration path is redirected before the language cache is cleared, so the next
    // lookup can't reuse a language cached earlier and works with the temporary directory.
    void SetUp() override
    {
        TestApplication();
        configEnv.emplace("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData());
        ClearLanguageCache();
        saved = QLocale();
        // A machine whose locale is C.
        QLocale::setDefault(QLocale::c());
    }
    // One test switches to "EN"; clearing the cache keeps that choice from reaching the next test.
    void TearDown() override
    {
        QLocale::setDefault(saved);
        ClearLanguageCache();
        configEnv.reset();
    }

    QTemporaryDir config;
    // Optional because the override starts in SetUp and ends in TearDown, not with the fixture's
    // own lifetime.
    std::optional<ScopedEnv> configEnv;
    QLocale saved;
};

TEST_F(ReportTest, ValueForms)
{
    EXPECT_EQ(TReportWriter::Num(-7), "-7");
    EXPECT_EQ(TReportWriter::Hex(255, 4), "00FF");
    // The second argument is a minimum width: 255 is padded to "00FF", while -1 keeps all eight
    // digits of its 32-bit form.
    EXPECT_EQ(TReportWriter::Hex(-1, 2), "FFFFFFFF");
    EXPECT_EQ(TReportWriter::HexAndDec(0x1A, 2), "1Ah, 26");
    EXPECT_EQ(TReportWriter::NumAndText(2, "Открытая смена"), "2, Открытая смена");
}

TEST_F(ReportTest, ValueAndYesNoLinesUseThePagesWidths)
{
    QPlainTextEdit memo;
    {
        // Names are padded to these widths before the colon: "Дата" gets six spaces to reach 10,
        // "Ящик открыт" three to reach 14.
        TReportWriter report(&memo, {.Value = 10, .YesNo = 14});
        report.AddValue("Дата", "x");
        report.AddYesNo("Ящик открыт", true);
        report.AddYesNo("Крышка", false);
    }
    EXPECT_EQ(memo.toPlainText(), " Дата      : x\n Ящик открыт   : [да]\n Крышка        : [нет]");
}

TEST_F(ReportTest, DatesAndNumbersFollowTheProgramsLanguage)
{
    const TDateTime when = EncodeDateTime({2026, 3, 16, 9, 5, 7});
    EXPECT_EQ(TReportWriter::Date(when), "16.03.2026");
    EXPECT_EQ(TReportWriter::Time(when), "09:05:07");
    // The default locale is C, which would give "3.05"; the comma can only come from the program's
    // language.
    EXPECT_EQ(TReportWriter::Fixed(3.05, 2), "3,05");
    EXPECT_EQ(TReportWriter::Fixed(12345.5, 2), "12345,50");
    EXPECT_EQ(TReportWriter::Number(2.5), "2,5");

    SetLanguage("EN");
    // Drops the cached language so that the calls below pick up the one just set.
    ClearLanguageCache();
    EXPECT_EQ(TReportWriter::Date(when), "16/03/2026");
    EXPECT_EQ(TReportWriter::Fixed(3.05, 2), "3.05");
    EXPECT_EQ(TReportWriter::Number(2.5), "2.5");
}

} // namespace
