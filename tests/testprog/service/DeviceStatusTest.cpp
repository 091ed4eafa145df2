/*
 * Checks the text reports of the device status page against a driver whose answers are scripted. A
 * page test sets properties and result codes through Script(), clicks a button by its object name,
 * and then compares the memo with the expected lines; Errors(), Notices() and Transcript() show
 * what else the click caused. The answers have to be in place before the click, because the report
 * is complete when the click returns. The padding, key update and port texts come from free
 * functions, which are also tested without a page.
 */
#include "testprog/service/fmuDeviceStatus.h"
#include "testprog/frame/untReport.h"
#include "tests/testprog/service/RussianPageTest.h"

#include <QLocale>
#include <QPushButton>

#include <map>

namespace {

// Builds an expected value line with the label padded to 26 characters. The padding comes from
// NamedLine itself, so a wrong width there would pass unnoticed here; the ReportLines test pins it
// with literal text.
QString V(const QString& label, const QString& value)
{
    return NamedLine(26, label, value);
}

// Flag lines use a wider label column, 33 instead of 26, so V and YN are not interchangeable even
// for the same label.
QString YN(const QString& label, bool value)
{
    return NamedLine(33, label, value ? "[да]" : "[нет]");
}

const QString Sep = " ----------------------------------------";

class DeviceStatusTest : public RussianPageTest<TfmDeviceStatus> {
protected:
    // The register's model parameters by number, read one at a time.
    void Params(std::map<int, com::OleVariant> values)
    {
        // The handler keeps its own copy of the map, because it runs at a later click, when the
        // argument of Params is gone. A number that is not in the map answers false with result 0,
        // so a parameter a test does not name reads as a successful "no", not as a failed read.
        Script().OnCall("ReadModelParamValue", [values](ScriptedDriver& d) {
            auto it = values.find(d.Int("ModelParamNumber"));
            d.Set("ModelParamValue", it != values.end() ? it->second : com::OleVariant(false));
            return 0;
        });
    }
    // Describes the register under test by five model parameters. The defaults give a model 16
    // without the optional features, so a test names just what it changes.
    void Register(bool fn, bool cashCore = false, bool skno = false, int model = 16, bool lastPrint = false)
    {
        // The cast fixes the variant's type as a 32-bit integer, next to the booleans stored for
        // the other four parameters.
        Params({{71, fn}, {28, cashCore}, {57, skno}, {32, int32_t{model}}, {50, lastPrint}});
    }

    // The lines after the header (empty line, separator, title, separator).
    QStringList Body() const { return Memo().mid(4); }
};

TEST(ReportLines, PadsByCharactersNotBytes)
{
    // The label has 8 letters but 16 bytes in UTF-8. Padding to 26 adds 18 spaces when characters
    // are counted; counting bytes would add just 10 and break the column.
    EXPECT_EQ(NamedLine(26, "Подрежим", "2, Бумага есть"), " Подрежим                  : 2, Бумага есть");
    EXPECT_EQ(NamedLine(4, "Дата и время", "x"), " Дата и время: x");   // not cut
    EXPECT_EQ(SeparatorLine(), Sep);
}

TEST_F(DeviceStatusTest, LongStatusOfAnFNRegister)
{
    // FMSoftVersion is filled in below although no expected line shows it: on an FN register the
    // fiscal memory block has to stay out even when the driver holds a value for it.
    Register(true);
    Script()
        .Set("ECRMode", 4)
        .Set("ECRModeDescription", "")
        .Set("ECRSoftVersion", "C.2")
        .Set("ECRBuild", 1410)
        .Set("ECRSoftDate", EncodeDateTime({2026, 3, 16}))
        .Set("ECRAdvancedMode", 2)
        .Set("ECRAdvancedModeDescription", "Нет бумаги, печать прервана")
        .Set("LogicalNumber", 1)
        .Set("OpenDocumentNumber", 1207)
        .Set("PortNumber", 2)
        .Set("SessionNumber", 41)
        .Set("Date", EncodeDateTime({2026, 12, 21}))
        .Set("Time", EncodeDateTime({1899, 12, 30, 9, 5, 4}))
        .Set("INN", "7712345671")
        .Set("ECRFlags", 2)
        .Set("ReceiptRibbonIsPresent", true)
        .Set("FMSoftVersion", "F.1");
    Click("btnEcrStatus");

    // The whole memo is compared, so an extra, missing or moved line fails the test. Properties
    // that are not scripted show as defaults: the mode status reads 0 and the serial number reads
    // "не введен". An empty mode description still leaves the comma and space after the number.
    const QStringList expected = {
        "",
        Sep,
        " Запрос состояния:",
        Sep,
        " Режим: ",
        "  4, ",
        Sep,
        V("Версия ПО", "C.2"),
        V("Сборка ПО", "1410"),
        V("Дата ПО", "16.03.2026"),
        Sep,
        V("Подрежим", "2, Нет бумаги, печать прервана"),
        V("Статус режима", "0"),
        V("Номер ККМ в зале", "1"),
        V("Номер документа", "1207"),
        V("Интерфейс подключения", "2, TCP сокет (RNDIS, Ethernet, WI-FI, ppp)"),
        V("Последняя закрытая смена", "41"),
        V("Дата", "21.12.2026"),
        V("Время", "09:05:04"),
        V("Заводской номер", "не введен"),
        V("ИНН", "7712345671"),
        Sep,
        V("Флаги кассовой техники", "0002h, 2"),
        Sep,
        YN("Увеличенная точность количества", false),
        YN("Бумага на выходе из накопителя", false),
        YN("Бумага на входе в накопитель", false),
        YN("Денежный ящик открыт", false),
        YN("Крышка корпуса поднята", false),
        YN("Рычаг термоголовки чека опущен", false),
        YN("Рычаг термоголовки журнала опущен", false),
        YN("Оптический датчик чека", false),
        YN("Оптический датчик журнала", false),
        YN("2 знака после запятой в цене", false),
        YN("Нижний датчик ПД", false),
        YN("Верхний датчик ПД", false),
        YN("Рулон чековой ленты", true),
        YN("Рулон контрольной ленты", false),
        Sep,
    };
    EXPECT_EQ(Memo(), expected);
    EXPECT_TRUE(Errors().isEmpty());
    // The cursor has to end at the start, so that a long report is shown from its first line and
    // not from its last.
    EXPECT_EQ(Control<QPlainTextEdit>("Memo")->textCursor().position(), 0);
}

TEST_F(DeviceStatusTest, LongStatusWithoutFNCashCoreAndSKNO)
{
    // No FN, but with the cash core and SKNO parameters on, which brings in both the fiscal memory
    // lines and the SKNO block.
    Register(false, true, true);
    Script()
        .Set("FMSoftVersion", "F.1")
        .Set("FMBuild", 212)
        .Set("FMFlags", 10)
        .Set("RegistrationNumber", 1)
        .Set("FreeRegistration", 15)
        .Set("FreeRecordInFM", 2100)
        .Set("EKLZIsPresent", true)
        .Set("LastFMRecordType", 0)
        .Set("SKNOStatus", 0x0841);
    Click("btnEcrStatus");
    const QStringList memo = Memo();

    // These lines are looked up one by one, so their order is not checked. The fiscal memory flags
    // print as two hex digits, 10 as "0Ah, 10", while the register flags use four.
    for (const QString& line : {V("Версия ПО ФП", "F.1"), V("Сборка ПО ФП", "212"), V("Количество фискализаций", "1"),
                                V("Осталось фискализаций", "15"), V("Свободных записей в ФП", "2100"),
                                YN("ЭКЛЗ почти заполнена", false), YN("ЭКЛЗ есть", true),
                                V("Флаги ФП", "0Ah, 10"), YN("Батарея ФП заряжена более 80 %", true),
                                YN("Режим АСПД", false), YN("Повреждены 3 или более записей", false),
                                V("Тип последней записи ФП", "Фиск./активиз. ЭКЛЗ")})
        EXPECT_TRUE(memo.contains(line)) << line.toStdString();

    // The status is 0x0841 = 0x0800 + 0x0040 + 0x0001, that is bits 11, 6 and 0. The twelve lines
    // that follow go from bit 0 upwards, so the 1st, the 7th and the 12th say yes and the rest say
    // no.
    const int skno = memo.indexOf("Статус СКНО: 0841h");
    ASSERT_GE(skno, 0);
    // Taking everything up to the end of the memo also proves that the SKNO block comes last and
    // has no closing separator.
    EXPECT_EQ(memo.mid(skno + 1),
              QStringList({"Занят: [да]", "СКЗИ: [нет]", "Соединение с сервером: [нет]",
                           "Запрет обслуживания по окончанию сертификата СКЗИ: [нет]",
                           "Запрет обслуживания по не переданным суточным (сменным) отчетам (Z-отчетам): [нет]",
                           "Запрет обслуживания по переполнению памяти СКНО: [нет]",
                           "Идентификация прошла успешно: [да]", "Смена открыта: [нет]",
                           "Не завершена процедура по переданному документу: [нет]",
                           "Наличие в памяти СКНО не переданных документов: [нет]",
                           "Превышен максимальный размер электронного кассового документа: [нет]",
                           "СКНО исправно: [да]"}));
    EXPECT_EQ(memo.at(skno - 1), Sep);
}

TEST_F(DeviceStatusTest, AFNRegisterShowsNoFiscalMemoryLines)
{
    Register(true, true);
    Click("btnEcrStatus");
    // Substrings are searched in each line, so a fiscal memory line is caught whatever its value
    // or padding. The АСПД line must survive, as it does not depend on the fiscal memory.
    for (const QString& line : Memo())
        for (const char* absent : {"ФП", "ЭКЛЗ", "Количество фискализаций", "Повреждены 3"})
            EXPECT_FALSE(line.contains(absent)) << line.toStdString();
    EXPECT_TRUE(Memo().contains(YN("Режим АСПД", false)));
}

TEST_F(DeviceStatusTest, FailedQueryLeavesTheMemoEmptyAndShowsNothing)
{
    Register(true);
    // Old text is put in first, because an empty memo would prove nothing if the page merely left
    // it alone.
    Control<QPlainTextEdit>("Memo")->setPlainText("старый отчёт");
    // The model parameter and error list buttons get no failing result here. With nothing scripted
    // to list they must leave the memo empty too, without even a title.
    for (const char* button : {"btnEcrStatus", "btnShortEcrStatus", "btnDeviceMetrics", "btnGetModelParams",
                               "btnErrorList", "btnSerial"}) {
        Script().Results("GetECRStatus", {-1}).Results("GetShortECRStatus", {-1}).Results("GetDeviceMetrics", {5});
        Script().Results("ReadSerialNumber", {-1});
        Script().Set("SerialNumber", "0491000000012345");   // left from another register
        Click(button);
        EXPECT_TRUE(Memo().isEmpty()) << button;
    }
    EXPECT_TRUE(Errors().isEmpty());
    // Six buttons give six start and stop pairs: a query that fails by its result code still ends
    // its notice. Such a code is also not reported through Errors(), unlike a failure raised by
    // the driver call.
    EXPECT_EQ(Notices(), QStringList({"start", "stop", "start", "stop", "start", "stop", "start", "stop", "start",
                                      "stop", "start", "stop"}));
}

TEST_F(DeviceStatusTest, DriverErrorIsShownOnce)
{
    // FailCall makes the call itself fail with a message, where Results gives an ordinary non-zero
    // code. The message must appear once, and the button must be usable again afterwards.
    Script().FailCall("GetECRStatus", "Порт закрыт");
    Click("btnEcrStatus");
    EXPECT_EQ(Errors(), QStringList({"Порт закрыт"}));
    EXPECT_TRUE(Control<QPushButton>("btnEcrStatus")->isEnabled());
    EXPECT_TRUE(Memo().isEmpty());
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
}

TEST_F(DeviceStatusTest, ShortStatusOfModel254WithKeyUpdate)
{
    // Model 254 brings in the key update lines, and the last argument brings in the result of the
    // last print.
    Register(true, false, false, 254, true);
    Script()
        .Set("ECRMode", 2)
        .Set("ECRModeDescription", "Смена открыта")
        .Set("BatteryVoltage", 3.05)
        .Set("PowerSourceVoltage", 24.0)
        .Set("UpdateKeysResultCode", 0)
        .Set("UpdateKeysStatus", 13)
        .Set("LastPrintResult", 3)
        .Set("ECRFlags", 0x8292);
    Click("btnShortEcrStatus");
    const QStringList memo = Memo();
    EXPECT_EQ(memo.mid(0, 6), QStringList({"", Sep, " Краткий запрос состояния:", Sep, " Режим: ", " 2, Смена открыта"}));
    // Voltages print with two decimals and a decimal comma, 3.05 as "3,05" and 24.0 as "24,00".
    // The slice starts at index 7, so the line at index 6 is not checked here.
    EXPECT_EQ(memo.mid(7, 11), QStringList({
                                   V("Подрежим", "0, "),
                                   V("Статус режима", "0"),
                                   V("Количество операций в чеке", "0"),
                                   V("Напряжение батареи, В", "3,05"),
                                   V("Напряжение источника, В", "24,00"),
                                   V("Предыдущий режим ККТ", "0"),
                                   V("Температура ТПГ", "0"),
                                   V("Код ошибки при обновлении ключей", "0, ОБНОВЛЕНО КЛЮЧЕЙ: 3, ОШИБОК НЕТ"),
                                   V("Статус обновления ключей", "13, Требуется обновление"),
                                   V("Кол-во обновленных ключей", "3"),
                                   V("Результат последней печати", "3"),
                               }));
    EXPECT_TRUE(memo.contains(V("Флаги кассовой техники", "8292h, 33426")));
    EXPECT_EQ(memo.last(), Sep);
}

TEST_F(DeviceStatusTest, ShortStatusOfOtherModelsHasNoKeyUpdateLines)
{
    Register(false);
    Click("btnShortEcrStatus");
    // The default model 16 without the last print parameter must not show even the labels, so the
    // search is for parts of them and not for whole lines.
    for (const QString& line : Memo()) {
        EXPECT_FALSE(line.contains("ключ")) << line.toStdString();
        EXPECT_FALSE(line.contains("последней печати")) << line.toStdString();
    }
    EXPECT_TRUE(Memo().contains(YN("ЭКЛЗ есть", false)));
}

TEST(KeyUpdateTexts, ResultAndStatus)
{
    const struct {
        int result, status;
        const char* text;
    } results[] = {
        {0, 13, "ОБНОВЛЕНО КЛЮЧЕЙ: 3, ОШИБОК НЕТ"},
        {0, -1, "ОБНОВЛЕНО КЛЮЧЕЙ: 1073741823, ОШИБОК НЕТ"},
        {254, 0, "Обновление не производилось, потому что не требуется"},
        {255, 0, "Нет связи с сервером АС ОКП"},
        {3, 0, "Отказ ФН"},
        {15, 0, "Неизвестный код ошибки"},
    };
    for (const auto& c : results)
        EXPECT_EQ(UpdateKeysResultToStr(c.result, c.status), c.text) << c.result;

    // The urgent text wins when both low bits are set, as in 3. In 12, binary 1100, both are
    // clear, so the text is empty although the upper bits count three keys.
    EXPECT_EQ(UpdateKeysStatusToStr(2), "Требуется срочное обновление");
    EXPECT_EQ(UpdateKeysStatusToStr(3), "Требуется срочное обновление");
    EXPECT_EQ(UpdateKeysStatusToStr(13), "Требуется обновление");
    EXPECT_EQ(UpdateKeysStatusToStr(12), "");
}

TEST(PortNumberTexts, EveryInterface)
{
    // Number 2 is covered by the long status test. The values 4 and -1 lie just outside the known
    // range on either side and must give a text, not an index out of bounds.
    EXPECT_EQ(PortNumberToStr(0), "RS-232");
    EXPECT_EQ(PortNumberToStr(1), "USB vCOM");
    EXPECT_EQ(PortNumberToStr(3), "I2C (Основная плата)");
    EXPECT_EQ(PortNumberToStr(4), "неизвестный тип");
    EXPECT_EQ(PortNumberToStr(-1), "неизвестный тип");
}

TEST_F(DeviceStatusTest, DeviceMetrics)
{
    // The device type is not scripted and shows as 0. Labels in this report are padded to 20
    // characters.
    Script()
        .Set("UCodePage", 0)
        .Set("UCodePageText", "Русский")
        .Set("UDescription", "Кельво-Ф")
        .Set("UMajorProtocolVersion", 1)
        .Set("UMinorProtocolVersion", 2)
        .Set("UMinorType", 4)
        .Set("UModel", 16);
    Click("btnDeviceMetrics");
    EXPECT_EQ(Memo(), QStringList({"", Sep, " Параметры принтера:", Sep, " Кодовая страница    : 0, Русский",
                                   " Описание устройства : Кельво-Ф", " Версия протокола    : 1",
                                   " Подверсия протокола : 2", " Тип устройства      : 0",
                                   " Подтип устройства   : 4", " Модель устройства   : 16"}));
}

TEST_F(DeviceStatusTest, ModelParametersStopAtTheFirstFailedRead)
{
    const std::vector<std::pair<const char*, com::OleVariant>> params = {
        {"Датчик контрольной ленты", false}, {"Ширина шрифта 1", int32_t{48}}, {"Не прочитается", int32_t{0}}};
    // Four parameters are announced but the third read returns 2, so the list has to end by the
    // result code and not by the count. The queued codes set what each call returns, and the
    // handler below supplies the values.
    Script().Set("ModelParamCount", 4).Results("ReadModelParam", {0, 0, 2});
    Script().OnCall("ReadModelParam", [params](ScriptedDriver& d) {
        // The list has three entries, so a read at index 3 would throw from at() instead of
        // passing quietly.
        const auto& [text, value] = params.at(static_cast<std::size_t>(d.Int("ModelParamIndex")));
        // Numbers differ from indexes on purpose: index 0 gives 1 and index 1 gives 24. A report
        // that printed the index would fail, and the two widths check that numbers align to the
        // right.
        d.Set("ModelParamNumber", d.Int("ModelParamIndex") * 23 + 1);
        d.Set("ModelParamDescription", text);
        d.Set("ModelParamValue", value);
        return 0;
    });
    Click("btnGetModelParams");
    EXPECT_EQ(Body(), QStringList({NamedLine(44, "   1. Датчик контрольной ленты", "[нет]"),
                                   NamedLine(44, "  24. Ширина шрифта 1", "48")}));
    // The same line is built once more without NamedLine, so a fault in that function cannot hide
    // in both sides of the comparison.
    EXPECT_EQ(Body().first(), " " + QString("   1. Датчик контрольной ленты").leftJustified(44) + ": [нет]");
    // Each index is put before its read, and nothing is put after the failed one.
    EXPECT_EQ(Transcript({.Puts = true, .Calls = true, .Names = {"ModelParamIndex", "ReadModelParam"}}),
              Lines({"put ModelParamIndex=0", "call ReadModelParam -> 0", "put ModelParamIndex=1",
                     "call ReadModelParam -> 0", "put ModelParamIndex=2", "call ReadModelParam -> 2"}));
}

TEST_F(DeviceStatusTest, ErrorListOfARegisterThatAnswersEveryCode)
{
    // The handler succeeds for any code, so the list has to end by its own limit, after FF. The
    // text carries the code in decimal, which ties each line to the code asked for: line AB must
    // say 171.
    Script().OnCall("ReadErrorDescription", [](ScriptedDriver& d) {
        d.Set("ErrorDescription", "Ошибка " + std::to_string(d.Int("ErrorCode")));
        return 0;
    });
    Click("btnErrorList");
    EXPECT_EQ(Memo().mid(0, 4), QStringList({"", Sep, " Описания ошибок", Sep}));
    const QStringList body = Body();
    ASSERT_EQ(body.size(), 256);
    EXPECT_EQ(body.at(0), " 00: Ошибка 0");
    EXPECT_EQ(body.at(0xAB), " AB: Ошибка 171");
    EXPECT_EQ(body.at(255), " FF: Ошибка 255");
}

TEST_F(DeviceStatusTest, ErrorListEndsAtTheFirstCodeWithoutText)
{
    // ErrorDescription still holds the text when the fourth call returns 55, so it is the result
    // code that ends the list at three lines.
    Script().Results("ReadErrorDescription", {0, 0, 0, 55}).Set("ErrorDescription", "Текст");
    Click("btnErrorList");
    EXPECT_EQ(Body(), QStringList({" 00: Текст", " 01: Текст", " 02: Текст"}));
}

TEST_F(DeviceStatusTest, DriverVersionWithoutExchange)
{
    Script().Set("DriverMajorVersion", 1).Set("DriverBuild", 7).Set("DriverVersion", "1.0.0.7");
    Click("btnDriverVersion");
    EXPECT_EQ(Memo(), QStringList({"", Sep, " Версия драйвера:", Sep, " Версия        : 1", " Подверсия     : 0",
                                   " Релиз         : 0", " Сборка        : 7", " Полная версия : 1.0.0.7"}));
    // The empty transcript shows that the version is read from driver properties alone, with no
    // property set and no driver method called.
    EXPECT_EQ(Transcript(), Lines());
}

TEST_F(DeviceStatusTest, SerialNumber)
{
    Script().Set("SerialNumber", "");
    Click("btnSerial");
    EXPECT_EQ(Memo(), QStringList({V("Заводской номер", "не введен")}));
    // The number appears in the property during the call, so a page that read the property before
    // calling would still show the old empty one. The second report also has to replace the first,
    // not follow it.
    Script().OnCall("ReadSerialNumber", [](ScriptedDriver& d) {
        d.Set("SerialNumber", "0491000000012345");
        return 0;
    });
    Click("btnSerial");
    EXPECT_EQ(Memo(), QStringList({V("Заводской номер", "0491000000012345")}));
}

TEST_F(DeviceStatusTest, ResetAndTablesLeaveTheMemo)
{
    Control<QPlainTextEdit>("Memo")->setPlainText("отчёт");
    Click("btnResetPrinter");
    Click("btnTables");
    EXPECT_EQ(Memo(), QStringList({"отчёт"}));
    const Lines transcript = Transcript();
    ASSERT_EQ(transcript.size(), 3u);
    EXPECT_EQ(transcript[0], "call ResetECR -> 0");
    // The window handle differs from run to run, so the test compares just the start of the line.
    // It has to be put before the dialog call that uses it.
    EXPECT_EQ(transcript[1].rfind("put ParentWnd=", 0), 0u);
    EXPECT_EQ(transcript[2], "call ShowTablesDlg -> 0");
}

} // namespace
