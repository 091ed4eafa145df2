/*
 * Exercises the firmware rule functions directly and three pages through a scripted driver. A page
 * test first sets driver properties, results and dialog answers, then clicks a button and compares
 * the recorded puts and calls, the dialog log and the controls. The scripting has to come before
 * the click, because the handler reads driver values and takes dialog answers while the click
 * runs. The SD card tests also write a real image to a temporary folder and count the blocks that
 * reach the driver.
 */
#include "testprog/service/fmuFirmwareUpdate.h"
#include "testprog/service/fmuLoader.h"
#include "testprog/service/fmuSDCard.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "tests/support/PageFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(FirmwareRules, FNCompatibleToFFD12)
{
    // Matching is case sensitive and finds the mark inside a longer string: "x fn_v_1_2" passes
    // while "FN_V_1_2" does not. An empty version counts as incompatible, so an unread version
    // never passes as FFD 1.2.
    const std::vector<std::pair<QString, bool>> cases = {
        {"fn 1.2", true},   {"ФН-М fn 1.2 rev", true}, {"x fn_v_1_2", true}, {"FN 1.2", false},
        {"fn 1.1", false},  {"FN_V_1_2", false},       {"", false},
    };
    for (const auto& [version, compatible] : cases)
        EXPECT_EQ(IsFNCompatibleToFFD12(version), compatible) << version.toStdString();
}

TEST(FirmwareRules, SDBlockPlan)
{
    struct TCase {
        qint64 Size;
        int FileType;
        bool D3;
        int Blocks;
        bool Closing;
    };
    // Blocks hold 128 bytes and a partial one counts as whole: 0x7000 is 28672 bytes, or 224
    // blocks, and one byte more makes 225. A size that is not a multiple of 128 also asks for a
    // closing block, except for a loader with D3 set. Firmware keeps the closing block in both
    // cases.
    for (const TCase& c : {TCase{0x7000, SDFileLoader, false, 224, false}, TCase{0x7001, SDFileLoader, false, 225, true},
                           TCase{0x7001, SDFileLoader, true, 225, false},
                           TCase{0x78000, SDFileFirmware, false, 3840, false},
                           TCase{0x78001, SDFileFirmware, true, 3841, true},
                           TCase{0x78001, SDFileFirmware, false, 3841, true}}) {
        const TSDBlockPlan plan = SDBlockPlan(c.Size, c.FileType, c.D3);
        EXPECT_EQ(plan.Blocks, c.Blocks) << c.Size;
        EXPECT_EQ(plan.ClosingBlock, c.Closing) << c.Size << " " << c.D3;
    }
    // The lower limit depends on the file type: 0x7000 is accepted for a loader above but is too
    // small for firmware, which starts at 0x78000. The last pair goes one byte over the common
    // upper limit.
    for (const auto& [size, type] : std::vector<std::pair<qint64, int>>{
             {0x6FFF, SDFileLoader}, {0x77FFF, SDFileFirmware}, {0x7000, SDFileFirmware}, {SDMaxFileSize + 1, SDFileLoader}}) {
        try {
            SDBlockPlan(size, type, false);
            // Reached only when nothing was thrown; without it a missing exception would let the
            // test pass.
            ADD_FAILURE() << size;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Invalid file size");
        }
    }
}

TEST(FirmwareRules, SDProgress)
{
    // One block of 28672 bytes is about 0.45 percent and shows as 0. The odd size 0x7001 must
    // still end at exactly 100.
    EXPECT_EQ(SDProgress(128, 0x7000), 0);
    EXPECT_EQ(SDProgress(0x7000 / 2, 0x7000), 50);
    EXPECT_EQ(SDProgress(0x7000, 0x7000), 100);
    EXPECT_EQ(SDProgress(0x7001, 0x7001), 100);
}

class LoaderPageTest : public PageTest<TfmLoader> {};

