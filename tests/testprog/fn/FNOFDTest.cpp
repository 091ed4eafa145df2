/*
 * Checks the text helpers for message states and OFD errors, then the TfmFNOFD page that uses such
 * texts in its memo. The fixture scripts the driver's answers, and each test clicks a button and
 * compares the memo lines, the driver transcript or the errors. The extended status also depends
 * on model parameters, table cells and the state of a system service, which come from Model, Cells
 * and FakeServices. These must be set before the click, as the page reads them during it.
 */
#include "testprog/fn/KMServerExchange.h"
#include "testprog/fn/fmuFNOFD.h"

#include "platform/rtl/DateTime.h"
#include "platform/win/ServiceManager.h"
#include "testprog/frame/untReport.h"
#include "tests/support/PageFixture.h"
#include "tests/testprog/fn/FNReportLines.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

TEST(FNOFDTexts, MessageStates)
{
    const std::pair<int, const char*> cases[] = {
        {0, "нет активного обмена"},
        {1, "начато чтение уведомления"},
        {2, "ожидание квитанции на уведомление"},
        {3, "неизвестное значение"},
        {-1, "неизвестное значение"},
    };
    for (const auto& [state, text] : cases)
        EXPECT_EQ(MessageStateToStr(state), text) << state;
}

TEST(FNOFDTexts, OFDErrors)
{
    struct Case {
        int Flag;
        int Code;
        const char* Text;
    };
    // The flag decides before the code does: with flag 0 code 5 still reads "0, Нет ошибок", while
    // with flag 1 even code 0 is an unknown error.
    const Case cases[] = {
        {0, 0, "0, Нет ошибок"},
        {0, 5, "0, Нет ошибок"},
        {1, 1, "1, Неверный фискальный признак"},
        {1, 2, "2, Неверный формат квитанции"},
        {1, 3, "3, Неверный номер ФД"},
        {1, 4, "4, Неверный номер ФН"},
        {1, 5, "5, Неверный CRC"},
        {1, 6, "6, Неверный ИНН ОФД"},
        {1, 9, "9, Неизвестный код ошибки"},
        {1, 0, "0, Неизвестный код ошибки"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OFDErrorToStr(c.Flag, c.Code), c.Text) << c.Flag << "/" << c.Code;
}

// Units of systemd as the test gives them.
class FakeServices : public win::IServiceSource {
public:
    QMap<QString, win::TUnitState> Units;
    // A missing unit gives nullopt, which is a different answer from a unit whose load state is
    // "not-found"; ServiceStates covers both.
    std::optional<win::TUnitState> Query(const QString& unit) override
    {
        if (!Units.contains(unit))
            return std::nullopt;
        return Units.value(unit);
    }
};

class FNOFDTest : public PageTest<TfmFNOFD> {
protected:
    void SetUp() override
    {
        PageTest<TfmFNOFD>::SetUp();
        // The service source is global to the process, so TearDown sets it back to null; otherwise
        // later tests would go on querying this fixture's units.
        win::SetServiceSource(FServices);
    }
    void TearDown() override
    {
        win::SetServiceSource(nullptr);
        PageTest<TfmFNOFD>::TearDown();
    }
    void ExchangeStatus(int status)
    {
        Script().OnCall("FNGetInfoExchangeStatus", [status](ScriptedDriver& d) {
            // Date carries the whole days and Time the fraction of a day, so 0.5 shows as 12:00:00
            // on 16.03.2026. The fixed values here are the ones StatusBlock expects; change both
            // together.
            d.Set("InfoExchangeStatus", status)
                .Set("MessageState", 1)
                .Set("MessageCount", 3)
                .Set("DocumentNumber", -5)
                .Set("Date", TDateTime(EncodeDateTime({2026, 3, 16}).Value))
                .Set("Time", TDateTime(0.5));
            return 0;
        });
    }
    // The model's parameters and tables: the cash core as given, tables 18
    // and 19 under their own numbers, the cells of Cells (others 0 or empty).
    void Model(bool cashCore)
    {
        Script().OnCall("ReadModelParamValue", [cashCore](ScriptedDriver& d) {
            const int number = d.Int("ModelParamNumber");
            // The cash core answer is put as a bool and the others as an int32_t, all into the
            // same property.
            if (number == 28)
                d.Set("ModelParamValue", cashCore);
            else
                d.Set("ModelParamValue", int32_t{number == 72 ? 18 : number == 73 ? 19 : 0});
            return 0;
        });
        Script().OnCall("ReadTable", [this](ScriptedDriver& d) {
            // A cell not in Cells yields an empty QString, hence integer 0 and an empty string.
            // Both value properties are set from the same text, so a cell such as "7777" can be
            // read either way, and a text that is no number reads as 0.
            const auto cell = Cells.value({d.Int("TableNumber"), d.Int("FieldNumber")});
            d.Set("ValueOfFieldInteger", int32_t{cell.toInt()}).Set("ValueOfFieldString", cell.toStdString());
            return 0;
        });
    }
    // Builds the memo lines that go with ExchangeStatus. The caller gives the hex text and six
    // flags, lowest bit first; a shorter vector would be read past its end. The document number
    // stays signed here, so -5 is shown as -5.
    QStringList StatusBlock(const QString& hex, const std::vector<bool>& bits) const
    {
        const char* const names[] = {"Транспортное соединение установлено", "Есть сообщение для передачи в ОФД",
                                     "Ожидание ответного сообщения от ОФД", "Есть команда от ОФД",
                                     "Изменились настройки соединения с ОФД", "Ожидание ответа на команду от ОФД"};
        QStringList lines = {Sep, L("Статус инф. обмена", hex), Sep};
        for (size_t i = 0; i < 6; ++i)
            lines << B(names[i], bits[i]);
        lines << Sep << B("Состояние чтения сообщения", true) << L("Количество сообщений для ОФД", "3")
              << L("Номер документа для ОФД первого в очереди", "-5")
              << L("Дата и время документа для ОФД первого в очереди", "16.03.2026 12:00:00");
        return lines;
    }

    // Shared with the global service source, so a test can change Units after SetUp and the page
    // sees the change at its next query.
    std::shared_ptr<FakeServices> FServices = std::make_shared<FakeServices>();
    // Keyed by table number, then field number.
    QMap<std::pair<int, int>, QString> Cells;
};

TEST_F(FNOFDTest, StatusInHexWithItsBits)
{
    ExchangeStatus(0);
    Click("btnGetInfoExchangeStatus");
    EXPECT_EQ(Memo(), StatusBlock("0h", {false, false, false, false, false, false}));
    // 33 is 32 + 1, so bits 0 and 5 are set and the hex text is 21h. The second click must also
    // replace the first block, since the memo is compared whole.
    ExchangeStatus(33);
    Click("btnGetInfoExchangeStatus");
    EXPECT_EQ(Memo(), StatusBlock("21h", {true, false, false, false, false, true}));
    EXPECT_EQ(Transcript(), Lines({"call FNGetInfoExchangeStatus -> 0", "call FNGetInfoExchangeStatus -> 0"}));
}

TEST_F(FNOFDTest, AFailedQueryEndsQuietlyWithTheMemoEmpty)
{
    // Old text is put in first so that an empty memo afterwards proves the page cleared it, even
    // though the query failed.
    SetText("Memo", "old");
    Script().Results("FNGetInfoExchangeStatus", {2});
    Click("btnGetInfoExchangeStatus");
    EXPECT_EQ(Memo(), QStringList());
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
}

TEST_F(FNOFDTest, UnconfirmedCountAndTicket)
{
    Script().Set("DocumentCount", 4);
    Click("btnGetUnconfirmedDocCount");
    EXPECT_EQ(Memo(), QStringList({L("Кол-во неподтвержденных документов", "4")}));

    // The number is above the int32_t range and is stored as -1294967296; the page must show it
    // unsigned as 3000000000. A time of 0 leaves only the date in the line. In the sign's literal
    // the hex escape \x7F ends at the Cyrillic letter, which is not a hex digit.
    Script().OnCall("FNGetOFDTicketByDocNumber", [](ScriptedDriver& d) {
        d.Set("Date", TDateTime(EncodeDateTime({2026, 3, 2}).Value))
            .Set("Time", TDateTime(0))
            .Set("FiscalSignOFD", "\x01\x7FР«")
            .Set("DocumentNumber", static_cast<int32_t>(3000000000U));
        return 0;
    });
    SetText("edtDocumentNumber", "9");
    Click("btnGetOFDTicket");
    EXPECT_EQ(Transcript(), Lines({"call FNGetUnconfirmedDocCount -> 0", "put DocumentNumber=9",
                                   "call FNGetOFDTicketByDocNumber -> 0"}));
    // The sign's characters are ANSI bytes: "Р" is D0, "«" is AB.
    EXPECT_EQ(Memo(), QStringList({Sep, "Квитанция", Sep, L("Дата и время", "02.03.2026"),
                                   L("Фискальный признак ОФД", "01 7F D0 AB"), L("Номер ФД", "3000000000")}));
}

TEST_F(FNOFDTest, OperatorConfirmLeavesTheMemoAndTheResult)
{
    // Unlike the queries, this command must not clear the memo, and its result 8 must not turn
    // into an error message.
    SetText("Memo", "kept");
    SetText("edtDocumentNumber", "12");
    Script().Results("FNPrintOperatorConfirm", {8});
    Click("btnPrintOperatorConfirm");
    EXPECT_EQ(Transcript(), Lines({"put DocumentNumber=12", "call FNPrintOperatorConfirm -> 8"}));
    EXPECT_EQ(Memo(), QStringList({"kept"}));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNOFDTest, NotANumberIsRefusedBeforeAnyCall)
{
    // An empty edit is no number, so the click ends with one error before DocumentNumber is put.
    SetText("edtDocumentNumber", "");
    Click("btnGetOFDTicket");
    EXPECT_EQ(Transcript(), Lines());
    EXPECT_EQ(Errors().size(), 1);
}

TEST_F(FNOFDTest, NotificationLines)
{
    // The time 0.25 is a quarter of a day and shows as 06:00:00.
    Script().OnCall("FNGetKMServerExchangeStatus", [](ScriptedDriver& d) {
        d.Set("MessageState", 2)
            .Set("MessageCount", 5)
            .Set("MessageNumber", 12)
            .Set("Date", TDateTime(EncodeDateTime({2026, 3, 16}).Value))
            .Set("Time", TDateTime(0.25))
            .Set("FreeMemorySize", 3);
        return 0;
    });
    Click("btnGetKMServerExchangeStatus");
    EXPECT_EQ(Memo(), QStringList({"Состояние передачи уведомлений   : 2, ожидание квитанции на уведомление",
                                   "Количество уведомлений в очереди : 5", "Номер текущего уведомления       : 12",
                                   "Дата и время текущего уведомления: 16.03.2026 06:00:00",
                                   "Заполн. обл. хранения уведомлений  : 3%"}));

    // With both date and time zero the page shows the sentence that all notifications have a
    // receipt, not a zero date. State 7 is outside the known range and keeps its number before the
    // text for unknown values.
    Script().OnCall("FNGetKMServerExchangeStatus", [](ScriptedDriver& d) {
        d.Set("MessageState", 7).Set("MessageCount", 0).Set("MessageNumber", 0).Set("Date", TDateTime(0)).Set(
            "Time", TDateTime(0));
        d.Set("FreeMemorySize", 0);
        return 0;
    });
    Click("btnGetKMServerExchangeStatus");
    EXPECT_EQ(Memo()[0], "Состояние передачи уведомлений   : 7, неизвестное значение");
    EXPECT_EQ(Memo()[3], "Дата и время текущего уведомления: на все уведомления получена квитанция");
}

TEST_F(FNOFDTest, ExtendedStatusOnACashCoreIsTheStatusBlockAlone)
{
    ExchangeStatus(2);
    // With the cash core parameter true the extended query stops after the status block, so no
    // table may be read. Status 2 sets bit 1 alone.
    Model(true);
    Click("btnGetInfoExchangeStatusEx");
    EXPECT_EQ(Memo(), StatusBlock("2h", {false, true, false, false, false, false}));
    EXPECT_EQ(Script().Calls("ReadTable"), 0);
}

TEST_F(FNOFDTest, ExtendedStatusReadsTheLogTheSettingsAndTheService)
{
    ExchangeStatus(0);
    Model(false);
    // Addresses are put together from one cell per octet: fields 3 to 6 of table 16 give 10.0.0.7.
    // For Socks5 fields 21 and 22 are left out and read as 0, so 127 and 1 become 127.0.0.1. Of
    // the log texts only fields 8 and 12 are filled, and only those two appear as lines.
    Cells = {{{20, 6}, "1"},           {{20, 7}, "9"},
             {{20, 8}, "Соединение"},  {{20, 12}, "Ответ ОФД"},
             {{18, 12}, "7704358518"}, {{19, 1}, "ofd.example.ru"},
             {{19, 2}, "7777"},        {{16, 1}, "0"},
             {{16, 3}, "10"},          {{16, 4}, "0"},
             {{16, 5}, "0"},           {{16, 6}, "7"},
             {{16, 19}, "1"},          {{16, 20}, "127"},
             {{16, 23}, "1"},          {{16, 24}, "1080"}};
    FServices->Units["brennix.service"] = {"loaded", "active", "running"};
    Click("btnGetInfoExchangeStatusEx");
    QStringList expected = StatusBlock("0h", {false, false, false, false, false, false});
    expected << Sep << " Лог обмена с ОФД" << Sep << " Код ответа ОФД: 9, Неизвестный код ошибки" << " Соединение"
             << " Ответ ОФД" << Sep << " Параметры обмена с ОФД" << Sep << " ИНН ОФД    : 7704358518"
             << " Сервер ОФД : ofd.example.ru" << " Порт ОФД   : 7777" << "" << " IP KKT     : Динамический"
             << " IP ККТ     : 10.0.0.7" << "" << " Socks5 клиент: Включен" << " IP Socks5  : 127.0.0.1"
             << " Порт Socks5: 1080" << "" << " brennix    : Служба запущена";
    EXPECT_EQ(Memo(), expected);
    // The code before the flag, the log fields in order, the tables' own numbers.
    const Lines tables = Transcript({.Names = {"TableNumber", "FieldNumber"}});
    const Lines head(tables.begin(), tables.begin() + 6);
    EXPECT_EQ(head, Lines({"put TableNumber=20", "put FieldNumber=7", "put TableNumber=20", "put FieldNumber=6",
                           "put TableNumber=20", "put FieldNumber=8"}));
    // 26 reads in all, grouped by the part of the report they serve. Adding or dropping a field on
    // the page changes this sum.
    EXPECT_EQ(Script().Calls("ReadTable"), 2 + 10 + 3 + 5 + 6);
}

TEST_F(FNOFDTest, ServiceStates)
{
    ExchangeStatus(0);
    Model(false);
    const std::pair<std::optional<win::TUnitState>, const char*> cases[] = {
        {std::nullopt, " brennix    : Служба не установлена"},
        {win::TUnitState{"not-found", "inactive", ""}, " brennix    : Служба не установлена"},
        {win::TUnitState{"loaded", "inactive", ""}, " brennix    : Служба остановлена"},
        {win::TUnitState{"loaded", "active", "running"}, " brennix    : Служба запущена"},
    };
    // Units is emptied on each pass so that one case's unit can't answer for the next; the nullopt
    // case then leaves the unit absent altogether.
    for (const auto& [unit, line] : cases) {
        FServices->Units.clear();
        if (unit)
            FServices->Units["brennix.service"] = *unit;
        Click("btnGetInfoExchangeStatusEx");
        EXPECT_EQ(Memo().last(), line);
        // The last three lines are the port, a blank line and the service. The port is 0 because
        // this test fills no cells.
        EXPECT_EQ(Memo()[Memo().size() - 3], " Порт Socks5: 0");
    }
}

TEST_F(FNOFDTest, AFailingTableReadKeepsTheLinesSoFar)
{
    ExchangeStatus(0);
    Model(false);
    // Table 18 still succeeds but sets no value, so the line for the ИНН is written with nothing
    // after the colon. The first read of table 19 returns 93 and ends the report there, without an
    // error message.
    Script().OnCall("ReadTable", [](ScriptedDriver& d) { return d.Int("TableNumber") == 19 ? 93 : 0; });
    Click("btnGetInfoExchangeStatusEx");
    EXPECT_EQ(Memo().last(), " ИНН ОФД    : ");
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNOFDTest, PrintSendsTheMemoInFontFiveThenFinishes)
{
    // A width of 40 at 10 per character leaves four characters a line. "Первая" is cut into 4 + 2
    // and the 13 characters of "Вторая строка" into 4 + 4 + 4 + 1, which makes six print calls
    // before FinishDocument.
    Script().OnCall("GetFontMetrics", [](ScriptedDriver& d) {
        d.Set("PrintWidth", 40).Set("CharWidth", 10);
        return 0;
    });
    SetText("Memo", "Первая\nВторая строка");
    Click("btnPrint");
    // GetFontMetrics is not among the names, so its calls don't show up in the comparison.
    EXPECT_EQ(Transcript({.Names = {"FontType", "StringForPrinting", "PrintStringWithFont", "FinishDocument"}}),
              Lines({"put FontType=5", "put StringForPrinting=Перв", "put FontType=5",
                     "call PrintStringWithFont -> 0", "put StringForPrinting=ая", "put FontType=5",
                     "call PrintStringWithFont -> 0", "put StringForPrinting=Втор", "put FontType=5",
                     "call PrintStringWithFont -> 0", "put StringForPrinting=ая с", "put FontType=5",
                     "call PrintStringWithFont -> 0", "put StringForPrinting=трок", "put FontType=5",
                     "call PrintStringWithFont -> 0", "put StringForPrinting=а", "put FontType=5",
                     "call PrintStringWithFont -> 0", "call FinishDocument -> 0"}));
}

TEST_F(FNOFDTest, SaveWritesTheMemoInTheAnsiCodePage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ofd.txt");
    SetText("Memo", "Статус\nok");
    // The answer must be in place before the click, which asks for the file name.
    Dialogs().AnswerFile(path);
    Click("btnSave");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are Windows-1251, one for each letter, and each line ends in CR LF, the last one
    // too, although the memo has no break after it.
    EXPECT_EQ(file.readAll(), QByteArray("\xD1\xF2\xE0\xF2\xF3\xF1\r\nok\r\n"));
    EXPECT_EQ(Dialogs().LastFileOptions.DefaultExt, "txt");
    EXPECT_TRUE(Dialogs().LastFileOptions.OverwritePrompt);
    // Saving is local: it makes no driver call and sends no start or stop notice.
    EXPECT_EQ(Transcript(), Lines());
    EXPECT_TRUE(Notices().isEmpty());
}

} // namespace
