// The two worker pages in the main window on the simulated driver.

#include "foundation/untDriver.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/fmuMain.h"
#include "testprog/service/fmuConnectionTest.h"
#include "testprog/service/fmuTest.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WaitUntil.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class WorkerPagesSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        configEnv.emplace("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData());
        ClearLanguageCache();
        FreeDriver();
        fm.reset(vcl::CreateForm<TfmMain>());
        connectionTest = fm->Pages()->PageByClass<TfmConnectionTest>();
        stressTest = fm->Pages()->PageByClass<TfmTest>();
        ASSERT_TRUE(connectionTest && stressTest);
    }
    void TearDown() override
    {
        fm.reset();
        FreeDriver();
        ClearLanguageCache();
        configEnv.reset();
    }

    vcl::Application& app = TestApplication(); // before the scripted dialogs
    QTemporaryDir config;
    std::optional<ScopedEnv> configEnv;
    RecordingReporter reporter;
    ScriptedDialogs dialogs;
    std::unique_ptr<TfmMain> fm;
    TfmConnectionTest* connectionTest = nullptr;
    TfmTest* stressTest = nullptr;
};

TEST_F(WorkerPagesSimTest, StressTestRepeatsWithoutErrors)
{
    stressTest->edtCount->setText("2");
    stressTest->btnStart->click();
    ASSERT_TRUE(WaitUntil([this] { return !stressTest->Job().Running(); }));
    EXPECT_EQ(stressTest->lblRepCount->text(), "2");
    EXPECT_EQ(stressTest->lblErrorCount->text(), "0");
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

TEST_F(WorkerPagesSimTest, BothRunTogetherBesideAnActionAndStopWhenTheProgramCloses)
{
    fm->show();
    stressTest->edtCount->setText("0");
    stressTest->btnStart->click();
    connectionTest->btnStart->click();
    ASSERT_TRUE(WaitUntil([this] { return connectionTest->lblRepCount->text() != "0"; }));
    connectionTest->btnTestConnect->click();
    EXPECT_FALSE(connectionTest->edtTime->text().isEmpty());
    EXPECT_TRUE(connectionTest->Job().Running());
    EXPECT_TRUE(stressTest->Job().Running());
    fm->close();
    fm.reset();   // as the program does after its message loop
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

} // namespace