TEST_F(LoaderPageTest, ShowsTheVersion)
{
    Script().Set("LoaderVersion", "L 1.4");
    Click("btnReadLoaderVersion");
    EXPECT_EQ(Text("edtLoaderVersion"), "L 1.4");
    // The transcript lists puts and calls by default, so the reading of LoaderVersion leaves no
    // line here.
    EXPECT_EQ(Transcript(), Lines({"call ReadLoaderVersion -> 0"}));
}

class FirmwareUpdateTest : public PageTest<TfmFirmwareUpdate> {
protected:
    TfmFirmwareUpdate* Page() { return static_cast<TfmFirmwareUpdate*>(PageWidget()); }
    // Leaves the property puts out, for tests that check just which calls were made and in what
    // order.
    std::vector<std::string> Calls() const { return Transcript({.Puts = false, .Names = {}}); }
};

TEST_F(FirmwareUpdateTest, AtRestAndTheFileDialog)
{
    EXPECT_EQ(PageWidget()->windowTitle(), "Прошивка");
    EXPECT_EQ(Page()->cbUpdateMethod->currentIndex(), 0);
    EXPECT_FALSE(Page()->Timer->isActive());
    EXPECT_EQ(Page()->Timer->interval(), 300);
    // The answer is queued before the click, since the dialog opens and closes inside the handler.
    Dialogs().AnswerFile("/tmp/new.bin");
    Click("btnOpenFile");
    EXPECT_EQ(Dialogs().LastFileOptions.FileName, "upd_app.bin");
    EXPECT_EQ(Dialogs().LastFileOptions.DefaultExt, "bin");
    EXPECT_EQ(Text("edtFileName"), "/tmp/new.bin");
    // Choosing a file only fills the edit box; the driver hears nothing until the update starts.
    EXPECT_TRUE(Transcript().empty());
}

const char* const NotClosed = "Смена не закрыта. Продолжить?";

TEST_F(FirmwareUpdateTest, PortZeroAndCancelStopsAfterTheStatus)
{
    Script().Set("PortNumber", 0);
    Dialogs().AnswerQuestion(vcl::DialogButton::Cancel);
    Click("btnUpdateFirmware");
    // Port 0 is decided from the status alone: neither the FN version nor a table is asked for
    // before the question.
    EXPECT_EQ(Calls(), Lines({"call GetECRStatus -> 0"}));
    ASSERT_EQ(Dialogs().Transcript.size(), 1);
    EXPECT_TRUE(Dialogs().Transcript[0].startsWith(
        "question: Данный тип подключения не поддерживает прошивку по dfu.\r\nВыберите xmodem"));
    EXPECT_EQ(Dialogs().Captions, QStringList({"Внимание!"}));
    // Cancel is the default button, so pressing Enter by habit does not start the update.
    EXPECT_EQ(Dialogs().LastDefaultButton, vcl::DialogButton::Cancel);
    EXPECT_FALSE(Page()->Timer->isActive());
}

TEST_F(FirmwareUpdateTest, UpgradeModulePicksTheQuestionByTheTable)
{
    // On port 3 the page reads table 14, row 1, field 1, and the value picks the advice: 0 points
    // to the SD card menu, 1 to the MicroUSB connection.
    for (const auto& [value, line] : std::vector<std::pair<int, QString>>{
             {0, "Прошейте через меню \"10. Сервис - SD-Карта"}, {1, "Следует подключиться к УМ напрямую по MicroUSB"}}) {
        // Both passes share one fixture, so the dialog log and the recorder are emptied; otherwise
        // the second pass would find two questions and the calls of the first.
        Dialogs().Transcript.clear();
        Recorder().Clear();
        Script().Set("PortNumber", 3).Set("ValueOfFieldInteger", value);
        Dialogs().AnswerQuestion(vcl::DialogButton::Cancel);
        Click("btnUpdateFirmware");
        EXPECT_EQ(Transcript(), Lines({"call GetECRStatus -> 0", "put TableNumber=14", "put RowNumber=1",
                                       "put FieldNumber=1", "call ReadTable -> 0"}));
        ASSERT_EQ(Dialogs().Transcript.size(), 1);
        // The line breaks on both sides make this match a whole line of the question, not a part
        // of one.
        EXPECT_TRUE(Dialogs().Transcript[0].contains("\r\n" + line + "\r\n")) << value;
    }
}

