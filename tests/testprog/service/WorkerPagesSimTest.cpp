// The two worker pages in the main window on the simulated driver.

#include "testprog/service/fmuConnectionTest.h"
#include "testprog/service/fmuTest.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/MainWindowSimFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Runs the connection test and the stress test, whose jobs work in the background while the test
// thread goes on. Each test starts a job by its button and then waits with WaitUntil on a job
// state or a label. The second test closes the window while both jobs are still running.
class WorkerPagesSimTest : public MainWindowSimTest {
protected:
    void SetUp() override
    {
        MainWindowSimTest::SetUp();
        if (HasFatalFailure())
            return;
        connectionTest = fm->Pages()->PageByClass<TfmConnectionTest>();
        stressTest = fm->Pages()->PageByClass<TfmTest>();
        ASSERT_TRUE(connectionTest && stressTest);
    }

    TfmConnectionTest* connectionTest = nullptr;
    TfmTest* stressTest = nullptr;
};

TEST_F(WorkerPagesSimTest, StressTestRepeatsWithoutErrors)
{
    stressTest->edtCount->setText("2");
    stressTest->btnStart->click();
    // The click returns before the repetitions are done, so the labels are compared once the job
    // has stopped.
    ASSERT_TRUE(WaitUntil([this] { return !stressTest->Job().Running(); }));
    EXPECT_EQ(stressTest->lblRepCount->text(), "2");
    EXPECT_EQ(stressTest->lblErrorCount->text(), "0");
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

TEST_F(WorkerPagesSimTest, BothRunTogetherBesideAnActionAndStopWhenTheProgramCloses)
{
    fm->show();
    // With a count of 0 the job is still running at the check below, whereas a count of 2 ends by
    // itself.
    stressTest->edtCount->setText("0");
    stressTest->btnStart->click();
    connectionTest->btnStart->click();
    // Waiting for the first repetition makes sure the worker is under way before the button action
    // runs beside it.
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
