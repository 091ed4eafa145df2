// The print server's "Удалить драйвер" in the main window on the simulated
// driver: runs under way finish on their own object, the next action gets
// a fresh one.

#include "testprog/service/fmuConnection.h"
#include "testprog/service/fmuFindDevice.h"
#include "testprog/service/fmuLogicDevice.h"
#include "testprog/service/fmuPrintServer.h"
#include "testprog/service/fmuTest.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/MainWindowSimFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Works on the pages inside the real main window, so that deleting the driver on one page can be
// seen from the others.
class RemotePagesSimTest : public MainWindowSimTest {
protected:
    void SetUp() override
    {
        MainWindowSimTest::SetUp();
        // A failed assertion in the base SetUp returns from that function only, so it has to be
        // checked here before fm is used.
        if (HasFatalFailure())
            return;
        printServer = fm->Pages()->PageByClass<TfmPrintServer>();
        ASSERT_TRUE(printServer);
    }

    // Borrowed from the main window's pages; the tests do not delete it.
    TfmPrintServer* printServer = nullptr;
};

TEST_F(RemotePagesSimTest, TheNextActionAfterDeletingTheDriverRunsOnAFreshObject)
{
    Click(printServer, "btnCreateDriver");
    ASSERT_TRUE(DriverExists());
    Click(printServer, "btnDeleteDriver");
    EXPECT_FALSE(DriverExists());
    // Clears what earlier commands left, so the text found after Connect can only come from that
    // call.
    fm->edtResult->clear();
    Click(fm->Pages()->PageByClass<TfmConnection>(), "btnConnect");
    EXPECT_TRUE(DriverExists());
    EXPECT_FALSE(fm->edtResult->text().isEmpty()) << "the status panel shows the call";
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

TEST_F(RemotePagesSimTest, AWorkerRunEndsOnItsOwnObjectWhenTheDriverIsDeleted)
{
    fm->show();
    auto* stressTest = fm->Pages()->PageByClass<TfmTest>();
    ASSERT_TRUE(stressTest);
    // The test relies on the run lasting until btnStop is clicked, since the driver is deleted in
    // the middle of it.
    stressTest->edtCount->setText("0");
    stressTest->btnStart->click();
    // Waits for the first repetition, so the worker is already using its driver object when the
    // delete comes.
    ASSERT_TRUE(WaitUntil([stressTest] { return stressTest->lblRepCount->text() != "0"; }));
    Click(printServer, "btnDeleteDriver");
    EXPECT_FALSE(DriverExists());
    // Sampled after the delete: a higher count later shows that the worker still completes
    // repetitions although DriverExists() is false. The error count of 0 at the end shows that
    // those calls succeeded.
    const int seen = stressTest->lblRepCount->text().toInt();
    ASSERT_TRUE(WaitUntil([stressTest, seen] { return stressTest->lblRepCount->text().toInt() > seen; }));
    stressTest->btnStop->click();
    ASSERT_TRUE(WaitUntil([stressTest] { return !stressTest->Job().Running(); }));
    EXPECT_EQ(stressTest->lblErrorCount->text(), "0");
}

TEST_F(RemotePagesSimTest, SearchFindsTheRegisterAndLogicalDevicesRoundTrip)
{
    auto* find = fm->Pages()->PageByClass<TfmFindDevice>();
    Click(find, "btnRead");
    EXPECT_EQ(find->Memo->toPlainText(), "Устройство найдено.\nПорт: COM1, Скорость: 115200");

    auto* ld = fm->Pages()->PageByClass<TfmLogicDevice>();
    ld->edtLDName->setText("Первая");
    Click(ld, "btnAddLD");
    // The page shows the number given to the new device. The test keeps both numbers and assumes
    // no values for them, only that they differ.
    const int first = ld->seLDNumber->value();
    ld->edtLDName->setText("Вторая");
    Click(ld, "btnAddLD");
    const int second = ld->seLDNumber->value();
    EXPECT_NE(first, second);
    // The name field still holds the second name here, so finding the first one below proves that
    // it was read from the driver.
    ld->seLDNumber->setValue(first);
    Click(ld, "btnSetActiveLD");
    Click(ld, "btnGetActiveLD");
    EXPECT_EQ(ld->edtLDName->text(), "Первая");
    // The second device is deleted while the first is active, then the active one itself; neither
    // may raise a message.
    ld->seLDNumber->setValue(second);
    Click(ld, "btnDeleteLD");
    ld->seLDNumber->setValue(first);
    Click(ld, "btnDeleteLD");
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

} // namespace
