// The reports page on the scripted driver: the report buttons leave their
// result to the status panel; opening the shift shows the key-update state
// on the models that report it; the calculation-state report lists four
// lines.

#include "testprog/receipts/fmuReports.h"

#include "tests/support/PageFixture.h"


namespace {

// The script decides what the driver answers; the tests look at the order of the calls and at what
// the memo holds afterwards.
class ReportsTest : public PageTest<TfmReports> {
protected:
    // Leaves out the property puts, so the expected lists name only method calls.
    Lines Calls() const { return Transcript({.Puts = false, .Names = {}}); }
    // Answers with id only when parameter 32 is asked for, and with 0 for any other, so a page
    // asking for the wrong parameter would not see the model.
    void Model(int id)
    {
        Script().OnCall("ReadModelParamValue", [id](ScriptedDriver& d) {
            d.Set("ModelParamValue", d.Int("ModelParamNumber") == 32 ? int32_t{id} : int32_t{0});
            return 0;
        });
    }
    // Something a previous action left in the memo.
    void Leftover() { Page().memResult->setPlainText("old"); }
};

// The default title width is 24: "Номер ФД" has 8 characters and gets 16 spaces, while a longer
// title is kept whole and pushes the colon right. With width 4, "ФД" gets two spaces; counted in
// UTF-8 bytes it would get none. The leading space goes before the whole text, so a second line
// inside it has none.
TEST_F(ReportsTest, LinesPadTheTitleByCharactersAndNeverCutIt)
{
    Page().AddLine("Номер ФД", "17");
    Page().AddLine("Кол-во неподтвержденных документов", "2");
    Page().AddLineWidth(4, "ФД", "1");
    Page().AddMemoLine("первая\r\nвторая");
    EXPECT_EQ(Memo(), QStringList({" Номер ФД                : 17", " Кол-во неподтвержденных документов: 2",
                                   " ФД  : 1", " первая", "вторая"}));
}

TEST_F(ReportsTest, ReportButtonsLeaveTheResultToTheStatusPanel)
{
    const std::pair<const char*, const char*> buttons[] = {
        {"btnPrintDepartmentReport", "PrintDepartmentReport"},
        {"btnPrintReportWithCleaning", "PrintReportWithCleaning"},
        {"btnPrintTaxReport", "PrintTaxReport"},
        {"btnPrintOperationReg", "PrintOperationReg"},
        {"btnPrintReportWithoutCleaning", "PrintReportWithoutCleaning"},
        {"btnPrintZReportInBuffer", "PrintZReportInBuffer"},
        {"btnPrintZReportFromBuffer", "PrintZReportFromBuffer"},
        {"btnPrintCashierReport", "PrintCashierReport"},
        {"btnPrintHourlyReport", "PrintHourlyReport"},
        {"btnPrintWareReport", "PrintWareReport"},
    };
    for (auto [button, method] : buttons) {
        Recorder().Clear();
        Leftover();
        // A failing code is used, as it must neither raise an error nor put text in the memo.
        Script().Results(method, {80});
        Click(button);
        EXPECT_EQ(Calls(), Lines({std::string("call ") + method + " -> 80"})) << button;
        EXPECT_TRUE(Memo().isEmpty()) << button;
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(ReportsTest, OpenShiftOnAnotherModelLeavesTheMemoEmpty)
{
    Model(16);
    Leftover();
    Click("btnOpenSession");
    // The model is asked for only after the session has opened; any model without the key state
    // ends the action there, with no status request.
    EXPECT_EQ(Calls(), Lines({"call OpenSession -> 0", "call ReadModelParamValue -> 0"}));
    EXPECT_TRUE(Memo().isEmpty());
}

TEST_F(ReportsTest, OpenShiftShowsTheKeyUpdateStateOnModel254)
{
    Model(254);
    // With result code 0, status 13 is shown as three keys updated without errors, and a further
    // line about the verification keys.
    Script().Set("UpdateKeysResultCode", 0).Set("UpdateKeysStatus", 13);
    Click("btnOpenSession");
    EXPECT_EQ(Calls(), Lines({"call OpenSession -> 0", "call ReadModelParamValue -> 0", "call GetShortECRStatus -> 0"}));
    EXPECT_EQ(Memo(), QStringList({" Состояние обновления ключей:", " ОБНОВЛЕНО КЛЮЧЕЙ: 3, ОШИБОК НЕТ",
                                   "Обновление ключей проверки не выполнено."}));
}

TEST_F(ReportsTest, FailedStepsEndTheShiftOpeningQuietly)
{
    // The transcript prints codes in decimal, so 0x3C appears as 60. The failed opening ends the
    // action before the model is read.
    Script().Results("OpenSession", {0x3C});
    Leftover();
    Click("btnOpenSession");
    EXPECT_EQ(Calls(), Lines({"call OpenSession -> 60"}));

    // The one scripted failure of OpenSession is spent, so the second click gets as far as the
    // status request, which then fails in its turn.
    Model(254);
    Script().Results("GetShortECRStatus", {2});
    Recorder().Clear();
    Click("btnOpenSession");
    EXPECT_EQ(Calls(), Lines({"call OpenSession -> 0", "call ReadModelParamValue -> 0", "call GetShortECRStatus -> 2"}));
    EXPECT_TRUE(Memo().isEmpty());
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(ReportsTest, CalculationStateReportListsFourLines)
{
    Script()
        .Set("DocumentNumber", 1210)
        .Set("FiscalSign", static_cast<int32_t>(3000000000u))   // above 2^31
        .Set("DocumentCount", 2)
        .Set("Date", EncodeDateTime({2026, 12, 20}))
        .Set("Time", TDateTime(0.5));
    Click("btnFNBuildCalculationStateReport");
    EXPECT_EQ(Memo(), QStringList({" Номер ФД                : 1210", " Фискальный признак      : 3000000000",
                                   " Кол-во неподтвержденных документов: 2",
                                   " Дата первого неподтвержденного документа: 20.12.2026 12:00:00"}));
}

// The memo is cleared even when the report fails, so the lines of an older report cannot pass for
// the new result.
TEST_F(ReportsTest, FailedCalculationStateReportLeavesTheMemoCleared)
{
    Leftover();
    Script().Results("FNBuildCalculationStateReport", {2});
    Click("btnFNBuildCalculationStateReport");
    EXPECT_EQ(Calls(), Lines({"call FNBuildCalculationStateReport -> 2"}));
    EXPECT_TRUE(Memo().isEmpty());
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace
