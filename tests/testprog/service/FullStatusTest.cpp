/*
 * Runs the full status report against scripted driver handlers and checks the memo it builds. The
 * report goes through status, short status, printer parameters, tables, cash registers and
 * operation registers in turn, and each part may end it early or let it go on. Handlers can also
 * act in the middle of a run, by pressing Interrupt, closing the window or freeing the driver. The
 * last group saves the memo to a temporary folder and compares the bytes.
 */
#include "testprog/service/fmuFullStatus.h"
#include "platform/rtl/RtlQt.h"
#include "testprog/frame/untReport.h"
#include "tests/testprog/service/RussianPageTest.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>

#include <functional>
#include <map>

namespace {

const QString Sep = SeparatorLine(52);

QString YN(const QString& label, bool value)
{
    // Uses the page's own NamedLine, so these tests check which lines appear and with what value,
    // not how they are padded.
    return NamedLine(33, label, value ? "[да]" : "[нет]");
}

// Lines compared as one text, so a difference reads as text.
std::string Joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

QString Op(int number, const QString& name, const QString& value)
{
    // The number is right-aligned to three places and the name padded to 44. Name and value go
    // into one arg call, so a percent sign in the name is not taken for a placeholder.
    return QStringLiteral(" %1.%2 : %3").arg(number, 3).arg(name.leftJustified(44), value);
}

class FullStatusTest : public RussianPageTest<TfmFullStatus> {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the default handlers are installed. A test that
        // calls Register or Tables again replaces these defaults.
        RussianPageTest::SetUp();
        Register(true);
        Tables(1, 2, 3);
    }

    // The register works with an FN or not, with a cash core or not.
    void Register(bool fn, bool cashCore = false)
    {
        // Parameter 71 tells of the FN and 28 of the cash core; other numbers succeed with false.
        // The map is captured by value because the handler runs long after this method has
        // returned.
        const std::map<int, bool> params{{71, fn}, {28, cashCore}};
        Script().OnCall("ReadModelParamValue", [params](ScriptedDriver& d) {
            auto it = params.find(d.Int("ModelParamNumber"));
            d.Set("ModelParamValue", it != params.end() && it->second);
            return 0;
        });
    }
    // Tables 1 to count of rows x fields each; the next one answers 93.
    void Tables(int count, int rows, int fields)
    {
        Script().OnCall("GetTableStruct", [=](ScriptedDriver& d) {
            const int table = d.Int("TableNumber");
            // 93 is how the driver says that there are no more tables. It ends the table section
            // normally and is not an error for the report.
            if (table > count)
                return 93;
            d.Set("TableName", "Таблица " + std::to_string(table));
            // The sizes come back in the same properties that later address a single cell, so the
            // page has to keep its own copy before it starts the walk.
            d.Set("RowNumber", rows).Set("FieldNumber", fields);
            return 0;
        });
        Script().OnCall("GetFieldStruct", [this](ScriptedDriver& d) {
            d.Set("FieldName", "Поле " + std::to_string(d.Int("FieldNumber")));
            // Counted before the hook runs, so OnField sees the number of the current call,
            // starting at 1. The hook is looked up at call time and may be set after Tables.
            ++FieldCalls;
            if (OnField)
                OnField(d);
            return 0;
        });
        Script().OnCall("ReadTable", [](ScriptedDriver& d) {
            // The value spells out table/row/field, so a read from the wrong cell is visible in
            // the report line.
            d.Set("ValueOfFieldString",
                  std::to_string(d.Int("TableNumber")) + "/" + std::to_string(d.Int("RowNumber")) + "/"
                      + std::to_string(d.Int("FieldNumber")));
            return 0;
        });
    }
    // Compares whole lines, unlike CountStarting, which looks at the beginning only.
    qsizetype Count(const QString& line) const { return Memo().count(line); }
    qsizetype CountStarting(const QString& head) const
    {
        qsizetype n = 0;
        for (const QString& line : Memo())
            n += line.startsWith(head) ? 1 : 0;
        return n;
    }
    bool OnlyInterruptEnabled() const
    {
        // The state while a report runs. At rest all three buttons are enabled, Interrupt
        // included, which is what AllEnabled checks after each run.
        return !Control("btnFullEcrStatus")->isEnabled() && !Control("btnSaveToFile")->isEnabled()
               && Control("btnInterrupt")->isEnabled();
    }
    bool AllEnabled() const
    {
        return Control("btnFullEcrStatus")->isEnabled() && Control("btnSaveToFile")->isEnabled()
               && Control("btnInterrupt")->isEnabled();
    }

    int FieldCalls = 0;
    std::function<void(ScriptedDriver&)> OnField;
};

TEST_F(FullStatusTest, TablesUntil93GiveTheWholeReport)
{
    Tables(24, 2, 3);
    Script().OnCall("GetOperationReg", [](ScriptedDriver& d) {
        d.Set("NameOperationReg", "Операций " + std::to_string(d.Int("RegisterNumber")));
        d.Set("ContentsOfOperationRegister", d.Int("RegisterNumber") * 2);
        return 0;
    });
    Click("btnFullEcrStatus");

    const QStringList memo = Memo();
    ASSERT_GE(memo.size(), 5);
    EXPECT_EQ(memo.mid(0, 4), QStringList({"", Sep, " Полное состояние", Sep}));
    for (const char* head : {" Запрос состояния:", " Краткий запрос состояния:", " Параметры принтера:",
                                " ТАБЛИЦЫ:", " ДЕНЕЖНЫЕ РЕГИСТРЫ:", " ОПЕРАЦИОННЫЕ РЕГИСТРЫ:"})
        EXPECT_EQ(Count(head), 1) << head;
    EXPECT_EQ(Count(" ТАБЛИЦА 24. Таблица 24. Рядов:2 Полей:3"), 1);
    EXPECT_EQ(Count(" 02.03. Поле 3:24/2/3"), 1);
    EXPECT_EQ(CountStarting(" ТАБЛИЦА "), 24);
    const qsizetype cash = memo.indexOf(" ДЕНЕЖНЫЕ РЕГИСТРЫ:");
    ASSERT_GT(cash, 0);
    ASSERT_GT(memo.size(), cash + 258);
    // The section holds 256 registers: the separator at +1, register 0 at +2, register 255 at +257
    // and an empty line at +258. Its separator is 54 wide, not 52.
    EXPECT_EQ(memo[cash + 1], SeparatorLine(54));
    EXPECT_EQ(memo[cash + 2], Op(0, "", "0"));
    EXPECT_EQ(memo[cash + 257], Op(255, "", "0"));
    EXPECT_EQ(memo[cash + 258], "");
    EXPECT_EQ(Count(Op(255, "Операций 255", "510")), 1);
    EXPECT_EQ(memo.last(), Sep);
    EXPECT_EQ(memo[memo.size() - 2], Op(255, "Операций 255", "510"));
    // Two calls for each of the 24 tables, plus the one that answers 93: 49 in all.
    EXPECT_EQ(Script().Calls("GetTableStruct"), 2 * 24 + 1);
    EXPECT_EQ(Script().Calls("GetOperationReg"), 256);
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_TRUE(AllEnabled());
    // The cursor is put back to the start, so the user sees the top of the report and not its end.
    EXPECT_EQ(Control<QPlainTextEdit>("Memo")->textCursor().position(), 0);
}

TEST_F(FullStatusTest, StatusSectionsOfAnFNRegister)
{
    Script()
        .Set("ECRMode", 4)
        .Set("ECRModeDescription", "Смена закрыта")
        .Set("ECRSoftVersion", "C.2")
        .Set("ECRSoftDate", EncodeDateTime({2026, 3, 16}))
        .Set("ECRAdvancedMode", 2)
        .Set("ECRAdvancedModeDescription", "Нет бумаги")
        .Set("PortNumber", 2)
        .Set("SessionNumber", 41)
        .Set("Time", EncodeDateTime({1899, 12, 30, 9, 5, 4}))
        .Set("ECRFlags", 2)
        .Set("BatteryVoltage", 3.05)
        .Set("UCodePage", 1251);
    Click("btnFullEcrStatus");
    const QStringList memo = Memo();
    const auto V = [](const QString& label, const QString& value) { return NamedLine(24, label, value); };
    const QStringList full = {"", Sep, " Запрос состояния:", Sep, " Режим: ", " 4, Смена закрыта", Sep,
                              V("Версия ПО", "C.2"), V("Сборка ПО", "0"), V("Дата ПО", "16.03.2026"), Sep,
                              V("Подрежим", "2, Нет бумаги"), V("Статус режима", "0"), V("Номер ККМ в зале", "0"),
                              V("Номер документа", "0"), V("Интерфейс подключения", "2"),
                              V("Последняя закрытая смена", "41"), V("Дата", "30.12.1899"), V("Время", "09:05:04"),
                              V("ИНН", "не задан"), Sep, V("Флаги", "0002h, 2"), Sep,
                              YN("Увеличенная точность количества", false)};
    // The comparison starts at index 4, after the four title lines. The list ends with the first
    // flag line, and the next check uses that line as its base.
    EXPECT_EQ(Joined(memo.mid(4, full.size())), Joined(full));
    // Fourteen flag lines without the EKLZ ones, then empty FM blocks.
    const qsizetype flags = 4 + full.size() - 1;
    EXPECT_EQ(Joined(memo.mid(flags + 14, 4)), Joined({Sep, Sep, Sep, ""}));
    const qsizetype shortStatus = memo.indexOf(" Краткий запрос состояния:");
    ASSERT_GT(shortStatus, 0);
    // Skips the section heading and the separator below it. The voltage prints with a comma, as
    // Russian number formatting requires.
    EXPECT_EQ(Joined(memo.mid(shortStatus + 2, 8)),
              Joined({" Режим: ", " 4, Смена закрыта", Sep, V("Подрежим", "2, Нет бумаги"),
                           V("Статус режима", "0"), V("Количество операций в чеке", "0"),
                           V("Напряжение батареи, В", "3,05"), V("Напряжение источника, В", "0")}));
    EXPECT_EQ(Count(" Кодовая страница    : 1251"), 1);
}

TEST_F(FullStatusTest, FailingCashRegisterEndsWithItsCodeAndText)
{
    // Register 10 fails with 0x33, which the closing line shows in decimal as 51 together with the
    // driver's description.
    Script().OnCall("GetCashReg", [](ScriptedDriver& d) { return d.Int("RegisterNumber") == 10 ? 0x33 : 0; });
    Click("btnFullEcrStatus");

    const QString text = QString::fromStdString(Script().Str("ResultCodeDescription"));
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(Memo().last(), QStringLiteral("<Прервано в результате ошибки: 51 %1>").arg(text));
    // Unnamed cash and operation registers print alike, so a single match also shows that the
    // operation section was not written.
    EXPECT_EQ(Count(Op(9, "", "0")), 1);
    EXPECT_EQ(Count(" ОПЕРАЦИОННЫЕ РЕГИСТРЫ:"), 0);
    EXPECT_EQ(Script().Calls("GetOperationReg"), 0);
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_TRUE(AllEnabled());
}

