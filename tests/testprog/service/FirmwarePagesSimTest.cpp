// The firmware, SD card, loader and extended service pages in the main
// window on the simulated driver.

#include "testprog/service/fmuExtendedService.h"
#include "testprog/service/fmuFirmwareUpdate.h"
#include "testprog/service/fmuLoader.h"
#include "testprog/service/fmuSDCard.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/MainWindowSimFixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs the pages against the simulated register, which keeps state between commands, so the order
// of clicks within a test matters.
class FirmwarePagesSimTest : public MainWindowSimTest {
protected:
    // Creates a file of the given size in the test's configuration directory. The name is fixed,
    // so a second call in one test replaces the first file. The file is closed on return, before a
    // page opens it.
    QString MakeFile(qint64 size)
    {
        const QString path = config.filePath("image.bin");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, '\x5A'));
        return path;
    }

};

TEST_F(FirmwarePagesSimTest, LoaderUploadsToTheEnd)
{
    auto* page = fm->Pages()->PageByClass<TfmSDCard>();
    ASSERT_TRUE(page);
    // 0x7001 is 28673, an odd length, so an upload in blocks of any even size has to end with a
    // short block. Reaching 100% shows that this remainder is sent and counted.
    dialogs.AnswerFile(MakeFile(0x7001));
    Click(page, "btnWriteLoader");
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
    EXPECT_EQ(page->lblLoading->text(), "Загрузка: 100%");
    EXPECT_EQ(page->lblSuccess->text(), "Запись прошла успешно");
}

TEST_F(FirmwarePagesSimTest, LoaderVersionShows)
{
    auto* page = fm->Pages()->PageByClass<TfmLoader>();
    ASSERT_TRUE(page);
    Click(page, "btnReadLoaderVersion");
    EXPECT_FALSE(page->edtLoaderVersion->text().isEmpty());
}

TEST_F(FirmwarePagesSimTest, UpdateRunsThenEnds)
{
    auto* page = fm->Pages()->PageByClass<TfmFirmwareUpdate>();
    ASSERT_TRUE(page);
    page->edtFileName->setText(MakeFile(16));
    // The simulated register draws one warning; the user goes on.
    dialogs.AnswerQuestion(vcl::DialogButton::Ok);
    Click(page, "btnUpdateFirmware");
    EXPECT_EQ(Driver().ResultCode(), 0);
    // The timer handler is called by hand, so the test does not wait for real ticks. Each poll
    // moves the simulated update on by a quarter, with code 1 while it runs; the fourth poll
    // reports code 0, and that must stop the timer. The timer is checked before each poll, because
    // a page that had stopped polling would never show the end.
    for (const char* running : {"1, Обновление прошивки: 25%", "1, Обновление прошивки: 50%",
                                "1, Обновление прошивки: 75%"}) {
        ASSERT_TRUE(page->Timer->isActive());
        page->TimerTimer();
        EXPECT_EQ(page->edtFWUpdateStatus->text(), running);
    }
    page->TimerTimer();
    EXPECT_EQ(page->edtFWUpdateStatus->text(), "0, Обновление прошивки завершено");
    EXPECT_FALSE(page->Timer->isActive());
}

TEST_F(FirmwarePagesSimTest, CancelEndsARunningUpdate)
{
    auto* page = fm->Pages()->PageByClass<TfmFirmwareUpdate>();
    ASSERT_TRUE(page);
    page->edtFileName->setText(MakeFile(16));
    dialogs.AnswerQuestion(vcl::DialogButton::Ok);
    Click(page, "btnUpdateFirmware");
    Click(page, "btnCancelFirmwareUpdate");
    // After the cancel click the result is picked up by the next poll, which shows the text for an
    // interrupted update and stops the timer.
    page->TimerTimer();
    EXPECT_EQ(page->edtFWUpdateStatus->text(), "0, Обновление прошивки прервано");
    EXPECT_FALSE(page->Timer->isActive());
}

TEST_F(FirmwarePagesSimTest, ExtendedServiceOnTheRegister)
{
    const ScopedEnv password("KELVO_SERVICEPASSWORD", "4711");
    const ScopedEnv access("KELVO_LASTFDDATEACCESSFIELD", "A1B2C3D4");
    auto* page = fm->Pages()->PageByClass<TfmExtendedService>();
    ASSERT_TRUE(page);
    // The compact preset comes before the classic one on purpose: both write the same cells, so
    // the values checked at the end are those of the classic preset. The result code is read after
    // each click, because the next command replaces it.
    for (const char* name : {"btnDFUMode", "btnFormatSD", "btnLastFDDate", "btnFastEthernetOn",
                             "btnFastEthernetOff", "btnCompactForm", "btnClassicForm", "btnNarrowPaper",
                             "btnFNTimeout2", "btnSensorLow", "btnFNBugOn"}) {
        Click(page, name);
        EXPECT_EQ(Driver().ResultCode(), 0) << name << ": " << Driver().ResultCodeDescription().toStdString();
    }
    Click(page, "btnFwVersion");
    EXPECT_EQ(page->edtFwVersion->text(), "UM 1.07.3");
    // Several of the buttons switch to the service password, so this shows that the user's
    // password is back after all of them.
    EXPECT_EQ(Driver().Password(), 30);
    // The last cell of the classic preset, and a service cell, as written.
    for (const auto& [table, field, value] : {std::tuple{8, 24, 5}, std::tuple{1, 16, 1}, std::tuple{10, 11, 50}}) {
        EXPECT_EQ(Driver().ReadTableDef(table, 1, field, -1), value) << table << "." << field;
    }
    EXPECT_TRUE(reporter.Messages.isEmpty()) << reporter.Messages.join('\n').toStdString();
}

} // namespace
