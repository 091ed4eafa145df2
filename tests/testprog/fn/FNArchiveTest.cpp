/*
 * Checks the page that exports the document archive and saves notifications to a file, on a driver
 * whose answers are scripted per call. The fixture answers the status, model and table queries and
 * serves queued notifications in blocks; the tests press the page's buttons, then compare calls,
 * dialogs, progress and file contents. An export runs within the button's click, so a test that
 * wants to press Stop, close the window or look at the controls midway does it from inside a
 * scripted driver call. Several tests also hold that reading which fails or is stopped confirms no
 * notification.
 */
#include "testprog/fn/fmuFNArchive.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "testprog/fn/Notifications.h"
#include "testprog/frame/fmuMain.h"
#include "testprog/frame/fmuTabbedPage.h"
#include "tests/support/PageFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <deque>

namespace {

TEST(FNArchiveNames, DefaultArchiveNames)
{
    // The serial is padded with zeros to 16 characters and each document number to at least two
    // digits, so 5 becomes 05 and 123 stays as it is. Spaces around the serial are trimmed, but
    // one inside it raises EConvertError.
    EXPECT_EQ(TfmFNArchive::GetDefaultFileName("123", 5, 5), "Arc_0000000000000123_05_05");
    EXPECT_EQ(TfmFNArchive::GetDefaultFileName(" 7380440800012345 ", 1, 123), "Arc_7380440800012345_01_123");
    EXPECT_THROW(TfmFNArchive::GetDefaultFileName("73804408 0001", 1, 2), EConvertError);
    // Here nothing is padded. Slashes, dots, spaces and angle brackets are removed from the
    // serial, while letters, digits, the underscore and the hyphen stay.
    EXPECT_EQ(TfmFNArchive::GetNotificationFileName("7380/44..\\08 00<1>", 12, 14), "73804408001_12_14");
    EXPECT_EQ(TfmFNArchive::GetNotificationFileName("FN_12-ab", 1, 1), "FN_12-ab_1_1");
}

// Filter 1 stands for .crpt and filter 2 for .txt. The extension is added, not exchanged, so
// arc.crpt under filter 2 becomes arc.crpt.txt; a name that already ends in the right one is kept,
// whatever its letter case.
TEST(FNArchiveNames, ExtensionByFilter)
{
    const std::tuple<const char*, int, const char*> cases[] = {
        {"/tmp/arc", 1, "/tmp/arc.crpt"},     {"/tmp/arc.crpt", 1, "/tmp/arc.crpt"},
        {"/tmp/arc.CRPT", 1, "/tmp/arc.CRPT"}, {"/tmp/arc", 2, "/tmp/arc.txt"},
        {"/tmp/arc.txt", 2, "/tmp/arc.txt"},   {"/tmp/arc.crpt", 2, "/tmp/arc.crpt.txt"},
        {"/tmp/arc.txt", 1, "/tmp/arc.txt.crpt"},
    };
    for (const auto& [name, filter, result] : cases)
        EXPECT_EQ(TfmFNArchive::ArchiveFileName(name, filter), result) << name << " " << filter;
}

// A half goes to the even neighbour: 1/8 is 12.5 and gives 12, 3/8 is 37.5 and gives 38. A maximum
// of zero gives 0 instead of a division by zero, and the last case needs a product wider than 32
// bits.
TEST(FNArchiveNames, PercentRoundsHalvesToEven)
{
    const std::tuple<int64_t, int64_t, int> cases[] = {
        {1, 8, 12}, {3, 8, 38}, {5, 8, 62}, {1, 200, 0}, {3, 200, 2}, {1, 3, 33},
        {2, 3, 67}, {6, 6, 100}, {0, 6, 0}, {0, 0, 0}, {2147483646, 2147483647, 100},
    };
    for (const auto& [position, maximum, percent] : cases)
        EXPECT_EQ(TfmFNArchive::Percent(position, maximum), percent) << position << "/" << maximum;
}

// A notification of that number with a valid CRC (or a broken one).
QByteArray NotificationBytes(int number, bool goodCrc = true, int size = 70)
{
    // The length is given because the zero bytes would otherwise end the string. Bytes 2 and 3 are
    // the place of the CRC and stay zero while it is computed.
    QByteArray data("\x01\x05\x00\x00", 4);
    // The filling depends on the number, so notifications swapped or mixed up in the reading would
    // differ in content.
    for (int i = 4; i < size; ++i)
        data += char((number * 31 + i) & 0xFF);
    // Flipping the lowest bit is enough to make the stored CRC wrong. It is stored low byte first.
    const uint16_t crc = NotificationCRC(data) ^ (goodCrc ? 0 : 1);
    data[2] = char(crc & 0xFF);
    data[3] = char(crc >> 8);
    return data;
}

class FNArchiveTest : public PageTest<TfmFNArchive> {
protected:
    void SetUp() override
    {
        PageTest<TfmFNArchive>::SetUp();
        // The serial 123 reappears padded in the suggested archive name, and 7 is what the button
        // for the last document shows.
        Script().OnCall("FNGetStatus", [](ScriptedDriver& d) {
            d.Set("SerialNumber", "123").Set("DocumentNumber", 7);
            return 0;
        });
        // Model 16 sends the search for the FFD version to table 10, field 29, which the ReadTable
        // answer below fills with 4.
        Script().OnCall("ReadModelParamValue", [](ScriptedDriver& d) {
            const int number = d.Int("ModelParamNumber");
            d.Set("ModelParamValue", int32_t{number == 32 ? 16 : number == 72 ? 18 : number == 73 ? 19 : 0});
            return 0;
        });
        // Field 4 of table 18 begins the suggested notification file name and, like field 3, is
        // written into the file's header. Other cells read as an empty string and 0.
        Script().OnCall("ReadTable", [](ScriptedDriver& d) {
            const int table = d.Int("TableNumber"), field = d.Int("FieldNumber");
            d.Set("ValueOfFieldString", table == 18 && field == 4   ? "9999078900001234"
                                        : table == 18 && field == 3 ? "0000000001023456"
                                                                    : "")
                .Set("ValueOfFieldInteger", table == 10 && field == 29 ? 4 : 0);
            return 0;
        });
    }