TEST_F(FullStatusTest, InterruptDuringTheTablesStopsAtTheNextField)
{
    Tables(3, 2, 3);
    bool onlyInterrupt = false;
    QStringList shown;
    OnField = [&](ScriptedDriver&) {
        // With three fields per row, the fourth call is row 2, field 1 of table 1. The click
        // happens inside the driver call: that field is still written, and the report stops before
        // the fifth.
        if (FieldCalls != 4)
            return;
        onlyInterrupt = OnlyInterruptEnabled();
        shown = Memo();
        Click("btnInterrupt");
    };
    Click("btnFullEcrStatus");

    EXPECT_TRUE(onlyInterrupt);
    // The lines were on screen while the report ran.
    EXPECT_TRUE(shown.contains(" ТАБЛИЦА 1. Таблица 1. Рядов:2 Полей:3"));
    EXPECT_EQ(Memo().last(), "<Прервано пользователем>");
    EXPECT_EQ(Memo()[Memo().size() - 2], " 02.01. Поле 1:1/2/1");
    EXPECT_EQ(FieldCalls, 4);
    EXPECT_EQ(Script().Calls("GetCashReg"), 0);
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_TRUE(AllEnabled());
    // The interrupted report still sends its closing notice, so each start has its stop.
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
}

TEST_F(FullStatusTest, ClosingTheWindowOrFreeingTheDriverDuringTheReport)
{
    // The two events end differently. Closing the window counts as an interrupt right after
    // register 5, while freeing the driver from inside its own call lets the report run to the
    // end.
    for (bool close : {true, false}) {
        Script().OnCall("GetCashReg", [this, close](ScriptedDriver& d) {
            if (d.Int("RegisterNumber") == 5) {
                if (close)
                    PageWidget()->close();
                else
                    FreeDriver();
            }
            return 0;
        });
        Click("btnFullEcrStatus");
        if (close)
            EXPECT_EQ(Memo().last(), "<Прервано пользователем>");
        else
            EXPECT_EQ(Memo().last(), Sep);
        // The call counter is not reset between passes: registers 0 to 5 give 6, and the full
        // second pass adds 256.
        EXPECT_EQ(Script().Calls("GetCashReg"), close ? 6 : 256 + 6) << close;
        EXPECT_TRUE(Errors().isEmpty());
        EXPECT_TRUE(AllEnabled());
        // The first pass has closed the window, so it is shown again for the next one.
        PageWidget()->show();
    }
}

TEST_F(FullStatusTest, PastTheLastOperationRegisterEndsTheSection)
{
    // The code 51 that aborts the report in the cash section means here that the registers have
    // run out. Registers 0 to 199 are printed, the call for 200 is the 201st, and the report
    // closes as usual.
    Script().OnCall("GetOperationReg", [](ScriptedDriver& d) { return d.Int("RegisterNumber") == 200 ? 51 : 0; });
    Click("btnFullEcrStatus");

    const QStringList memo = Memo();
    EXPECT_EQ(memo.last(), Sep);
    EXPECT_EQ(memo[memo.size() - 2], Op(199, "", "0"));
    EXPECT_EQ(Script().Calls("GetOperationReg"), 201);
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FullStatusTest, AFailedCallEndsTheReportSilently)
{
    Script().Results("GetECRStatus", {2});
    Click("btnFullEcrStatus");
    // The report keeps its title and adds a plain abort line. No code is given, no error window
    // appears, and the following sections are not queried.
    EXPECT_EQ(Memo(), QStringList({"", Sep, " Полное состояние", Sep, "Operation aborted"}));
    EXPECT_EQ(Script().Calls("GetShortECRStatus"), 0);
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_TRUE(AllEnabled());
}

TEST_F(FullStatusTest, RowsAndFieldsAreCountedBeforeTheWalk)
{
    Tables(1, 3, 4);
    // A driver that moves the bounds while the table is walked.
    OnField = [](ScriptedDriver& d) { d.Set("RowNumber", 1).Set("FieldNumber", 1); };
    Click("btnFullEcrStatus");
    // The hook sets both bounds to 1 at the first field. Had the page read them again, the walk
    // would have ended early; with saved bounds it visits all 3 x 4 = 12 cells.
    EXPECT_EQ(FieldCalls, 12);
    EXPECT_EQ(CountStarting(" 03.04. Поле 4:"), 1);
    EXPECT_EQ(Count(" ОПЕРАЦИОННЫЕ РЕГИСТРЫ:"), 1);
}

