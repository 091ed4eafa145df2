// The print server's "Удалить драйвер" in the main window on the simulated
// driver: runs under way finish on their own object, the next action gets
// a fresh one.

#include "foundation/untDriver.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/fmuMain.h"
#include "testprog/service/fmuConnection.h"
#include "testprog/service/fmuFindDevice.h"
#include "testprog/service/fmuLogicDevice.h"
#include "testprog/service/fmuPrintServer.h"
#include "testprog/service/fmuTest.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WaitUntil.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class RemotePagesSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        configEnv.emplace("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData());
        ClearLanguageCache();
        FreeDriver();
        fm.reset(vcl::CreateForm<TfmMain>());
        printServer = fm->Pages()->PageByClass<TfmPrintServer>();
        ASSERT_TRUE(printServer);
    }
    void TearDown() override
    {
        fm.reset();
        FreeDriver();
        ClearLanguageCache();
        configEnv.reset();
    }

    void Press(QWidget* page, const char* button)
    {
        auto* b = page->findChild<QPushButton*>(button);
        ASSERT_TRUE(b) << button;
        b->click();
    }

    vcl::Application& app = TestApplication(); // before the scripted dialogs
    QTemporaryDir config;
    std::optional<ScopedEnv> configEnv;
    RecordingReporter reporter;
    ScriptedDialogs dialogs;
    std::unique_ptr<TfmMain> fm;
    TfmPrintServer* printServer = nullptr;
};

TEST_F(RemotePagesSimTest, TheNextActionAfterDeletingTheDriverRunsOnAFreshObject)
{
    Press(printServer, "btnCreateDriver");
    ASSERT_TRUE(DriverExists());
    Press(printServer, "btnDeleteDriver");
    EXPECT_FALSE(DriverExists());
    fm->edtResult->clear();
    Press(fm->Pages()->PageByClass<TfmConnection>(), "btnConnect");
    EXPECT_TRUE(DriverExists());
    EXPECT_FALSE(fm->edtResult->text().isEmpty()) << "the status panel shows the call";
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

TEST_F(RemotePagesSimTest, AWorkerRunEndsOnItsOwnObjectWhenTheDriverIsDeleted)
{
    fm->show();
    auto* stressTest = fm->Pages()->PageByClass<TfmTest>();
    ASSERT_TRUE(stressTest);
    stressTest->edtCount->setText("0");
    stressTest->btnStart->click();
    ASSERT_TRUE(WaitUntil([stressTest] { return stressTest->lblRepCount->text() != "0"; }));
    Press(printServer, "btnDeleteDriver");
    EXPECT_FALSE(DriverExists());
    const int seen = stressTest->lblRepCount->text().toInt();
    ASSERT_TRUE(WaitUntil([stressTest, seen] { return stressTest->lblRepCount->text().toInt() > seen; }));
    stressTest->btnStop->click();
    ASSERT_TRUE(WaitUntil([stressTest] { return !stressTest->Job().Running(); }));
    EXPECT_EQ(stressTest->lblErrorCount->text(), "0");
}

TEST_F(RemotePagesSimTest, SearchFindsTheRegisterAndLogicalDevicesRoundTrip)
{
    auto* find = fm->Pages()->PageByClass<TfmFindDevice>();
    Press(find, "btnRead");
    EXPECT_EQ(find->Memo->toPlainText(), "Устройство найдено.\nПорт: COM1, Скорость: 115200");

    auto* ld = fm->Pages()->PageByClass<TfmLogicDevice>();
    ld->edtLDName->setText("Первая");
    Press(ld, "btnAddLD");
    const int first = ld->seLDNumber->value();
    ld->edtLDName->setText("Вторая");
    Press(ld, "btnAddLD");
    const int second = ld->seLDNumber->value();
    EXPECT_NE(first, second);
    ld->seLDNumber->setValue(first);
    Press(ld, "btnSetActiveLD");
    Press(ld, "btnGetActiveLD");
    EXPECT_EQ(ld->edtLDName->text(), "Первая");
    ld->seLDNumber->setValue(second);
    Press(ld, "btnDeleteLD");
    ld->seLDNumber->setValue(first);
    Press(ld, "btnDeleteLD");
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

} // namespace
