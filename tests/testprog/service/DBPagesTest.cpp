/*
 * Covers two pages that read the driver's document database: one walks through the documents of a
 * shift, the other finds a single document by number. For the walks, Documents scripts a
 * next-document call to hand out a list of types and then answer -41, which the page takes as the
 * end. The tests compare the calls made, the memo and the dialogs, including early ends by Stop, a
 * failed query or a number that does not parse. Expected texts use Russian date and decimal forms.
 */
#include "testprog/service/fmuDB.h"
#include "testprog/service/fmuDBSession.h"
#include "platform/rtl/DateTime.h"
#include "tests/testprog/service/RussianPageTest.h"

#include <QPushButton>

namespace {

TDateTime Day()
{
    return EncodeDateTime({2026, 3, 5});
}
// A TDateTime counts days, so half a day is 12:00:00.
const TDateTime Noon(0.5);

// The next-document calls answer the documents of these types, then -41.
void Documents(ScriptedDriver& script, const char* method, std::vector<int> types)
{
    // Shared between copies of the handler, which uses the list up as it goes; once it is empty,
    // each further call answers -41.
    auto left = std::make_shared<std::vector<int>>(std::move(types));
    script.OnCall(method, [left](ScriptedDriver& d) {
        if (left->empty())
            return -41;
        const int type = left->front();
        left->erase(left->begin());
        // The number is taken after the erase, so it counts down: for types 3 and 5 the documents
        // are 101 and 100.
        d.Set("DBDocType", type).Set("SessionNumber", 7).Set("DocumentNumber", 100 + static_cast<int>(left->size()));
        // Currency counts ten-thousandths, so 1234500 is 123.45.
        d.Set("Date", Day()).Set("Time", Noon).Set("Summ1", Currency::FromCount(1234500));
        return 0;
    });
}

class DBSessionTest : public RussianPageTest<TfmDBSession> {
protected:
    Lines Walk() const { return Transcript({.Puts = false, .Names = {}}); }
};

TEST_F(DBSessionTest, AnEmptyShift)
{
    Documents(Script(), "DBPrintNextDocument", {});
    Click("btnDBPrintKL");
    // Even an empty shift ends with -41, which ClearResult then clears. With nothing printed there
    // is no FinishDocument, only the message.
    EXPECT_EQ(Walk(), Lines({"call DBQueryDocumentsInSession -> 0", "call DBPrintNextDocument -> -41",
                             "call ClearResult -> 0"}));
    EXPECT_EQ(Dialogs().Transcript, QStringList({"information: Нет найденных документов"}));
}

TEST_F(DBSessionTest, AControlTapeOfThreeDocuments)
{
    SetText("edtSessionNumber", "7");
    SetText("edtSerialNumber", "9999");
    Documents(Script(), "DBPrintNextDocument", {1, 2, 5});
    Click("btnDBPrintKL");
    // Each printed document is followed by a feed of two lines, and FinishDocument comes once,
    // after the whole tape.
    EXPECT_EQ(Transcript(),
              Lines({"put SessionNumber=7", "put DBFilePath=", "put SerialNumber=9999",
                     "call DBQueryDocumentsInSession -> 0", "call DBPrintNextDocument -> 0", "put StringQuantity=2",
                     "call FeedDocument -> 0", "call DBPrintNextDocument -> 0", "put StringQuantity=2",
                     "call FeedDocument -> 0", "call DBPrintNextDocument -> 0", "put StringQuantity=2",
                     "call FeedDocument -> 0", "call DBPrintNextDocument -> -41", "call ClearResult -> 0",
                     "call FinishDocument -> 0"}));
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
}

TEST_F(DBSessionTest, SumsListReceiptsOnlyAndCountEveryDocument)
{
    // Type 5 is not listed, but it was found, so the memo stays empty and the message about no
    // documents must not appear.
    Documents(Script(), "DBGetNextDocument", {5});
    Click("btn1");
    EXPECT_TRUE(Memo().isEmpty());
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());

    Documents(Script(), "DBGetNextDocument", {3, 5});
    Click("btn1");
    EXPECT_EQ(Memo(), QStringList({"СМЕНА 7/ФД 101", "05.03.2026 12:00:00  КАССОВЫЙ ЧЕК/ВОЗВРАТ ПРИХОДА",
                                   "ИТОГ =123,45", ""}));
    // One for each of the two walks, as both ran on to -41.
    EXPECT_EQ(Script().Calls("ClearResult"), 2);
}

