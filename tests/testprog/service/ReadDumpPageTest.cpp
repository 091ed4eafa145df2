/*
 * Tests reading a dump from a scripted register block by block, by hand and as a background run,
 * and the viewer that shows, saves and compares the bytes. A run asks for the block count with
 * DampRequest, appends the data of successive GetData calls to Dump() and finishes with
 * InterruptDataStream, unless a call failed. During a run the GetData handler works off the test's
 * thread, so the block counter is atomic and the tests wait for the job to end before they check
 * its results. Hooks in the handler stop, hold or break a run at a chosen block.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "testprog/service/DumpModel.h"
#include "testprog/service/fmuDump.h"
#include "testprog/service/fmuReadDump.h"
#include "tests/support/PageFixture.h"
#include "tests/support/WaitUntil.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

// Block n (from 1) of the scripted register: 4 bytes, n n+1 n+2 n+3.
QByteArray Block(int n)
{
    // Neighbouring blocks differ in every byte, so a lost, repeated or swapped block changes the
    // joined dump.
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>(n + i));
    return bytes;
}

class ReadDumpPageTest : public PageTest<TfmReadDump> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on without
        // its folder.
        ASSERT_TRUE(dir.isValid());
    }
    // Callers assert the result, so that a run which does not end fails the test there and not at
    // a comparison with half a dump.
    bool WaitIdle() { return WaitUntil([this] { return !Page().Job().Running(); }); }
    // The controls' state with no run in progress, which must return after success, stop, failure
    // and exception alike. isHidden reads the control's own flag and does not depend on the page
    // window being visible.
    bool AtRest() const
    {
        return Control("btnStart")->isEnabled() && !Control("btnStop")->isEnabled() &&
               Control("btnViewData")->isEnabled() && Control("btnDampRequest")->isEnabled() &&
               Control("ProgressBar")->isHidden() && Control("lblCount")->isHidden();
    }
    // Leaves out the property puts, so runs are compared by their calls and result codes alone.
    Lines Calls() const { return Transcript({.Puts = false, .Names = {}}); }
    // A register announcing Count blocks; GetData gives the next one.
    void Register(int count)
    {
        // DataBlockNumber has two meanings: after DampRequest it is the number of blocks to come,
        // after GetData the number of the block just given. The count is captured by value because
        // the handler outlives this function.
        Script().OnCall("DampRequest", [count](ScriptedDriver& d) {
            d.Set("DataBlockNumber", count);
            return 0;
        });
        Script().OnCall("GetData", [this](ScriptedDriver& d) {
            // The counter goes on from its last value, so a test with a second run sets it to 0
            // first. It rises before onBlock is called, so a test that sees blocks == n knows that
            // call n has begun but not that it has returned.
            const int n = ++blocks;
            d.Set("DataBlockNumber", n);
            // DataBlock is a text property: each byte travels as its ANSI character, and the page
            // has to turn the characters back into the same bytes.
            d.Set("DataBlock", rtl::AnsiToQString(Block(n)).toStdString());
            // Runs with block n already set but GetData not yet returned, so whatever the hook
            // does finds this block still on its way.
            if (onBlock)
                onBlock(n);
            return 0;
        });
    }
    QString File(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static QByteArray Read(const QString& path)
    {
        // The marker tells a file that cannot be opened from an empty one, which would otherwise
        // both read as no bytes.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir dir;
    std::atomic<int> blocks{0};
    // Read without a lock by the run's thread, so assign it while no run is in progress.
    std::function<void(int)> onBlock;
};

TEST_F(ReadDumpPageTest, AtRest)
{
    EXPECT_TRUE(AtRest());
    EXPECT_EQ(PageWidget()->windowTitle(), "Дамп");
    auto* units = Control<QComboBox>("cbDeviceCode");
    ASSERT_EQ(units->count(), 12);
    EXPECT_EQ(units->currentIndex(), 0);
    EXPECT_EQ(units->itemText(0), "00h Стационарная проверка ФП");
    EXPECT_EQ(units->itemText(11), "86h Память программ КЯ");
    QList<int> codes;
    for (int i = 0; i < units->count(); ++i)
        codes << units->itemData(i).toInt();
    // The code sent to the driver is the item's data, not its index: the last entry has index 11
    // but code 134, which is 86h.
    EXPECT_EQ(codes, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 134}));
    EXPECT_EQ(Control<QTimer>("Timer")->interval(), 500);
    EXPECT_FALSE(Control<QTimer>("Timer")->isActive());
}

TEST_F(ReadDumpPageTest, HexMemoHasSixteenBytesALine)
{
    // Each byte takes two digits and a space, the last of a line included. Eighteen bytes give a
    // full line of 16 and a second line with 2; no bytes give no line at all.
    const struct {
        int size;
        QStringList lines;
    } cases[] = {
        {0, {}},
        {1, {"00 "}},
        {16, {"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "}},
        {18, {"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ", "10 11 "}},
    };
    for (const auto& c : cases) {
        QByteArray bytes;
        for (int i = 0; i < c.size; ++i)
            bytes.append(static_cast<char>(i));
        EXPECT_EQ(BlockToHexLines(bytes), c.lines) << c.size;
    }
    // Bytes from 80h up are negative where char is signed, and must still print as two digits.
    EXPECT_EQ(BlockToHexLines(QByteArray("\xFF\x80", 2)), QStringList({"FF 80 "}));
}

TEST_F(ReadDumpPageTest, ManualReadingShowsCountNumberAndBlock)
{
    Register(3);
    Select("cbDeviceCode", 11);
    Click("btnDampRequest");
    EXPECT_EQ(Text("edtBlockCount"), "3");
    Click("btnGetData");
    EXPECT_EQ(Text("edtBlockNumber"), "1");
    EXPECT_EQ(Memo("Memo"), QStringList({"01 02 03 04 "}));
    Click("btnInterruptDataStream");
    EXPECT_EQ(Transcript(), Lines({"put DeviceCode=134", "call DampRequest -> 0", "call GetData -> 0",
                                   "call InterruptDataStream -> 0"}));
    // Each of the three buttons raises its own pair of start and stop notices.
    EXPECT_EQ(Notices(), QStringList({"start", "stop", "start", "stop", "start", "stop"}));
    EXPECT_TRUE(AtRest());
}

TEST_F(ReadDumpPageTest, ManualFailuresClearTheFields)
{
    Register(3);
    Click("btnDampRequest");
    Click("btnGetData");
    // The failures come after two successful clicks, so the empty fields below were cleared by the
    // failed calls and had not simply stayed unfilled.
    Script().Results("DampRequest", {5}).Results("GetData", {8});
    Click("btnDampRequest");
    Click("btnGetData");
    EXPECT_EQ(Text("edtBlockCount"), "");
    EXPECT_EQ(Text("edtBlockNumber"), "");
    EXPECT_TRUE(Memo("Memo").isEmpty());
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
    EXPECT_TRUE(AtRest());
}

TEST_F(ReadDumpPageTest, NoBlocksInterruptsAtOnceWithoutAMessage)
{
    Register(0);
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    // A count of 0 is a finished run, not a failed one: GetData is not called, but the successful
    // request is still closed with InterruptDataStream.
    EXPECT_EQ(Calls(), Lines({"call DampRequest -> 0", "call InterruptDataStream -> 0"}));
    EXPECT_TRUE(Page().Dump().isEmpty());
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
    EXPECT_TRUE(AtRest());
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
}

TEST_F(ReadDumpPageTest, AllBlocksInOrderThenInterrupt)
{
    Register(3);
    Click("btnStart");
    // Checked straight after the click with no wait between, because the three blocks come without
    // delay and the run is soon over.
    EXPECT_FALSE(Control("btnStart")->isEnabled());
    EXPECT_TRUE(Control("btnStop")->isEnabled());
    EXPECT_FALSE(Control("btnViewData")->isEnabled());
    EXPECT_FALSE(Control("ProgressBar")->isHidden());
    EXPECT_EQ(Text("lblCount"), "Получено блоков: 0");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Calls(), Lines({"call DampRequest -> 0", "call GetData -> 0", "call GetData -> 0",
                              "call GetData -> 0", "call InterruptDataStream -> 0"}));
    // Blocks are joined in order with nothing between them: 01 02 03 04, 02 03 04 05, 03 04 05 06,
    // twelve bytes in all.
    EXPECT_EQ(Page().Dump(), Block(1) + Block(2) + Block(3));
    EXPECT_EQ(Text("lblCount"), "Получено блоков: 3");
    EXPECT_EQ(Control<QProgressBar>("ProgressBar")->value(), 3);
    EXPECT_TRUE(AtRest());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(ReadDumpPageTest, StopInTheKthBlockKeepsKBlocksAndInterrupts)
{
    for (int k : {1, 4}) {
        Recorder().Clear();
        // Without this the second run would begin with block 2, as the first one leaves the
        // counter at 1.
        blocks = 0;
        Register(10);
        onBlock = [this, k](int n) {
            // Stop arrives while block k is being delivered. That block is still kept, so k = 4
            // leaves 16 bytes of the 40 announced, and the run then interrupts the stream.
            if (n == k)
                Page().Job().Stop();
        };
        Click("btnStart");
        ASSERT_TRUE(WaitIdle()) << k;
        // The script's call count is not reset by Recorder().Clear(), so it covers both runs: 1
        // after the first, 2 after the second.
        EXPECT_EQ(Script().Calls("InterruptDataStream"), k == 1 ? 1 : 2) << k;
        QByteArray expected;
        for (int n = 1; n <= k; ++n)
            expected += Block(n);
        EXPECT_EQ(Page().Dump(), expected) << k;
        EXPECT_EQ(Calls().back(), "call InterruptDataStream -> 0") << k;
        EXPECT_TRUE(AtRest()) << k;
    }
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
}

TEST_F(ReadDumpPageTest, StopButtonHidesTheBarAndRunEndsAfterTheBlock)
{
    Register(1000);
    std::atomic<bool> release{false};
    // Holds the second GetData until the test lets go, so the click on Stop surely lands while a
    // call is in progress.
    onBlock = [&release](int n) {
        if (n == 2)
            while (!release)
                QThread::msleep(1);
    };
    Click("btnStart");
    ASSERT_TRUE(WaitUntil([this] { return blocks >= 2; }));
    Click("btnStop");
    EXPECT_FALSE(Control("btnStop")->isEnabled());
    EXPECT_TRUE(Control("ProgressBar")->isHidden());
    // Stop only asks. The bar disappears at once, but Start stays disabled until the held call has
    // returned and the run has ended, so two runs cannot overlap.
    EXPECT_FALSE(Control("btnStart")->isEnabled());
    release = true;
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Page().Dump(), Block(1) + Block(2));
    EXPECT_TRUE(AtRest());
}

TEST_F(ReadDumpPageTest, FailureAtTheThirdBlockWarnsAndDoesNotInterrupt)
{
    Register(5);
    // One result code for each call in turn; the third is 39h, which the transcript and the
    // warning show as decimal 57.
    Script().Results("GetData", {0, 0, 0x39});
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    // After a failed GetData the run ends without InterruptDataStream, unlike a run that was
    // stopped or completed.
    EXPECT_EQ(Calls(), Lines({"call DampRequest -> 0", "call GetData -> 0", "call GetData -> 0",
                              "call GetData -> 57"}));
    EXPECT_EQ(Page().Dump(), Block(1) + Block(2));
    // A failing result code is shown as a warning dialog and leaves Errors() empty; an exception
    // does the opposite, as the next test shows.
    EXPECT_EQ(Dialogs().Transcript,
              QStringList({"warning: Ошибка 57: " +
                           QString::fromStdString(Script().Str("ResultCodeDescription")) + "\n\r"}));
    EXPECT_EQ(Dialogs().Captions, QStringList({QString()}));
    EXPECT_TRUE(AtRest());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(ReadDumpPageTest, ExceptionInGetDataIsShownOnceAndTheButtonsComeBack)
{
    Register(5);
    onBlock = [this](int n) {
        // The failure is set up while the second block is being answered and strikes the third
        // call, so two blocks are already in the dump.
        if (n == 2)
            Script().FailCall("GetData", "Порт закрыт");
    };
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Errors(), QStringList({"Порт закрыт"}));
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
    EXPECT_EQ(Page().Dump(), Block(1) + Block(2));
    EXPECT_EQ(Script().Calls("InterruptDataStream"), 0);
    EXPECT_TRUE(AtRest());
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
}

TEST_F(ReadDumpPageTest, RequestFailureStartsNothing)
{
    Script().Results("DampRequest", {5});
    Click("btnStart");
    // No wait is needed: the request is made within the click, and its failure means that no job
    // is started.
    EXPECT_FALSE(Page().Job().Running());
    EXPECT_EQ(Calls(), Lines({"call DampRequest -> 5"}));
    EXPECT_TRUE(AtRest());
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
}

TEST_F(ReadDumpPageTest, SecondRunStartsFromNoBlocks)
{
    Register(2);
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    blocks = 0;
    std::atomic<bool> release{false};
    // Every block of the second run is held, so the zeros below come from the start itself and
    // cannot be the 2 left by the first run.
    onBlock = [&release](int) {
        while (!release)
            QThread::msleep(1);
    };
    Click("btnStart");
    EXPECT_EQ(Text("lblCount"), "Получено блоков: 0");
    EXPECT_EQ(Control<QProgressBar>("ProgressBar")->value(), 0);
    EXPECT_TRUE(Page().Job().Running());
    release = true;
    ASSERT_TRUE(WaitIdle());
    // Two blocks and not four: a new run also empties the dump of the one before.
    EXPECT_EQ(Page().Dump(), Block(1) + Block(2));
}

TEST_F(ReadDumpPageTest, DestroyedMidRunNeitherHangsNorCompletesLate)
{
    Register(100000);
    // At a millisecond a block the whole run would take at least 100 seconds, so the delete below
    // comes midway.
    onBlock = [](int) { QThread::msleep(1); };
    // Made apart from the fixture's page, because this test deletes the form itself.
    auto* page = vcl::CreateForm<TfmReadDump>(nullptr);
    page->Initialize();
    page->show();
    page->btnStart->click();
    ASSERT_TRUE(WaitUntil([this] { return blocks >= 3; }));
    // The destructor may return only when the worker has ended. The counter is read at once and
    // again 20 ms later to show that no call follows, and processEvents would deliver a completion
    // still queued for the deleted page.
    delete page;
    const int after = blocks;
    QThread::msleep(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(blocks, after);
    EXPECT_LT(after, 100000);
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(ReadDumpPageTest, EveryByteValueGoesFromDataBlockToTheFile)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    Script().OnCall("DampRequest", [](ScriptedDriver& d) {
        d.Set("DataBlockNumber", 2);
        return 0;
    });
    Script().OnCall("GetData", [all](ScriptedDriver& d) {
        // The count includes the call being answered, so the first call sees 1 and gives bytes 0
        // to 127, the second gives 128 to 255. Together they take every byte value through the
        // text property.
        d.Set("DataBlock", rtl::AnsiToQString(all.mid(d.Calls("GetData") == 1 ? 0 : 128, 128)).toStdString());
        return 0;
    });
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Page().Dump(), all);
    // The file dialog takes its answer during the click, so the answer has to be set first.
    Dialogs().AnswerFile(File("page.bin"));
    Click("btnSaveDump");
    EXPECT_EQ(Read(File("page.bin")), all);
    EXPECT_TRUE(Dialogs().LastFileOptions.OverwritePrompt);
    EXPECT_EQ(Dialogs().LastFileOptions.Filter, "Все файлы(*.*)|*.*");
}

TEST_F(ReadDumpPageTest, PageAndViewerSaveTheSameFileAndCompareWithIt)
{
    Register(3);
    Click("btnStart");
    ASSERT_TRUE(WaitIdle());
    Dialogs().AnswerFile(File("page.bin"));
    Click("btnSaveDump");
    // Plays the user inside the viewer: it runs during the click on btnViewData below, and its
    // return value is the viewer's modal result. The viewer is therefore used only in here.
    Dialogs().AnswerModal([this](QWidget& window) {
        auto& viewer = dynamic_cast<TfmDump&>(window);
        EXPECT_EQ(viewer.windowTitle(), "Дамп");
        EXPECT_EQ(viewer.Model()->Dump(), Page().Dump());
        Dialogs().AnswerFile(File("viewer.bin"));
        viewer.btnSave->click();
        Dialogs().AnswerFile(File("page.bin"));
        viewer.btnCompare->click();
        return int(vcl::mrCancel);
    });
    Click("btnViewData");
    EXPECT_EQ(Read(File("viewer.bin")), Read(File("page.bin")));
    EXPECT_EQ(Read(File("page.bin")), Block(1) + Block(2) + Block(3));
    EXPECT_EQ(Dialogs().LastFileOptions.Caption, "Выбрать эталонный файл");
    // Entries 0 to 2 are the file dialogs of the two saves and the comparison; entry 3 is the
    // verdict.
    EXPECT_EQ(Dialogs().Transcript.mid(3, 1), QStringList({"message: Прошивка совпадает с эталонной."}));
}

TEST_F(ReadDumpPageTest, SaveToAFolderThatCannotBeWrittenIsAnError)
{
    // The temporary folder exists but missing/folder in it does not, and saving must report that
    // and not create it.
    Dialogs().AnswerFile(File("missing/folder/dump.bin"));
    Click("btnSaveDump");
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors().first().startsWith("Cannot create file")) << Errors().first().toStdString();
}

class DumpViewerTest : public PageFixture {
protected:
    QTemporaryDir dir;
};

TEST_F(DumpViewerTest, ModelRowsOffsetsAndEmptyCells)
{
    // An empty dump still has one row of empty cells. Seventeen bytes need a second row, which
    // starts at offset 16, shown as 000010, and has 15 cells without text.
    const struct {
        int size;
        int rows;
        QString lastOffset;
        QStringList lastRow;
    } cases[] = {
        {0, 1, "000000", QStringList(16, QString())},
        {16, 1, "000000", {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0B", "0C", "0D", "0E", "0F"}},
        {17, 2, "000010", QStringList({"10"}) + QStringList(15, QString())},
    };
    for (const auto& c : cases) {
        QByteArray bytes;
        for (int i = 0; i < c.size; ++i)
            bytes.append(static_cast<char>(i));
        TDumpModel model;
        model.SetDump(bytes);
        ASSERT_EQ(model.rowCount(), c.rows) << c.size;
        ASSERT_EQ(model.columnCount(), 16);
        EXPECT_EQ(model.headerData(c.rows - 1, Qt::Vertical).toString(), c.lastOffset) << c.size;
        QStringList row;
        for (int col = 0; col < 16; ++col)
            row << model.data(model.index(c.rows - 1, col)).toString();
        EXPECT_EQ(row, c.lastRow) << c.size;
    }
    TDumpModel model;
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "00");
    EXPECT_EQ(model.headerData(15, Qt::Horizontal).toString(), "0F");
    // 1048576 bytes at 16 a row make 65536 rows. The last starts at 65535 * 16 = 1048560, which is
    // 0FFFF0h and still fits six digits.
    model.SetDump(QByteArray(1 << 20, '\xAB'));
    EXPECT_EQ(model.rowCount(), 65536);
    EXPECT_EQ(model.headerData(65535, Qt::Vertical).toString(), "0FFFF0");
    EXPECT_EQ(model.data(model.index(65535, 15)).toString(), "AB");
}

TEST_F(DumpViewerTest, GridSizes)
{
    // Created without a parent, so the test owns the form and has to free it.
    std::unique_ptr<TfmDump> viewer(vcl::CreateForm<TfmDump>(nullptr));
    EXPECT_EQ(viewer->Grid->verticalHeader()->width(), 60);
    EXPECT_EQ(viewer->Grid->horizontalHeader()->defaultSectionSize(), 20);
    EXPECT_EQ(viewer->Grid->verticalHeader()->defaultSectionSize(), 18);
    EXPECT_EQ(viewer->btnSave->text(), "Сохранить");
    EXPECT_EQ(viewer->btnCompare->text(), "Сравнить с эталоном");
}

TEST_F(DumpViewerTest, CompareEqualLongerAndShorter)
{
    const QByteArray dump("\x01\x02\x03\x04", 4);
    // The longer and the shorter file agree with the dump as far as both go, so the lengths must
    // count as well as the bytes.
    const struct {
        QByteArray file;
        bool match;
    } cases[] = {
        {dump, true},
        {dump + '\x05', false},
        {dump.left(3), false},
        {QByteArray("\x01\x02\x03\x05", 4), false},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("ref.bin");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.file);
        // Closing writes out the buffered bytes before the comparison opens the same file.
        f.close();
        EXPECT_EQ(DumpMatchesFile(dump, path), c.match) << c.file.toHex().toStdString();
    }
    // A reference file that cannot be opened is an exception, not a mismatch.
    EXPECT_THROW(DumpMatchesFile(dump, dir.filePath("none.bin")), EInOutError);
}

TEST_F(DumpViewerTest, CompareShowsTheResultWithoutAnIcon)
{
    std::unique_ptr<TfmDump> viewer(vcl::CreateForm<TfmDump>(nullptr));
    viewer->SetDump("ab");
    viewer->UpdatePage();
    const QString path = dir.filePath("other.bin");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
    f.close();
    Dialogs().AnswerFile(path);
    viewer->btnCompare->click();
    // A cancelled choice ends the comparison quietly: the transcript gains the dialog but no
    // second verdict.
    Dialogs().CancelFile();
    viewer->btnCompare->click();
    EXPECT_EQ(Dialogs().Transcript,
              QStringList({"open -> " + path, "message: Прошивка не совпадает с эталонной.", "open -> (cancelled)"}));
    EXPECT_EQ(Dialogs().Captions, QStringList({QString()}));
}

} // namespace