TEST_F(FullStatusTest, FiscalMemoryLinesWithoutFN)
{
    struct Case {
        bool FN;
        bool BatteryLow;
        qsizetype FMLines;
        bool EKLZLines;
    };
    // The fiscal memory lines depend on the missing FN and not on the battery: the first two cases
    // differ in the battery alone and show the same lines. With an FN the counts are 0.
    for (const Case& c : {Case{false, true, 1, true}, Case{false, false, 1, true}, Case{true, true, 0, false}}) {
        Register(c.FN, true);
        Script().Set("IsBatteryLow", c.BatteryLow).Set("FMFlagsEx", 10).Set("EKLZResultCode", 0xA1);
        Click("btnFullEcrStatus");
        // The line states the opposite of the property: IsBatteryLow true prints "[нет]" for a
        // charged battery.
        EXPECT_EQ(Count(YN("Батарея ФП заряжена более 80 %", !c.BatteryLow)), c.FMLines) << c.FN;
        EXPECT_EQ(Count(NamedLine(24, "Доп. Флаги ФП", "0Ah, 10")), c.FMLines) << c.FN;
        EXPECT_EQ(Count(NamedLine(24, "Ошибка ЭКЛЗ", "161")), c.EKLZLines ? 1 : 0) << c.FN;
        EXPECT_EQ(Count(YN("ЭКЛЗ есть", false)), c.EKLZLines ? 2 : 0) << c.FN;   // both status sections
        EXPECT_EQ(Count(YN("Режим АСПД", false)), 1) << c.FN;
    }
}

class FullStatusSaveTest : public FullStatusTest {
protected:
    QByteArray Saved(const QString& memo, const QString& name = "report.txt")
    {
        // The memo text and the dialog answer are set before the click, and the file is read back
        // afterwards. "(none)" stands for a file that could not be opened, to tell it from one
        // that is empty.
        const QString path = dir.filePath(name);
        SetText("Memo", memo);
        Dialogs().AnswerFile(path);
        Click("btnSaveToFile");
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    QTemporaryDir dir;
};

TEST_F(FullStatusSaveTest, WritesTheLinesInCP1251WithCRLF)
{
    // The final line break in the memo leaves an empty third line, and that too is written with
    // its CRLF, hence the double ending.
    EXPECT_EQ(Saved(" Полное состояние\n Режим: \n"),
              rtl::QStringToAnsi(" Полное состояние") + "\r\n" + rtl::QStringToAnsi(" Режим: ") + "\r\n\r\n");
    EXPECT_EQ(Dialogs().LastFileOptions.Filter, "Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*");
    EXPECT_TRUE(Dialogs().LastFileOptions.OverwritePrompt);
    // An empty memo gives a file of zero bytes, not a lone CRLF.
    EXPECT_EQ(Saved(""), QByteArray());   // over the last one
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FullStatusSaveTest, AFailedWriteIsShownOnceAndKeepsTheOldFile)
{
    // The longest name a folder holds: there is no room beside it for the
    // temporary file of the new contents.
    const QString name = QString(255 - 4, QLatin1Char('r')) + ".txt";
    {
        // The inner scope closes the file, so the old contents are on disk before the page tries
        // to replace them.
        QFile old(dir.filePath(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(rtl::QStringToAnsi("старый") + "\r\n");
    }
    // The new contents go to a temporary file first, so a failure there leaves the old bytes
    // untouched.
    EXPECT_EQ(Saved("новый", name), rtl::QStringToAnsi("старый") + "\r\n");
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors().first().startsWith("Не удалось записать файл")) << Errors().first().toStdString();
}

TEST_F(FullStatusSaveTest, CancelledDialogWritesNothing)
{
    Dialogs().CancelFile();
    Click("btnSaveToFile");
    // The folder was empty at the start, so this also rules out a leftover temporary file.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace
