/*
 * Tests the texts shown for stored documents, the dialog that picks a range of them, and the page
 * that reads them in a worker thread. For the page, Register scripts the driver and Range the
 * dialog's answer, both before the click that needs them. The click reads the status, asks for the
 * range and starts the job. WaitIdle waits for its end, after which the tests look at the rows,
 * the driver calls and whether the page is back at rest. onFind steps into the searches on the
 * worker to hold, stop or fail a chosen one.
 */
#include "testprog/fn/fmuFNData.h"

#include "platform/rtl/RtlQt.h"
#include "testprog/fn/FNDocFile.h"
#include "testprog/fn/fmuSelectFNDocumentRange.h"
#include "tests/support/PageFixture.h"
#include "tests/support/WaitUntil.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// A record with fixed number, date and sign, so a case states only what it is about. The defaults
// give no operation type, no session and a zero sum.
TDocumentRec Rec(int type, int checkType = 0, int session = 0, double sum = 0)
{
    TDocumentRec rec;
    rec.DocNumber = 15;
    rec.DocDate = EncodeDateTime({2026, 3, 2, 9, 15, 7});
    rec.DocType = type;
    rec.CheckType = checkType;
    rec.SessionNumber = session;
    rec.DocSum = Currency::FromDouble(sum);
    rec.DocFS = "3735928559";
    return rec;
}

TEST(FNDataTexts, DocumentTypeToStr)
{
    // Types 2 and 5 add the session number. Types 3, 4, 31 and 41 add the operation for CheckType
    // 1 to 4, and an unknown one such as 9 adds nothing. The other types ignore both fields, as
    // Rec(11, 1) and Rec(99, 1, 3) show.
    const struct {
        TDocumentRec rec;
        const char* text;
    } cases[] = {
        {Rec(1), "регистрация ФН"},
        {Rec(2, 0, 5), "откр. смены №5"},
        {Rec(3, 1), "чек прихода"},
        {Rec(3, 2), "чек возвр. прихода"},
        {Rec(4, 3), "БСО расхода"},
        {Rec(31, 4), "чек корр. возвр. расхода"},
        {Rec(41, 9), "БСО корр."},
        {Rec(5, 2, 41), "закр. смены №41"},
        {Rec(6), "закр. фн"},
        {Rec(7), "подтв. оператора"},
        {Rec(11, 1), "изм. парам. регистрации"},
        {Rec(21), "отч. о тек. сост. расч."},
        {Rec(99, 1, 3), "неизв."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FNDocumentTypeToStr(c.rec), QString::fromUtf8(c.text)) << c.text;
}

TEST(FNDataTexts, RowShowsTheSumOfReceiptsAndFormsOnly)
{
    // The record does hold a sum of 12.5, yet a session's opening shows a dash: the type decides,
    // not the amount.
    EXPECT_EQ(DocumentRowTexts(Rec(2, 0, 5, 12.5)),
              QStringList({"15", "02.03.2026 09:15:07", "откр. смены №5", "-", "3735928559"}));
    for (int type : {3, 4, 31, 41})
        EXPECT_EQ(DocumentRowTexts(Rec(type, 1, 0, 1250.5))[3], rtl::FormatFixed(1250.5, 2)) << type;
    // A receipt of zero still shows a formatted zero and not the dash.
    EXPECT_EQ(DocumentRowTexts(Rec(3, 1, 0, 0))[3], rtl::FormatFixed(0, 2));
}

TEST(FNDataTexts, DocumentFile)
{
    EXPECT_EQ(FNDocFileName("15"), "Doc15.hex");
    // An empty text gives an empty file, without even a line end.
    EXPECT_EQ(FNDocFileData(""), QByteArray());
    // Each line ends in CR LF, the last one too, and the blank before the break is kept. Cyrillic
    // goes out in CP1251, one byte a letter: "Да" is C4 E0.
    EXPECT_EQ(FNDocFileData("01 AB \nДа"), QByteArray("01 AB \r\n\xC4\xE0\r\n"));
}

class RangeDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs an application object before the first widget is created.
        TestApplication();
        dialog.reset(vcl::CreateForm<TfmSelectFNDocumentRange>(nullptr));
    }
    std::unique_ptr<TfmSelectFNDocumentRange> dialog;
};

TEST_F(RangeDialogTest, StepsNeverLeaveTheLastBelowTheFirst)
{
    // Both boxes span 1 to 10, so a step refused around 5 is refused by the rule between them and
    // not by a box's own limit.
    dialog->udFirst->setRange(1, 10);
    dialog->udLast->setRange(1, 10);
    dialog->udFirst->setValue(4);
    dialog->udLast->setValue(5);
    dialog->udFirst->stepUp();
    EXPECT_EQ(dialog->udFirst->value(), 5);
    // The first has reached 5, equal to the last, which is allowed. One more step would make it 6
    // and is dropped, and so is the step of the last down to 4.
    dialog->udFirst->stepUp();
    EXPECT_EQ(dialog->udFirst->value(), 5);
    dialog->udLast->stepDown();
    EXPECT_EQ(dialog->udLast->value(), 5);
    // Steps that move the two apart go through, giving 4 and 6.
    dialog->udLast->stepUp();
    dialog->udFirst->stepDown();
    EXPECT_EQ(dialog->udLast->value(), 6);
    EXPECT_EQ(dialog->udFirst->value(), 4);
    EXPECT_TRUE(dialog->btnOK->isDefault());
}

class FNDataTest : public PageTest<TfmFNData> {
protected:
    // An FN of Count documents: document n is a receipt of n roubles, every
    // fourth one a session's opening; its text is "Документ n".
    void Register(int count)
    {
        // The number of the last document also serves as their count, and the upper end of the
        // range the dialog offers.
        Script().OnCall("FNGetStatus", [count](ScriptedDriver& d) {
            d.Set("DocumentNumber", count);
            return 0;
        });
        Script().OnCall("FNFindDocument", [this](ScriptedDriver& d) {
            const int n = d.Int("DocumentNumber");
            // Counts searches, not documents: with the range 2 to 4 the first call is 1 while n is
            // 2.
            const int call = ++finds;
            // Runs before any property is set, so a search that fails here leaves no data of its
            // own in the driver.
            if (onFind) {
                const int code = onFind(call);
                if (code != 0)
                    return code;
            }
            // Document 4 is thus the opening of session 41 (40 + 4 / 4) and document 8 that of
            // session 42; the rest are receipts.
            d.Set("DocumentType", n % 4 == 0 ? 2 : 3);
            d.Set("OperationType", 1);
            // FromCount takes the amount in units of 1 / Scale, so n times Scale is exactly n
            // roubles, with no floating point involved.
            d.Set("Summ1", Currency::FromCount(int64_t{n} * Currency::Scale));
            d.Set("SessionNumber", 40 + n / 4);
            d.Set("Date", EncodeDateTime({2026, 3, 2}));
            // Half a day, that is 12:00:00. The page joins it with the date into one column.
            d.Set("Time", TDateTime(0.5));
            d.Set("FiscalSignAsString", std::to_string(1000 + n));
            return 0;
        });
        Script().OnCall("FNGetDocumentAsString", [](ScriptedDriver& d) {
            // The line break makes two memo lines, the second being the number of the document
            // that was asked for.
            d.Set("StringForPrinting", "Документ\r\n" + std::to_string(d.Int("DocumentNumber")));
            return 0;
        });
    }
    // The user picks First to Last (typed, so a step rule does not apply).
    void Range(int first, int last, int result = vcl::mrOk)
    {
        // Stored now and run when the dialog opens. The cast is unchecked, so the next modal
        // window has to be this dialog.
        Dialogs().AnswerModal([first, last, result](QWidget& w) {
            auto& dialog = static_cast<TfmSelectFNDocumentRange&>(w);
            dialog.udLast->setValue(last);
            dialog.udFirst->setValue(first);
            return result;
        });
    }
    // Returns false if the job is still running when the wait gives up, so the tests assert it
    // before they look at the rows.
    bool WaitIdle() { return WaitUntil([this] { return !Page().Job().Running(); }); }
    QTreeWidget* List() { return Control<QTreeWidget>("lvDocuments"); }
    QStringList Numbers()
    {
        QStringList numbers;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            numbers << List()->topLevelItem(i)->text(0);
        return numbers;
    }
    // The expected numbers with both ends included: Count(2, 4) is 2, 3, 4. A last below the first
    // gives an empty list.
    static QStringList Count(int first, int last)
    {
        QStringList numbers;
        for (int n = first; n <= last; ++n)
            numbers << QString::number(n);
        return numbers;
    }
    // The buttons that can be clicked.
    QStringList Enabled()
    {
        QStringList names;
        // Searches the whole widget tree. In Qt a button also counts as disabled when a parent of
        // it is.
        for (QPushButton* b : PageWidget()->findChildren<QPushButton*>())
            if (b->isEnabled())
                names << b->objectName();
        return names;
    }
    // The state the page must come back to after success, stop, failure or cancel. All ten buttons
    // of the page are enabled then, so a new button changes the number here.
    bool AtRest()
    {
        return Enabled().size() == 10 && Text("btnUpdateList") == "Обновить список" &&
               Text("lblDocuments") == "Документы ФН:" && !Page().InReadingState();
    }
    // Leaves out the property puts, so the order of the calls can be compared without the values.
    Lines Calls() const { return Transcript({.Puts = false, .Names = {}}); }

    // Atomic because the worker counts while the test thread may be reading it, as in
    // PageDestroyedMidRunEndsTheReadingQuietly.
    std::atomic<int> finds{0};
    // Runs on the worker in each FNFindDocument (1 the first); non-zero: its result.
    std::function<int(int)> onFind;
};

TEST_F(FNDataTest, AtStart)
{
    EXPECT_EQ(PageWidget()->windowTitle(), "Данные");
    EXPECT_EQ(Text("edtDocumentNumber"), "0");
    EXPECT_TRUE(Control<QCheckBox>("chbShowTagNumber")->isChecked());
    EXPECT_EQ(List()->columnCount(), 5);
    EXPECT_EQ(List()->headerItem()->text(4), "ФП");
    EXPECT_EQ(List()->columnWidth(0), 45);
    EXPECT_EQ(List()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(AtRest());
}

TEST_F(FNDataTest, ReadsTheRangeAndShowsTheFirstDocument)
{
    Register(5);
    Range(2, 4);
    Click("btnUpdateList");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Numbers(), Count(2, 4));
    EXPECT_EQ(Page().Documents().size(), 3U);
    EXPECT_EQ(List()->topLevelItem(0)->text(1), "02.03.2026 12:00:00");
    // Row 2 is document 4, the opening of a session, so it has a session number and a dash for the
    // sum. Row 1 is document 3, with the sign 1003.
    EXPECT_EQ(List()->topLevelItem(2)->text(2), "откр. смены №41");
    EXPECT_EQ(List()->topLevelItem(2)->text(3), "-");
    EXPECT_EQ(List()->topLevelItem(1)->text(4), "1003");
    EXPECT_GE(List()->columnWidth(1), 115);
    EXPECT_TRUE(List()->topLevelItem(0)->isSelected());
    EXPECT_EQ(Text("edtDocumentNumber"), "2");
    EXPECT_EQ(Memo("Memo"), QStringList({"Документ", "2"}));
    EXPECT_EQ(Dialogs().Transcript, QStringList({"modal fmSelectFNDocumentRange -> 1"}));
    // One status call, one search for each of the three documents, then a text query. That last
    // one comes from selecting the first row, which loads its document.
    EXPECT_EQ(Calls(), Lines({"call FNGetStatus -> 0", "call FNFindDocument -> 0", "call FNFindDocument -> 0",
                              "call FNFindDocument -> 0", "call FNGetDocumentAsString -> 0"}));
    EXPECT_TRUE(AtRest());
    EXPECT_TRUE(Errors().isEmpty());

    // Another row shows its document.
    List()->setCurrentItem(List()->topLevelItem(2));
    EXPECT_EQ(Text("edtDocumentNumber"), "4");
    EXPECT_EQ(Memo("Memo"), QStringList({"Документ", "4"}));
}

TEST_F(FNDataTest, WhileReadingOnlyTheStopButtonWorksAndProgressShows)
{
    Register(5);
    std::atomic<bool> release{false};
    // Holds the third search until the test lets go. Two documents are finished by then, hence the
    // label 2/5.
    onFind = [&release](int call) {
        // Longer than the test waits for the label.
        const QDeadlineTimer bound(30000);
        while (call == 3 && !release && !bound.hasExpired())
            QThread::yieldCurrentThread();
        return 0;
    };
    Range(1, 5);
    Click("btnUpdateList");
    // This does not end the test on failure: the worker refers to the local release, which has to
    // stay alive and be set before the test returns.
    EXPECT_TRUE(WaitUntil([this] { return Text("lblDocuments") == "Чтение 2/5"; }));
    // The button that started the reading now stops it, under another caption, so it has to stay
    // enabled while the rest are not.
    EXPECT_EQ(Enabled(), QStringList({"btnUpdateList"}));
    EXPECT_EQ(Text("btnUpdateList"), "Прервать");
    EXPECT_TRUE(Page().InReadingState());
    release = true;
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Numbers(), Count(1, 5));
    EXPECT_TRUE(AtRest());
}

TEST_F(FNDataTest, StopInTheKthSearchKeepsKDocuments)
{
    Register(10);
    for (int k : {1, 3}) {
        // The hook compares the call number with k, so the count has to start again for each pass.
        finds = 0;
        // The stop is asked for inside search k. That search still completes and its document is
        // kept, and search k + 1 is not started, so there are k rows and k calls.
        onFind = [this, k](int call) {
            if (call == k)
                Page().Job().Stop();
            return 0;
        };
        Range(1, 10);
        Click("btnUpdateList");
        ASSERT_TRUE(WaitIdle()) << k;
        EXPECT_EQ(Numbers(), Count(1, k)) << k;
        EXPECT_EQ(finds, k) << k;
        EXPECT_TRUE(List()->topLevelItem(0)->isSelected()) << k;
        EXPECT_TRUE(AtRest()) << k;
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNDataTest, StopButtonEndsTheReading)
{
    Register(1000);
    onFind = [this](int call) {
        // The user's click, on the GUI thread while the second document is
        // being read.
        if (call == 2) {
            // Queued to the page's thread, since widgets may not be touched from the worker.
            QMetaObject::invokeMethod(PageWidget(), [this] { Click("btnUpdateList"); }, Qt::QueuedConnection);
            const QDeadlineTimer bound(5000);
            // Search 2 waits here until the stop has arrived. Document 2 is then kept and 3 never
            // begun; without the wait the number of rows would depend on timing.
            while (!Page().Job().StopRequested() && !bound.hasExpired())
                QThread::yieldCurrentThread();
        }
        return 0;
    };
    Range(1, 1000);
    Click("btnUpdateList");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Numbers(), Count(1, 2));
    EXPECT_TRUE(AtRest());
}

TEST_F(FNDataTest, FailureInTheKthSearchKeepsTheOnesBefore)
{
    Register(10);
    // The third search fails, so only documents 1 and 2 are kept, whereas a stop in the third
    // keeps three. The code alone puts nothing into Errors.
    onFind = [](int call) { return call == 3 ? 8 : 0; };
    Range(1, 10);
    Click("btnUpdateList");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Numbers(), Count(1, 2));
    EXPECT_TRUE(AtRest());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNDataTest, WorkerErrorIsShownOnceAndTheReadingEnds)
{
    Register(10);
    Range(1, 10);
    // Here the call itself raises an error on the worker instead of returning a code. That has to
    // reach the user as one message, and the page must still leave its reading state.
    Script().FailCall("FNFindDocument", "Обрыв связи");
    Click("btnUpdateList");
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Numbers().isEmpty());
    EXPECT_EQ(Errors().size(), 1);
    EXPECT_TRUE(AtRest());
}

TEST_F(FNDataTest, LastBelowFirstReadsNothing)
{
    Register(10);
    // The step rule would not allow this, but typed values can give it. The empty range then ends
    // without a single search.
    Range(5, 3);
    Click("btnUpdateList");
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Numbers().isEmpty());
    EXPECT_EQ(Calls(), Lines({"call FNGetStatus -> 0"}));
    EXPECT_TRUE(AtRest());
}

TEST_F(FNDataTest, CancelledDialogChangesNothing)
{
    Register(3);
    Range(1, 3);
    Click("btnUpdateList");
    ASSERT_TRUE(WaitIdle());
    // Drops the calls of the first reading, so the list below holds those of the second click
    // alone.
    Recorder().Clear();
    Range(1, 2, vcl::mrCancel);
    Click("btnUpdateList");
    // Checked without waiting: a cancelled dialog must not start the job at all. The status has
    // been read by then, because the dialog needs the number of documents.
    EXPECT_FALSE(Page().Job().Running());
    EXPECT_EQ(Numbers(), Count(1, 3));
    EXPECT_EQ(Calls(), Lines({"call FNGetStatus -> 0"}));
    EXPECT_TRUE(AtRest());
}

TEST_F(FNDataTest, FailedStatusAsksNothing)
{
    // Without the status there is no upper end to offer, so the dialog must not open. No answer
    // for it is prepared here.
    Script().Results("FNGetStatus", {2});
    Click("btnUpdateList");
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
    EXPECT_TRUE(AtRest());
}

TEST_F(FNDataTest, RangeDialogOffersTheFNsDocuments)
{
    Register(7);
    // The checks are made in the answer because the dialog is open only while it runs.
    Dialogs().AnswerModal([](QWidget& w) {
        auto& dialog = static_cast<TfmSelectFNDocumentRange&>(w);
        EXPECT_EQ(dialog.windowTitle(), "Выберите диапазон документов");
        EXPECT_EQ(dialog.lblInfo->text(), "В ФН доступно 7 документов");
        EXPECT_EQ(dialog.udFirst->value(), 1);
        EXPECT_EQ(dialog.udLast->value(), 7);
        EXPECT_EQ(dialog.udLast->maximum(), 7);
        EXPECT_EQ(dialog.udFirst->minimum(), 1);
        // Cancelling starts no job, so the test needs no wait afterwards.
        return int{vcl::mrCancel};
    });
    Click("btnUpdateList");
}

TEST_F(FNDataTest, PageDestroyedMidRunEndsTheReadingQuietly)
{
    Register(1000);
    Range(1, 1000);
    // The second search goes on until the page's end asks the reading to stop.
    TWorkerJob* job = &Page().Job();
    // The hook holds the job's address taken beforehand, so on the worker it does not go through
    // Page() while the page is being destroyed.
    onFind = [job](int call) {
        const QDeadlineTimer bound(30000);
        while (call == 2 && !job->StopRequested() && !bound.hasExpired())
            QThread::yieldCurrentThread();
        return 0;
    };
    Click("btnUpdateList");
    // The page may go only once search 2 is running, otherwise the destruction would not fall in
    // the middle of one.
    ASSERT_TRUE(WaitUntil([this] { return finds >= 2; }));
    DestroyPage();
    // Delivers whatever the worker has queued for the page, so a late message to the destroyed
    // page would show itself here.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Search 2 was let finish and a third was not begun, although the range had 1000 documents.
    EXPECT_EQ(Script().Calls("FNFindDocument"), 2);
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNDataTest, TLVBlocksUntilTheEndCode)
{
    const struct {
        std::vector<int> results;
        QStringList memo;
    } cases[] = {
        // 8 ends the document, a blank after each block.
        {{0, 0, 8}, {"01 02 02 03 "}},
        // An empty block ends it too.
        {{0, 0, 0, 0}, {"01 02 02 03 03 04 "}},
        // Another code ends the action where it is.
        {{0, 5}, {"01 02 "}},
    };
    for (const auto& c : cases) {
        // Starts at zero for each case, so every case gets the same sequence of blocks.
        int block = 0;
        Script().Results("FNReadFiscalDocumentTLV", c.results);
        Script().OnCall("FNReadFiscalDocumentTLV", [&block](ScriptedDriver& d) {
            ++block;
            // Block n holds the bytes n and n + 1, so block 1 shows as "01 02 " and block 2 as "02
            // 03 ". From the fourth on the data is empty. The driver's string carries one
            // character for each byte.
            d.Set("TLVData", block < 4 ? rtl::AnsiToQString(QByteArray(1, char(block)) + char(block + 1)).toStdString()
                                       : std::string());
            return 0;
        });
        Recorder().Clear();
        SetText("edtDocumentNumber", "7");
        Click("btnFNReadFiscalDocumentTLV");
        EXPECT_EQ(Memo("Memo"), c.memo);
        EXPECT_EQ(Transcript().front(), "put DocumentNumber=7");
        EXPECT_TRUE(AtRest());
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNDataTest, RequestShowsTypeAndLength)
{
    Script().OnCall("FNRequestFiscalDocumentTLV", [](ScriptedDriver& d) {
        d.Set("DocumentType", 3);
        d.Set("DataLength", 120);
        return 0;
    });
    SetText("Memo", "old");
    SetText("edtDocumentNumber", "12");
    Click("btnFNRequestFiscalDocumentTLV");
    EXPECT_EQ(Memo("Memo"), QStringList({"Тип документа: 3", "Длина док-та: 120"}));
    // The two lines of the first request must not stay after a failed one, or they would pass for
    // its result.
    Script().Results("FNRequestFiscalDocumentTLV", {2});
    Click("btnFNRequestFiscalDocumentTLV");
    EXPECT_TRUE(Memo("Memo").isEmpty());
}

TEST_F(FNDataTest, HexSentAsBytes)
{
    // The line break separates bytes just as a blank does, so the six bytes go out as one block.
    SetText("Memo", "FD 03 02 00\n41 42");
    Click("btnFNSendTLV");
    Click("btnFNSendTLVOperation");
    // The length is given because the data has a zero byte, at which a constructor without it
    // would stop.
    const std::string data = rtl::AnsiToQString(QByteArray("\xFD\x03\x02\x00\x41\x42", 6)).toStdString();
    EXPECT_EQ(Transcript(), Lines({"put TLVData=" + data, "call FNSendTLV -> 0", "put TLVData=" + data,
                                   "call FNSendTLVOperation -> 0"}));
}

TEST_F(FNDataTest, BadHexSendsNothing)
{
    SetText("Memo", "FD 03 0G 00");
    Click("btnFNSendTLV");
    Click("btnFNSendTLVOperation");
    EXPECT_TRUE(Transcript().empty());
    // One message for each click, quoting the pair that is wrong. The valid FD 03 before it is not
    // sent either.
    EXPECT_EQ(Errors(), QStringList({"Неверные данные HEX: \"0G\"", "Неверные данные HEX: \"0G\""}));
    EXPECT_TRUE(AtRest());
}

TEST_F(FNDataTest, DocumentTextAndFailedReadLeavesTheMemoEmpty)
{
    Register(3);
    SetText("edtDocumentNumber", "3");
    Control<QCheckBox>("chbShowTagNumber")->setChecked(false);
    Click("btnReadDocument");
    EXPECT_EQ(Memo("Memo"), QStringList({"Документ", "3"}));
    EXPECT_EQ(Transcript(), Lines({"put RequestDocumentType=0", "put ShowTagNumber=false", "put DocumentNumber=3",
                                   "call FNGetDocumentAsString -> 0"}));
    // The memo holds the text of document 3 at this point; a failed read has to empty it rather
    // than leave it standing.
    Script().Results("FNGetDocumentAsString", {8});
    Click("btnReadDocument");
    EXPECT_TRUE(Memo("Memo").isEmpty());

    // A row whose text cannot be read shows none either.
    Click("btnReadDocument");
    // The click before has filled the memo again, so an empty memo at the end comes from the
    // failed read of the row. The number edit still follows the row.
    Script().Results("FNGetDocumentAsString", {8});
    Range(1, 2);
    Click("btnUpdateList");
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Memo("Memo").isEmpty());
    EXPECT_EQ(Text("edtDocumentNumber"), "1");
}

TEST_F(FNDataTest, LastDocumentIsReadAndPrinted)
{
    Register(9);
    Script().OnCall("FNPrintDocument", [](ScriptedDriver& d) {
        d.Set("StringForPrinting", "Печать " + std::to_string(d.Int("DocumentNumber")));
        return 0;
    });
    Click("btnReadLastDocument");
    EXPECT_EQ(Text("edtDocumentNumber"), "9");
    EXPECT_EQ(Memo("Memo"), QStringList({"Документ", "9"}));
    // A number other than the last one, to tell the two print buttons apart.
    SetText("edtDocumentNumber", "4");
    Recorder().Clear();
    Click("btnPrintLastDocument");
    EXPECT_EQ(Text("edtDocumentNumber"), "4");
    EXPECT_EQ(Memo("Memo"), QStringList({"Печать 9"}));
    // No DocumentNumber is put: the status call has left 9 in that property, and the print uses
    // it. The edit keeps its 4, which btnPrintDocument then takes.
    EXPECT_EQ(Transcript(), Lines({"call FNGetStatus -> 0", "put RequestDocumentType=0", "put ShowTagNumber=true",
                                   "call FNPrintDocument -> 0"}));
    Click("btnPrintDocument");
    EXPECT_EQ(Memo("Memo"), QStringList({"Печать 4"}));
    Script().Results("FNPrintDocument", {80});
    Click("btnPrintDocument");
    EXPECT_TRUE(Memo("Memo").isEmpty());
}

TEST_F(FNDataTest, SavesTheMemoUnderTheProposedName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.hex");
    SetText("edtDocumentNumber", "15");
    SetText("Memo", "01 02 \nЖ");
    Dialogs().AnswerFile(path);
    Click("btnSaveToFile");
    // The name is proposed from the number edit, but the file is written to the path the dialog
    // returns.
    EXPECT_EQ(Dialogs().LastFileOptions.FileName, "Doc15.hex");
    EXPECT_EQ(Dialogs().LastFileOptions.Filter, "Hex files (*.hex)|*.hex|Все файлы (*.*)|*.*");
    EXPECT_TRUE(Dialogs().LastFileOptions.OverwritePrompt);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The same rules as FNDocFileData: CP1251, so "Ж" is the byte C6, and CR LF after each line.
    EXPECT_EQ(file.readAll(), QByteArray("01 02 \r\n\xC6\r\n"));
    Dialogs().CancelFile();
    Click("btnSaveToFile");
    // Saving, done or cancelled, works on the memo alone and makes no driver call.
    EXPECT_TRUE(Transcript().empty());
}

} // namespace