TEST_F(FirmwareUpdateTest, AnFNVersionErrorAsksAllTheSame)
{
    // The scripted result 2 makes the version query fail. The page goes on to the question as it
    // would for an unsuitable version, and Cancel then stops it before the second status call.
    Script().Set("PortNumber", 1).Set("ECRMode", 4).Results("FNGetVersion", {2});
    Dialogs().AnswerQuestion(vcl::DialogButton::Cancel);
    Click("btnUpdateFirmware");
    EXPECT_EQ(Calls(), Lines({"call GetECRStatus -> 0", "call FNGetVersion -> 2"}));
    ASSERT_EQ(Dialogs().Transcript.size(), 1);
    EXPECT_TRUE(Dialogs().Transcript[0].contains("блокировке ККТ.")) << Dialogs().Transcript[0].toStdString();
}

TEST_F(FirmwareUpdateTest, StartsAndPollsUntilTheUpdateEnds)
{
    // A compatible FN version skips the FN question, and mode 2 brings up the one about the open
    // session. The status is asked again after the version, so GetECRStatus appears twice.
    Script().Set("PortNumber", 1).Set("FNSoftVersion", "fn 1.2").Set("ECRMode", 2);
    Dialogs().AnswerQuestion(vcl::DialogButton::Ok);
    SetText("edtFileName", "/tmp/upd_app.bin");
    Click("btnUpdateFirmware");
    EXPECT_EQ(Transcript(), Lines({"call GetECRStatus -> 0", "call FNGetVersion -> 0", "call GetECRStatus -> 0",
                                   "put UpdateFirmwareMethod=0", "put FileName=/tmp/upd_app.bin",
                                   "call UpdateFirmware -> 0"}));
    EXPECT_EQ(Dialogs().Transcript, QStringList({QString("question: ") + NotClosed + " -> Ok"}));
    EXPECT_TRUE(Page()->Timer->isActive());
    Script().Set("UpdateFirmwareStatus", 1).Set("UpdateFirmwareStatusMessage", "Идёт запись");
    // The slot is called directly, so the test need not wait for the 300 ms interval. A non-zero
    // status keeps the timer running; 0 ends the polling after its text has been shown.
    Page()->TimerTimer();
    EXPECT_EQ(Text("edtFWUpdateStatus"), "1, Идёт запись");
    EXPECT_TRUE(Page()->Timer->isActive());
    Script().Set("UpdateFirmwareStatus", 0).Set("UpdateFirmwareStatusMessage", "Готово");
    Page()->TimerTimer();
    EXPECT_EQ(Text("edtFWUpdateStatus"), "0, Готово");
    EXPECT_FALSE(Page()->Timer->isActive());
}

class SDCardPageTest : public PageTest<TfmSDCard> {
protected:
    TfmSDCard* Page() { return static_cast<TfmSDCard*>(PageWidget()); }
    QString MakeFile(qint64 size)
    {
        // Bytes count up from 0 to 255 and start over, so neighbouring blocks differ and a lost,
        // doubled or swapped one shows when the contents are compared. The local QFile closes on
        // return, which puts the data on disk before the page opens the path.
        QByteArray data(size, '\0');
        for (qint64 i = 0; i < size; ++i)
            data[i] = static_cast<char>(i % 256);
        const QString path = FDir.filePath("image.bin");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }
    // Counts calls, failed ones included, because the recorder logs a call whatever its result.
    int Blocks() const { return static_cast<int>(Transcript({.Names = {"LoadBlockOnSDCard"}}).size()); }
    QTemporaryDir FDir;
};