    // The FN's notifications, numbered from the first, served block by
    // block (30 bytes each); After runs inside the n-th block read.
    void Notifications(std::vector<std::pair<int, QByteArray>> items, int current = 0)
    {
        // Only the queue is replaced. FOffset, FBlocks and FCutAt carry on, so a second use within
        // a test relies on the last notification served having been read to its end.
        FItems.assign(items.begin(), items.end());
        const int first = items.empty() ? 0 : items.front().first;
        const int count = static_cast<int>(items.size());
        // The locals are captured by value because the driver calls this after Notifications has
        // returned. A nonzero current is reported in place of the first item's number.
        Script().OnCall("FNBeginReadNotifications", [first, count, current](ScriptedDriver& d) {
            d.Set("NotificationNumber", current ? current : first).Set("NotificationCount", count);
            return 0;
        });
        Script().OnCall("FNReadNotificationBlock", [this](ScriptedDriver& d) {
            ++FBlocks;
            // Runs before the block is served, so a test sees the page as the previous block left
            // it.
            if (FOnBlock)
                FOnBlock(FBlocks);
            // The page takes 8 as the end of the stream. This read is counted in FBlocks too.
            if (FItems.empty())
                return 8;
            auto& [number, data] = FItems.front();
            // At most 30 bytes: the usual 70-byte notification comes as 30, 30 and 10.
            const QByteArray block = data.mid(FOffset, 30);
            // The cut returns the end code before the offset moves, leaving the current
            // notification incomplete.
            if (FCutAt && FBlocks == FCutAt)
                return 8;
            d.Set("DataOffset", FOffset).Set("NotificationSize", int32_t(data.size())).Set("NotificationNumber", number);
            // The driver passes a block as text, so each byte is turned into its Cp1251 character
            // and stored as UTF-8.
            d.Set("DataBlock", rtl::BytesToUtf8(rtl::CodePage::Cp1251, block.toStdString()));
            FOffset += int(block.size());
            // The last block was served. data refers into the front item, so it must not be used
            // after the pop.
            if (FOffset >= data.size()) {
                FItems.pop_front();
                FOffset = 0;
            }
            return 0;
        });
    }
    // Keeps the number, the checksum and the confirming call, so a comparison also checks that
    // both values are put before each call.
    Lines Confirmations() const
    {
        return Transcript({.Names = {"NotificationNumber", "CheckSum", "FNConfirmNotificationRead"}});
    }
    // Saves nothing itself: it prepares the file dialog's answer, so it has to come before the
    // click that opens the dialog.
    QString SaveNotificationsTo(const QString& name)
    {
        const QString path = FDir.filePath(name);
        Dialogs().AnswerFile(path);
        return path;
    }