TEST_F(DBSessionTest, StopEndsTheWalkAfterTheDocumentInProgress)
{
    Documents(Script(), "DBPrintNextDocument", {1, 1, 1, 1});
    int calls = 0;
    // Stop is clicked from inside the second document's feed, while the walk is under way. No
    // third document is requested, so -41 is never met and ClearResult is not called, yet the tape
    // is still finished.
    Script().OnCall("FeedDocument", [&](ScriptedDriver&) {
        EXPECT_TRUE(Control<QPushButton>("btnStopPrintKL")->isEnabled());
        if (++calls == 2)
            Click("btnStopPrintKL");
        return 0;
    });
    Click("btnDBPrintKL");
    EXPECT_EQ(Script().Calls("DBPrintNextDocument"), 2);
    EXPECT_EQ(Script().Calls("ClearResult"), 0);
    EXPECT_EQ(Script().Calls("FinishDocument"), 1);
    // A new walk starts with the flag cleared.
    Documents(Script(), "DBPrintNextDocument", {1});
    // Replaces the handler that clicks Stop, so this walk can run to its end.
    Script().OnCall("FeedDocument", [](ScriptedDriver&) { return 0; });
    Click("btnDBPrintKL");
    EXPECT_EQ(Script().Calls("ClearResult"), 1);
}

TEST_F(DBSessionTest, ABadShiftNumberCallsNothing)
{
    SetText("edtSessionNumber", "7a");
    Click("btnDBPrintKL");
    Click("btn1");
    EXPECT_EQ(Transcript(), Lines());
    // Each of the two clicks reports the bad number once, before anything is put to the driver.
    EXPECT_EQ(Errors().size(), 2);
    EXPECT_TRUE(Control<QPushButton>("btnStopPrintKL")->isEnabled());
}

TEST_F(DBSessionTest, AFailedQueryEndsTheAction)
{
    // A failed query stops before the walk: no document is requested, and the message about an
    // empty shift would be wrong here.
    Script().Results("DBQueryDocumentsInSession", {-30});
    Click("btnDBPrintKL");
    EXPECT_EQ(Walk(), Lines({"call DBQueryDocumentsInSession -> -30"}));
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
}

TEST(DBDocTypes, Names)
{
    // 0 and 5 lie just outside the named types 1 to 4 and give an empty name.
    const std::pair<int, const char*> cases[] = {
        {1, "ПРИХОД"}, {2, "РАСХОД"}, {3, "ВОЗВРАТ ПРИХОДА"}, {4, "ВОЗВРАТ РАСХОДА"}, {0, ""}, {5, ""}};
    for (const auto& [type, name] : cases)
        EXPECT_EQ(DBDocTypeToStr(type), QString::fromUtf8(name)) << type;
}

class DBTest : public RussianPageTest<TfmDB> {
protected:
    void Found()
    {
        // Set in the driver beforehand, so a plain successful call is enough for the page to find
        // them. The line break in the text becomes two memo lines.
        Script().Set("FiscalSignAsString", "1234567890").Set("Date", Day()).Set("Time", Noon);
        Script().Set("SessionNumber", 7).Set("Summ1", Currency::FromCount(1234500)).Set("StringForPrinting", "ЧЕК\nИТОГ");
    }
};

TEST_F(DBTest, FindShowsTheDocument)
{
    Found();
    SetText("edtDocumentNumber", "57");
    Click("btnFindDocument");
    EXPECT_EQ(Transcript(), Lines({"put DocumentNumber=57", "put DBFilePath=", "put SerialNumber=",
                                   "call DBFindDocument -> 0"}));
    EXPECT_EQ(Text("edtFiscalSign"), "1234567890");
    EXPECT_EQ(Text("edtDateTime"), "05.03.2026 12:00:00");
    EXPECT_EQ(Text("edtSessionNumber"), "7");
    EXPECT_EQ(Text("edtSumm"), "123,45");
    EXPECT_EQ(Memo("Memo"), QStringList({"ЧЕК", "ИТОГ"}));

    // The driver still holds the values of the document found before, so the empty fields come
    // from the page clearing them on failure.
    Script().Results("DBFindDocument", {-30});
    Click("btnFindDocument");
    EXPECT_EQ(Text("edtFiscalSign"), "");
    EXPECT_TRUE(Memo("Memo").isEmpty());
}

TEST_F(DBTest, FindAndPrintShowsSignAndDateOnly)
{
    Found();
    Click("btnPrintDocument");
    EXPECT_EQ(Text("edtFiscalSign"), "1234567890");
    EXPECT_EQ(Text("edtDateTime"), "05.03.2026 12:00:00");
    // The driver has a shift number and a sum ready here too; this action leaves their fields
    // empty all the same.
    EXPECT_EQ(Text("edtSessionNumber"), "");
    EXPECT_EQ(Text("edtSumm"), "");
}

TEST_F(DBTest, ABadDocumentNumberCallsNothing)
{
    SetText("edtDocumentNumber", "x");
    Click("btnFindDocument");
    EXPECT_EQ(Transcript(), Lines());
    EXPECT_EQ(Errors().size(), 1);
}

} // namespace
