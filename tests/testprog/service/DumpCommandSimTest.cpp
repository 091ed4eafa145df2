// The dump and raw command pages in the main window on the simulated driver.

#include "testprog/service/DumpModel.h"
#include "testprog/service/fmuCommand.h"
#include "testprog/service/fmuDump.h"
#include "testprog/service/fmuReadDump.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/MainWindowSimFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Runs both pages inside the real main window. The page pointers are borrowed from the window's
// page list, so they must not be deleted here or used after the window is gone.
class DumpCommandSimTest : public MainWindowSimTest {
protected:
    void SetUp() override
    {
        MainWindowSimTest::SetUp();
        // A fatal failure in the base SetUp just returns from that function, so without this check
        // the next lines would use a window that may not exist.
        if (HasFatalFailure())
            return;
        dump = fm->Pages()->PageByClass<TfmReadDump>();
        command = fm->Pages()->PageByClass<TfmCommand>();
        ASSERT_TRUE(dump && command);
    }
    bool DumpIdle() { return WaitUntil([this] { return !dump->Job().Running(); }, 20000); }

    // As a member it is set before SetUp runs and restored when the fixture is destroyed. It slows
    // the simulated dump, so that the test can stop a read while blocks are still to come.
    ScopedEnv blockDelay{"KELVO_SIMDUMPBLOCKDELAY", "1"};
    TfmReadDump* dump = nullptr;
    TfmCommand* command = nullptr;
};

TEST_F(DumpCommandSimTest, ReadStopRestartViewSaveAndCompareTheProgramMemory)
{
    fm->show();
    dump->cbDeviceCode->setCurrentIndex(6);
    dump->btnStart->click();
    // The stop must come after at least one block, or the partial dump below would be empty.
    ASSERT_TRUE(WaitUntil([this] { return dump->ProgressBar->value() > 0; }));
    EXPECT_EQ(dump->ProgressBar->maximum(), 2048);
    dump->btnStop->click();
    ASSERT_TRUE(DumpIdle());
    const qsizetype partial = dump->Dump().size();
    EXPECT_GT(partial, 0);
    // The full size is 2048 blocks of 128 bytes, 262144 in all. A stopped read keeps what it has,
    // in whole blocks.
    EXPECT_LT(partial, 2048 * 128);
    EXPECT_EQ(partial % 128, 0);

    dump->btnStart->click();
    ASSERT_TRUE(DumpIdle());
    // The exact size shows that a restart begins anew instead of adding to the partial dump.
    ASSERT_EQ(dump->Dump().size(), 2048 * 128);
    EXPECT_TRUE(dump->Dump().startsWith("KELVO-F PROGRAM MEMORY"));

    const QString path = config.filePath("unit06.bin");
    // The answer is registered before btnViewData is clicked, because that click does not return
    // until the modal viewer closes. At 16 bytes a row, 262144 bytes make 16384 rows. The file
    // just saved is then used as the reference, so the comparison must report a match.
    dialogs.AnswerModal([&](QWidget& window) {
        auto& viewer = dynamic_cast<TfmDump&>(window);
        EXPECT_EQ(viewer.Model()->rowCount(), 2048 * 128 / 16);
        dialogs.AnswerFile(path);
        viewer.btnSave->click();
        dialogs.AnswerFile(path);
        viewer.btnCompare->click();
        return int(vcl::mrCancel);
    });
    dump->btnViewData->click();
    EXPECT_TRUE(dialogs.Transcript.contains("message: Прошивка совпадает с эталонной."))
        << dialogs.Transcript.join('\n').toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), dump->Dump());
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

TEST_F(DumpCommandSimTest, SampleCommandAndScan)
{
    command->btnSend->click();
    EXPECT_TRUE(command->edtRxData->text().startsWith("10 00 1E ")) << command->edtRxData->text().toStdString();
    command->btnSupportedCommands->click();
    const QStringList lines = command->memOut->toPlainText().split('\n');
    EXPECT_EQ(lines.first(), "Неподдерживаемые команды");
    // Every code but the eight the register knows (FE is the service
    // prefix), and 0x16, which is not sent.
    EXPECT_EQ(lines.size(), 1 + 256 - 8 - 1);
    EXPECT_FALSE(lines.contains("10"));
    EXPECT_FALSE(lines.contains("FC"));
    EXPECT_TRUE(lines.contains("20"));
    command->edtURL->setText("kelvo.example");
    command->btnPing->click();
    EXPECT_EQ(command->edtPingResult->text(), "0");
    EXPECT_FALSE(command->edtPingTime->text().isEmpty());
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

} // namespace