    QTemporaryDir FDir;
    // The front item is the one being served; it leaves the queue with its last block.
    std::deque<std::pair<int, QByteArray>> FItems;
    // Bytes of the front item already served.
    int FOffset = 0;
    int FBlocks = 0;
    // The block read, counted from 1, that returns the end code early; 0 means no cut.
    int FCutAt = 0;
    std::function<void(int)> FOnBlock;
};

// The model number decides which table cell holds the FFD version: 19 and 16 use different fields
// of table 10, while 37 and 5 both use table 17, field 17.
TEST_F(FNArchiveTest, FFDVersionByModel)
{
    const std::pair<int, Lines> cases[] = {
        {19, {"put TableNumber=10", "put FieldNumber=4"}},
        {16, {"put TableNumber=10", "put FieldNumber=29"}},
        {37, {"put TableNumber=17", "put FieldNumber=17"}},
        {5, {"put TableNumber=17", "put FieldNumber=17"}},
    };
    for (const auto& [model, cell] : cases) {
        // Replaces the answer from SetUp. The copy is named in the capture because a structured
        // binding cannot be captured directly before C++20.
        Script().OnCall("ReadModelParamValue", [model = model](ScriptedDriver& d) {
            d.Set("ModelParamValue", int32_t{d.Int("ModelParamNumber") == 32 ? model : 0});
            return 0;
        });
        Recorder().Clear();
        GetFFDVersion(Driver());
        EXPECT_EQ(Transcript({.Names = {"TableNumber", "FieldNumber"}}), cell) << model;
    }
}

TEST_F(FNArchiveTest, EnablingRules)
{
    EXPECT_FALSE(Control("edtFirstNotification")->isEnabled());
    EXPECT_FALSE(Control("edtNotificationCount")->isEnabled());
    EXPECT_FALSE(Control("btnStop")->isEnabled());
    SetChecked("chbAllNotifications", false);
    EXPECT_TRUE(Control("edtFirstNotification")->isEnabled());
    EXPECT_TRUE(Control("edtNotificationCount")->isEnabled());
    Click("btnReadLastDocument");
    EXPECT_EQ(Page().seLastDocument->value(), 7);
    // A short query leaves Stop disabled; the export tests below see it enabled only while an
    // export runs.
    EXPECT_FALSE(Control("btnStop")->isEnabled());
    // Plain properties are enough here, since the page copies these two values into its edits.
    Script().Set("NotificationNumber", 12).Set("NotificationCount", 5);
    Click("btnRequestNotificationCount");
    EXPECT_EQ(Text("edtFirstNotification"), "12");
    EXPECT_EQ(Text("edtNotificationCount"), "5");
}

TEST_F(FNArchiveTest, ArchiveExportReadsEachNumberAndSavesByTheFilter)
{
    SetValue("seFirstDocument", 5);
    SetValue("seLastDocument", 7);
    SetChecked("chbMarkingOnly", true);
    const QString path = FDir.filePath("arc");
    Dialogs().AnswerFile(path);
    // Filter 2 adds .txt to the chosen path and gives FNArchiveType 1; the first filter gives type
    // 0, as the next test shows.
    Dialogs().ChooseFilter(2);
    QStringList labels;
    // The label is read inside the call, before the current document counts as done: 0/3, 1/3 and
    // 2/3 give 0%, 33% and 67%.
    Script().OnCall("FNReadArchiveItem", [this, &labels](ScriptedDriver&) {
        labels << Text("lblProgress");
        EXPECT_TRUE(Control("btnStop")->isEnabled());
        return 0;
    });
    Click("btnSaveArchive");
    EXPECT_EQ(Dialogs().LastFileOptions.FileName, "Arc_0000000000000123_05_07");
    // The extension is added after the dialog closes, so the dialog cannot ask about the final
    // name. The page asks that question itself.
    EXPECT_FALSE(Dialogs().LastFileOptions.OverwritePrompt);
    EXPECT_EQ(Transcript({.Names = {"FNGetStatus", "ResetECR", "FNBeginReadArchive", "DocumentNumber",
                                     "FNReadArchiveItem", "FileName", "FNArchiveType", "MarkingOnly", "FNSaveArchive"}}),
              Lines({"call FNGetStatus -> 0", "call ResetECR -> 0", "call FNBeginReadArchive -> 0",
                     "put DocumentNumber=5", "call FNReadArchiveItem -> 0", "put DocumentNumber=6",
                     "call FNReadArchiveItem -> 0", "put DocumentNumber=7", "call FNReadArchiveItem -> 0",
                     "put FileName=" + (path + ".txt").toStdString(), "put FNArchiveType=1", "put MarkingOnly=true",
                     "call FNSaveArchive -> 0"}));
    EXPECT_EQ(labels, QStringList({"0%", "33%", "67%"}));
    EXPECT_EQ(Text("lblProgress"), "100%");
    EXPECT_EQ(Dialogs().Transcript.last(), "information: Файл успешно сохранен");
    EXPECT_FALSE(Control("btnStop")->isEnabled());
    EXPECT_TRUE(Control("btnSaveArchive")->isEnabled());
}

TEST_F(FNArchiveTest, AnArchiveNameWithItsExtensionIsKeptAndAskedAbout)
{
    const QString path = FDir.filePath("arc.crpt");
    // Creates an empty file, so that the name is already taken when the page checks it.
    QFile(path).open(QIODevice::WriteOnly);
    Dialogs().AnswerFile(path);
    Dialogs().AnswerQuestion(vcl::DialogButton::Yes);
    Click("btnSaveArchive");
    EXPECT_EQ(Transcript({.Names = {"FileName", "FNArchiveType"}}),
              Lines({"put FileName=" + path.toStdString(), "put FNArchiveType=0"}));
    EXPECT_TRUE(Dialogs().Transcript.contains(QString("question: Файл \"%1\" уже существует. Заменить? -> Yes").arg(path)));

    // No: nothing is read.
    Recorder().Clear();
    Dialogs().AnswerFile(path);
    Dialogs().AnswerQuestion(vcl::DialogButton::No);
    Click("btnSaveArchive");
    // The one call left is the status query, which supplies the serial for the suggested name and
    // so runs before the dialog.
    EXPECT_EQ(Transcript(), Lines({"call FNGetStatus -> 0"}));
}

TEST_F(FNArchiveTest, LastBelowFirstIsRefusedBeforeTheReading)
{
    SetValue("seFirstDocument", 5);
    SetValue("seLastDocument", 4);
    // A file name is ready, so it is the range check that stops the export.
    Dialogs().AnswerFile(FDir.filePath("arc"));
    Click("btnSaveArchive");
    EXPECT_EQ(Errors(), QStringList({"Номер последнего документа не может быть меньше номера первого документа"}));
    EXPECT_EQ(Script().Calls("ResetECR"), 0);
    // Cancelled: nothing either.
    Dialogs().CancelFile();
    Click("btnSaveArchive");
    EXPECT_EQ(Script().Calls("ResetECR"), 0);
}

TEST_F(FNArchiveTest, StopOrClosedWindowEndsTheArchiveQuietlyWithoutAFile)
{
    for (const bool close : {false, true}) {
        SetValue("seFirstDocument", 1);
        SetValue("seLastDocument", 10);
        Dialogs().AnswerFile(FDir.filePath("arc"));
        int calls = 0;
        // The third call still returns 0 and no fourth follows: the request to stop takes effect
        // between documents, whether it came from the button or from closing the window.
        Script().OnCall("FNReadArchiveItem", [this, &calls, close](ScriptedDriver&) {
            if (++calls == 3) {
                if (close)
                    PageWidget()->close();
                else
                    Click("btnStop");
            }
            return 0;
        });
        Click("btnSaveArchive");
        EXPECT_EQ(calls, 3);
        EXPECT_EQ(Script().Calls("FNSaveArchive"), 0);
        EXPECT_FALSE(Dialogs().Transcript.last().startsWith("information"));
        EXPECT_TRUE(Errors().isEmpty());
        EXPECT_FALSE(Control("btnStop")->isEnabled());
        EXPECT_TRUE(Control("btnSaveArchive")->isEnabled());
        // The second round closed the window, so it is shown again.
        PageWidget()->show();
    }
}

TEST_F(FNArchiveTest, WhileExportingTheRestOfTheWindowIsDisabled)
{
    // The page on a tab beside another page, a list beside the tabs.
    QWidget window;
    auto* list = new QListWidget(&window);
    auto* tabs = new QTabWidget(&window);
    auto* other = new QWidget;
    auto* otherButton = new QPushButton("other", other);
    auto* disabledBefore = new QPushButton("off", &window);
    // Disabled before the export starts, so it must still be disabled afterwards: the export may
    // restore only what it disabled itself.
    disabledBefore->setEnabled(false);
    tabs->addTab(PageWidget(), "page");
    tabs->addTab(other, "other");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(list);
    layout->addWidget(tabs);
    window.show();

    std::vector<bool> during;
    // The states can be seen only from within the export, as everything is enabled again by the
    // time the click returns.
    Script().OnCall("FNReadArchiveItem", [&](ScriptedDriver&) {
        during = {list->isEnabled(), tabs->tabBar()->isEnabled(), otherButton->isEnabled(),
                  Control("btnStop")->isEnabled(), Control("btnSaveArchive")->isEnabled()};
        return 0;
    });
    Dialogs().AnswerFile(FDir.filePath("arc"));
    Click("btnSaveArchive");
    // In order: the list, the tab bar and the other page's button are off, Stop is on and the save
    // button is off.
    EXPECT_EQ(during, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(tabs->tabBar()->isEnabled());
    EXPECT_TRUE(otherButton->isEnabled());
    EXPECT_FALSE(disabledBefore->isEnabled());
    // The page goes back to the fixture, which frees it.
    tabs->removeTab(0);
    // removeTab leaves the page a child of the tab widget's stack. Without this the local window
    // would delete the page, and the fixture would then free it a second time.
    PageWidget()->setParent(nullptr);
}

TEST_F(FNArchiveTest, TheMainWindowTakesNoOtherActionAndItsClosingStopsTheExport)
{
    // This test works on the page inside a real main window, not on the one the fixture made.
    std::unique_ptr<TfmMain> main(vcl::CreateForm<TfmMain>());
    main->show();
    auto* page = main->Pages()->PageByClass<TfmFNArchive>();
    ASSERT_NE(page, nullptr);
    main->ListBox->setCurrentRow(1);
    main->GroupAt(1)->PageControl->setCurrentWidget(page->parentWidget());
    page->seLastDocument->setValue(10);
    Dialogs().AnswerFile(FDir.filePath("arc"));
    std::vector<bool> during;
    int calls = 0;
    Script().OnCall("FNReadArchiveItem", [&](ScriptedDriver&) {
        if (++calls == 2) {
            during = {main->ListBox->isEnabled(), main->GroupAt(1)->PageControl->tabBar()->isEnabled(),
                      main->findChild<QWidget*>("fmFN")->isEnabled(), page->btnStop->isEnabled()};
            // The window is closed while its own export is still on the call stack. It has to stay
            // alive until the click returns, and the second call is the last.
            main->close();
        }
        return 0;
    });
    page->findChild<QPushButton*>("btnSaveArchive")->click();
    EXPECT_EQ(during, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Script().Calls("FNSaveArchive"), 0);
    EXPECT_TRUE(main->ListBox->isEnabled());
    EXPECT_TRUE(Errors().isEmpty());
    // Frees the window now; left to the end of the scope it would outlive the locals the handler
    // refers to.
    main.reset();
}

TEST_F(FNArchiveTest, AllNotificationsAreSavedThenConfirmedInOrder)
{
    Notifications({{1, NotificationBytes(1)}, {2, NotificationBytes(2)}, {3, NotificationBytes(3)}});
    QStringList labels;
    // One label per block read, taken before that block is served; the final read that gets the
    // end code adds one more.
    FOnBlock = [this, &labels](int) { labels << Text("lblProgress"); };
    const QString path = SaveNotificationsTo("all.crpt2");
    Click("btnSaveNotifications");
    // The name carries the numbers really read, 1 to 3, so the dialog can open only after the
    // reading.
    EXPECT_EQ(Dialogs().LastFileOptions.FileName, "9999078900001234_1_3");
    EXPECT_EQ(Dialogs().LastFileOptions.DefaultExt, "crpt2");
    EXPECT_TRUE(Dialogs().LastFileOptions.OverwritePrompt);
    Lines expected;
    for (int n = 1; n <= 3; ++n)
        expected.insert(expected.end(), {"put NotificationNumber=" + std::to_string(n),
                                         "put CheckSum=" + std::to_string(NotificationCRC(NotificationBytes(n))),
                                         "call FNConfirmNotificationRead -> 0"});
    EXPECT_EQ(Confirmations(), expected);
    // Reading and confirming each count one step per notification: 3 + 3 = 6. After the first is
    // read the bar stands at 1/6, shown as 17%.
    EXPECT_EQ(Page().ProgressBar->maximum(), 6);
    EXPECT_EQ(Text("lblProgress"), "100%");
    // Three blocks a notification, the end code: 17% after the first.
    EXPECT_EQ(labels.mid(2, 2), QStringList({"0%", "17%"}));
    EXPECT_EQ(Dialogs().Transcript.last(), "information: Файл успешно сохранен");

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    EXPECT_EQ(data.mid(66, 14), "VEXOLT: Kelvo ");
    // The 16 characters from table 18, field 3 are padded with spaces to 20, so the serial starts
    // 20 bytes further on.
    EXPECT_EQ(data.mid(66 + 256, 20), "0000000001023456    ");
    EXPECT_EQ(data.mid(66 + 256 + 20, 16), "9999078900001234");
    // The FFD version as one byte, right after the 16-character serial: the 4 from table 10, field
    // 29.
    EXPECT_EQ(data.at(66 + 256 + 20 + 16), char(4));
}

TEST_F(FNArchiveTest, ARangeBeforeTheFNsFirstShrinksTheCount)
{
    std::vector<std::pair<int, QByteArray>> items;
    for (int n = 12; n <= 17; ++n)
        items.emplace_back(n, NotificationBytes(n));
    Notifications(items);
    SetChecked("chbAllNotifications", false);
    // Five from 10 means 10 to 14. The FN starts at 12, so 10 and 11 fall away and three are left,
    // 12 to 14; the range is not moved on to 16.
    SetText("edtFirstNotification", "10");
    SetText("edtNotificationCount", "5");
    SaveNotificationsTo("range");
    Click("btnSaveNotifications");
    EXPECT_EQ(Dialogs().LastFileOptions.FileName, "9999078900001234_12_14");
    EXPECT_EQ(Script().Calls("FNConfirmNotificationRead"), 3);
    EXPECT_EQ(Page().ProgressBar->maximum(), 6);
    EXPECT_EQ(Dialogs().Transcript.last(), "information: Файл успешно сохранен");
}

TEST_F(FNArchiveTest, NotificationsBeforeTheFirstAreSkippedAndCountZeroReadsToTheEnd)
{
    std::vector<std::pair<int, QByteArray>> items;
    for (int n = 1; n <= 5; ++n)
        items.emplace_back(n, NotificationBytes(n));
    Notifications(items);
    SetChecked("chbAllNotifications", false);
    SetText("edtFirstNotification", "3");
    // Zero means no limit: everything from number 3 on is saved, here 3, 4 and 5.
    SetText("edtNotificationCount", "0");
    SaveNotificationsTo("rest");
    Click("btnSaveNotifications");
    EXPECT_EQ(Dialogs().LastFileOptions.FileName, "9999078900001234_3_5");
    EXPECT_EQ(Script().Calls("FNConfirmNotificationRead"), 3);
    // The skipped notifications 1 and 2 are still read from the stream: five of three blocks each,
    // plus the read that returns the end code, make 16.
    EXPECT_EQ(Script().Calls("FNReadNotificationBlock"), 5 * 3 + 1);
}

TEST_F(FNArchiveTest, AnEarlyEndSavesWhatWasReadAndSaysSo)
{
    Notifications({{1, NotificationBytes(1)}, {2, NotificationBytes(2)}, {3, NotificationBytes(3)}});
    // The stream ends inside the third notification.
    FCutAt = 8;
    SaveNotificationsTo("early");
    Click("btnSaveNotifications");
    // Block 8 is the second of the third notification, so only 1 and 2 are complete. The name, the
    // confirmations and the message all follow what was read, not the 3 announced.
    EXPECT_EQ(Dialogs().LastFileOptions.FileName, "9999078900001234_1_2");
    EXPECT_EQ(Script().Calls("FNConfirmNotificationRead"), 2);
    EXPECT_EQ(Dialogs().Transcript.last(), "information: Файл сохранен: уведомлений 2 из 3");
}

TEST_F(FNArchiveTest, ABadCrcSavesAndConfirmsNothing)
{
    // The first notification is valid, but the broken second one means that it is not confirmed
    // either.
    Notifications({{1, NotificationBytes(1)}, {2, NotificationBytes(2, false)}});
    Click("btnSaveNotifications");
    EXPECT_EQ(Errors(), QStringList({"Notification 2: Invalid CRC"}));
    EXPECT_EQ(Script().Calls("FNConfirmNotificationRead"), 0);
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
}

TEST_F(FNArchiveTest, NoNotificationEndsSilently)
{
    // With an empty list both the first number and the count are reported as 0, and the page ends
    // with neither a message nor an error.
    Notifications({});
    Click("btnSaveNotifications");
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNArchiveTest, StopWhileReadingOrConfirmingIsShown)
{
    Notifications({{1, NotificationBytes(1)}, {2, NotificationBytes(2)}, {3, NotificationBytes(3)}});
    // Block 4 is the first of the second notification. Its other two blocks are still read, which
    // makes six reads in all.
    FOnBlock = [this](int block) {
        if (block == 4)
            Click("btnStop");
    };
    Click("btnSaveNotifications");
    EXPECT_EQ(Errors(), QStringList({"Прервано пользователем"}));
    // Seen once the notification in progress is read whole.
    EXPECT_EQ(Script().Calls("FNReadNotificationBlock"), 6);
    EXPECT_EQ(Script().Calls("FNConfirmNotificationRead"), 0);
    EXPECT_FALSE(Control("btnStop")->isEnabled());

    // During the confirmations: those confirmed stay so, the others not.
    Notifications({{1, NotificationBytes(1)}, {2, NotificationBytes(2)}, {3, NotificationBytes(3)}});
    FOnBlock = nullptr;
    int confirmed = 0;
    // Stop is pressed inside the second confirmation. That one completes and the third is not
    // sent.
    Script().OnCall("FNConfirmNotificationRead", [this, &confirmed](ScriptedDriver&) {
        if (++confirmed == 2)
            Click("btnStop");
        return 0;
    });
    SaveNotificationsTo("stopped");
    Click("btnSaveNotifications");
    EXPECT_EQ(confirmed, 2);
    // The first half of the test already left the same message, so the last one is compared.
    EXPECT_EQ(Errors().last(), "Прервано пользователем");
}

TEST_F(FNArchiveTest, ACountThatIsNoNumberIsRefusedBeforeAnyCall)
{
    SetChecked("chbAllNotifications", false);
    // An empty count is not the same as 0, which would read to the end: it cannot be converted,
    // and that is found before the driver is touched.
    SetText("edtNotificationCount", "");
    Click("btnSaveNotifications");
    EXPECT_EQ(Transcript(), Lines());
    EXPECT_EQ(Errors().size(), 1);
}

} // namespace