TEST_F(SDCardPageTest, FormatSendsItsCommand)
{
    Click("btnFormatSDCard");
    EXPECT_EQ(Transcript(), Lines({"put BinaryConversion=1", "put TransferBytes=FE 04 00 00 00 00",
                                   "call ExchangeBytes -> 0"}));
}

TEST_F(SDCardPageTest, LoaderUploadSendsEveryByteAndTheClosingBlock)
{
    Script().Set("ECRSoftVersion", "C.1");
    QByteArray received;
    // The block comes back as UTF-8 text and is turned into ANSI to recover the raw bytes. The
    // lambda holds received by reference, so that variable must live until the click is over.
    Script().OnCall("LoadBlockOnSDCard", [&received](ScriptedDriver& d) {
        received += rtl::QStringToAnsi(QString::fromStdString(d.Str("BlockData")));
        return 0;
    });
    const QString path = MakeFile(0x7001);
    Dialogs().AnswerFile(path);
    Click("btnWriteLoader");
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join("; ").toStdString();
    // 28673 bytes make 225 data blocks, the last with a single byte, plus the closing block: 226
    // calls, numbered 0 to 225.
    EXPECT_EQ(Blocks(), 226);
    EXPECT_EQ(Transcript({.Names = {"BlockNumber"}}).back(), "put BlockNumber=225");
    EXPECT_EQ(Transcript({.Names = {"FileType"}}), Lines({"put FileType=0"}));
    EXPECT_EQ(Text("lblLoading"), "Загрузка: 100%");
    EXPECT_TRUE(Page()->lblSuccess->isVisible());
    EXPECT_EQ(Page()->lblSuccess->text(), "Запись прошла успешно");
    EXPECT_FALSE(Page()->btnStop->isEnabled());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Equality also proves that the closing block carries no data and that the short last block is
    // not padded.
    EXPECT_TRUE(received == file.readAll());
}

TEST_F(SDCardPageTest, StopSendsOneMoreBlock)
{
    Script().Set("ECRSoftVersion", "D.3");
    // The click is queued, not made at once, so it is handled when the page next processes events.
    // Block 5 goes out before the stop is noticed, which gives six blocks, 0 to 5.
    Page()->OnBlockSent = [this](int block) {
        if (block == 4)
            QTimer::singleShot(0, Page()->btnStop, &QPushButton::click);
    };
    Dialogs().AnswerFile(MakeFile(0x7000));
    Click("btnWriteLoader");
    EXPECT_EQ(Blocks(), 6);
    EXPECT_EQ(Errors(), QStringList({"Операция отменена"}));
    EXPECT_FALSE(Page()->lblSuccess->isVisible());
    EXPECT_FALSE(Page()->btnStop->isEnabled());
}

TEST_F(SDCardPageTest, AFailedBlockShowsTheDriverText)
{
    // Results are used up one per call: two blocks succeed, the third returns 3, and the rest of
    // the 3840 are not sent.
    Script().Results("LoadBlockOnSDCard", {0, 0, 3});
    Dialogs().AnswerFile(MakeFile(0x78000));
    Click("btnWriteFirmware");
    EXPECT_EQ(Blocks(), 3);
    EXPECT_TRUE(Errors().isEmpty());
    // A driver failure is reported in the result label, whereas a cancel or a bad size goes to the
    // error list and leaves the label hidden.
    EXPECT_TRUE(Page()->lblSuccess->isVisible());
    EXPECT_TRUE(Page()->lblSuccess->text().startsWith("Ошибка: ")) << Page()->lblSuccess->text().toStdString();
}

TEST_F(SDCardPageTest, ASmallFileIsRefused)
{
    // One byte under the loader minimum. The size is checked before the first block, so the card
    // is not touched.
    Dialogs().AnswerFile(MakeFile(0x6FFF));
    Click("btnWriteLoader");
    EXPECT_EQ(Blocks(), 0);
    EXPECT_EQ(Errors(), QStringList({"Invalid file size"}));
    EXPECT_FALSE(Page()->lblSuccess->isVisible());
}

} // namespace
