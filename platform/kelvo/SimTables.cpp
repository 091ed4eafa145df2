// The simulated register's settings tables: numbered tables of rows and
// fields, each field a number of 1, 2 or 4 bytes or a text of a fixed size.
// ReadTable and WriteTable work on one cell; GetTableStruct and
// GetFieldStruct describe a table and a field; InitTable restores the
// defaults. A table, row or field the register lacks answers 93. Table 18
// shows the INN and RNM of the FN's last registration. The
// service fields of table 10 take a write only with the service password.
// ExportTables and ImportTables write and read every cell as a file of the
// driver's own (SimTablesFile), by the path in FileName.

#include "platform/kelvo/SimDriver.h"
#include "platform/kelvo/SimFN.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimNetwork.h"
#include "platform/kelvo/SimTablesFile.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Convert.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

namespace {

// The file could not be read or written, or holds a bad record: nothing
// went to the register.
constexpr int TablesFileError = -30;
// WriteTable's answer when a service field is written with another password; the cell and the
// shown value stay as they were.
constexpr int WrongPassword = 0x4F;

// One of the two members carries the value, chosen by the field's IsString. Int has 64 bits so
// that the full unsigned range of a 4-byte field, up to 4294967295, fits without turning negative.
struct Cell {
    int64_t Int = 0;
    std::string Str;
};

// For a number, Size sets the largest value through MaxOf. For a text it is compared with
// CharCount, which counts UTF-16 units and not the bytes of the stored UTF-8.
struct FieldDef {
    int Number;
    const char* Name;
    bool IsString;
    int Size;            // bytes
    int64_t Int = 0;     // default of every row
    const char* Str = "";
    // Written only with the register's service password.
    bool Service = false;
};

// Rows and fields are both numbered from 1. TableStore makes a cell for each pair, reserved fields
// included.
struct TableDef {
    int Number;
    const char* Name;
    int Rows;
    int FieldCount;      // fields 1..FieldCount; those not listed are reserved texts
    std::vector<FieldDef> Fields;
};

// Tables 1 to 24; a walk over them ends at 25 (93).
const std::vector<TableDef>& TableDefs()
{
    // The entries are positional, so the order of FieldDef's members matters: a service field has
    // to spell out Int and Str (0, "") to reach the final true. A table with an empty list, such
    // as 14, still has FieldCount fields, all of them reserved texts.
    static const std::vector<TableDef> tables = {
        {1, "Тип и режим кассы", 1, 29, {
            {1, "Номер кассы в магазине", false, 1, 1},
            {2, "Автоматическое обнуление денежной наличности", false, 1, 0},
            {3, "Звуковой сигнал", false, 1, 1},
            {4, "Печать рекламного текста", false, 1, 0},
            {16, "Форма печати документов", false, 1, 1},
            {29, "Межстрочный интервал печатной формы", false, 1, 4},
        }},
        {2, "Пароли кассиров и администраторов", 30, 2, {
            {1, "Пароль", false, 4},
            {2, "Имя", true, 21},
        }},
        {3, "Таблица перевода времени", 1, 1, {
            {1, "Автоматический перевод времени", false, 1, 0},
        }},
        {4, "Текст в чеке", 4, 1, {
            {1, "Строка", true, 48},
        }},
        {5, "Наименования типов оплаты", 4, 1, {
            {1, "Наименование", true, 20},
        }},
        {6, "Налоговые ставки", 6, 2, {
            {1, "Ставка", false, 2},
            {2, "Наименование налога", true, 20},
        }},
        {7, "Наименования отделов", 16, 1, {
            {1, "Наименование", true, 20},
        }},
        {8, "Настройка шрифтов", 1, 24, {
            {1, "Шрифт текста документа", false, 1, 1},
            {2, "Шрифт заголовка", false, 1, 1},
            {3, "Шрифт номера документа", false, 1, 1},
            {4, "Шрифт даты и времени", false, 1, 1},
            {5, "Шрифт кассира", false, 1, 1},
            {6, "Шрифт наименования товара", false, 1, 1},
            {7, "Шрифт количества и цены", false, 1, 1},
            {8, "Шрифт стоимости позиции", false, 1, 1},
            {9, "Шрифт налога позиции", false, 1, 1},
            {10, "Шрифт признака расчета", false, 1, 1},
            {11, "Шрифт скидки", false, 1, 1},
            {12, "Шрифт надбавки", false, 1, 1},
            {13, "Шрифт подытога", false, 1, 1},
            {14, "Шрифт итога", false, 1, 1},
            {15, "Шрифт оплаты", false, 1, 1},
            {16, "Шрифт сдачи", false, 1, 1},
            {17, "Шрифт сумм налогов", false, 1, 1},
            {18, "Шрифт реквизитов ФН", false, 1, 2},
            {19, "Шрифт реквизитов ОФД", false, 1, 1},
            {20, "Шрифт адреса сайта ФНС", false, 1, 1},
            {21, "Шрифт реквизитов пользователя", false, 1, 1},
            {22, "Шрифт места расчетов", false, 1, 1},
            {23, "Шрифт рекламного текста", false, 1, 1},
            {24, "Шрифт QR-кода", false, 1, 5},
        }},
        {9, "Формат чека", 1, 1, {
            {1, "Печать заголовка", false, 1, 1},
        }},
        {10, "Служебная", 1, 32, {
            {4, "Версия ФФД", false, 1, 4},
            {7, "Узкая чековая лента", false, 1, 0, "", true},
            {10, "Таймаут ответа ФН, с", false, 1, 30, "", true},
            {11, "Чувствительность датчика чековой ленты", false, 1, 130, "", true},
            {14, "Обход ошибки ФН", false, 1, 0, "", true},
            {15, "Логирование", false, 1, 0, "", true},
            {29, "Версия ФФД ККТ", false, 1, 4},
            {32, "Режим кассового ядра", false, 1, 0},
        }},
        {11, "Параметры печати", 1, 1, {
            {1, "Яркость печати", false, 1, 3},
        }},
        {12, "Параметры сети", 1, 3, {
            {1, "IP-адрес", true, 15, 0, "192.168.137.111"},
            {2, "Маска подсети", true, 15, 0, "255.255.255.0"},
            {3, "Шлюз", true, 15, 0, "192.168.137.1"},
        }},
        {13, "Параметры кассового ядра", 1, 22, {
            {21, "Расширенные признаки работы ККТ", false, 1, 0},
            {22, "Расширенный код причины перерегистрации", false, 4, 0},
        }},
        {14, "Параметры презентера", 1, 1, {}},
        {15, "Параметры отрезчика", 1, 1, {
            {1, "Отрезка чека", false, 1, 1},
        }},
        // 16, 21 and 22 are the network part's (RegisterTables).
        {16, "Параметры Ethernet", 1, 1, {}},
        {17, "Региональные настройки", 1, 56, {
            {3, "Формат фискальных документов", false, 1, 2},
            {12, "Печать реквизитов", false, 4, 0},
            {17, "Версия ФФД", false, 1, 4},
            {18, "Сжатие шрифта печатной формы", false, 1, 0},
            {28, "Минимизация ЭФ", false, 4, 0},
            {56, "Сжатие строк печатной формы", false, 1, 0},
        }},
        {18, "Фискальный накопитель", 1, 22, {
            {1, "Заводской номер ККТ", true, 16, 0, "0491000000012345"},
            {2, "ИНН", true, 12, 0, "7712345671"},
            {3, "РНМ", true, 20, 0, "0000000001027482"},
            {4, "Заводской номер ФН", true, 16, 0, "7380440800012345"},
            {7, "Пользователь", true, 64, 0, "ООО \"Симулятор\""},
            {8, "Кассир", true, 64, 0, "Кассир Иванова"},
            {9, "Адрес расчетов", true, 128, 0, "г. Москва, ул. Тестовая, д. 1"},
            {10, "Наименование ОФД", true, 64, 0, "ОФД-Симулятор"},
            {11, "Адрес сайта ОФД", true, 64, 0, "www.ofd.example.ru"},
            {12, "ИНН ОФД", true, 12, 0, "7704358518"},
            {13, "Адрес сайта ФНС", true, 64, 0, "www.nalog.gov.ru"},
            {14, "Место расчетов", true, 64, 0, "Магазин № 1"},
            {15, "Адрес электронной почты отправителя", true, 64, 0, "kassa@example.ru"},
            {16, "Признак агента", false, 1, 0},
            {21, "Расширенные признаки работы ККТ", false, 1, 0},
            {22, "Расширенный код причины перерегистрации", false, 4, 0},
        }},
        {19, "Параметры ОФД", 1, 6, {
            {1, "Сервер", true, 64, 0, "ofd.example.ru"},
            {2, "Порт", false, 2, 7777},
            {3, "Таймаут чтения ответа", false, 1, 30},
            {5, "Сервер ОИСМ", true, 64, 0, "km.example.ru"},
            {6, "Порт ОИСМ", false, 2, 7790},
        }},
        {20, "Сообщения ОФД", 1, 17, {
            {6, "Флаг ошибки ОФД", false, 1, 0},
            {7, "Код ответа ОФД", false, 1, 0},
            {8, "Лог 1", true, 64, 0, "Соединение с ofd.example.ru:7777 установлено"},
            {9, "Лог 2", true, 64, 0, "Передан документ 9, получена квитанция"},
            {10, "Лог 3", true, 64, 0, "Соединение закрыто"},
            {11, "Лог 4", true, 64, 0, ""},
            {12, "Лог 5", true, 64, 0, ""},
            {13, "Лог 6", true, 64, 0, ""},
            {14, "Лог 7", true, 64, 0, ""},
            {15, "Лог 8", true, 64, 0, ""},
            {16, "Лог 9", true, 64, 0, ""},
            {17, "Лог 10", true, 64, 0, ""},
        }},
        {21, "Сетевые интерфейсы", 1, 1, {}},
        {22, "Параметры WiFi", 1, 1, {}},
        {23, "Встраиваемая техника", 1, 1, {}},
        {24, "Встраиваемая и интернет-техника", 1, 1, {
            {1, "Номер автомата", true, 20, 0, ""},
        }},
    };
    return tables;
}

// The register's tables: the ones above, the network part's own (16, 21,
// 22; SimNetwork) in place of those of the same numbers.
const std::vector<TableDef>& RegisterTables()
{
    // Built once, on first use, and never changed afterwards. FindTable and FindField hand out
    // pointers into this list, and those stay good because it is neither resized nor rebuilt.
    static const std::vector<TableDef> tables = [] {
        std::vector<TableDef> list = TableDefs();
        for (const NetTableDef& n : NetworkTableDefs()) {
            // The network part describes its tables with types of its own, so they are copied
            // member by member. Service keeps its default false, which leaves these fields
            // writable without the service password.
            TableDef table {.Number = n.Number, .Name = n.Name, .Rows = n.Rows, .FieldCount = n.FieldCount, .Fields = {}};
            for (const NetFieldDef& f : n.Fields)
                table.Fields.push_back(
                    {.Number = f.Number, .Name = f.Name, .IsString = f.IsString, .Size = f.Size, .Int = f.Int, .Str = f.Str});
            // Replaces an entry in place and adds none: a network table whose number is not
            // already in the list is dropped. That is why 16, 21 and 22 need their placeholder
            // entries in TableDefs.
            for (TableDef& own : list)
                if (own.Number == table.Number)
                    own = table;
        }
        return list;
    }();
    return tables;
}

// The row's own default where rows differ.
Cell RowDefault(const TableDef& t, int row, const FieldDef& f)
{
    // These arrays are indexed by row - 1 and must be as long as the Rows of their tables: 4 for
    // table 5, 6 for table 6. Raising Rows alone would read past the end.
    static const char* const payments[] = {"НАЛИЧНЫМИ", "ЭЛЕКТРОННЫМИ", "ПРЕДОПЛАТА", "ПОСТОПЛАТА"};
    static const char* const taxes[] = {"НДС 20%", "НДС 10%", "НДС 0%", "БЕЗ НДС", "НДС 20/120", "НДС 10/110"};
    // Hundredths of a percent: 2000 stands beside "НДС 20%". The calculated rate 20/120 in row 5
    // also stores 2000.
    static const int rates[] = {2000, 1000, 0, 0, 2000, 1000};
    // Starts from the default shared by all rows; the cases below replace it for the tables whose
    // rows differ.
    Cell c {f.Int, f.Str};
    switch (t.Number) {
    // The password of each row is its own number. Rows 1 to 27 are cashiers, 28 and 29
    // administrators, 30 the system administrator: row 5 gets password 5 and the name "КАССИР 5".
    case 2:
        if (f.Number == 1)
            c.Int = row;
        else
            c.Str = row == 30 ? "СИС. АДМИНИСТРАТОР" : row >= 28 ? "АДМИНИСТРАТОР" : "КАССИР " + std::to_string(row);
        break;
    case 4:
        c.Str = row == 1 ? "СПАСИБО ЗА ПОКУПКУ!" : "";
        break;
    case 5:
        c.Str = payments[row - 1];
        break;
    case 6:
        if (f.Number == 1)
            c.Int = rates[row - 1];
        else
            c.Str = taxes[row - 1];
        break;
    case 7:
        c.Str = "ОТДЕЛ " + std::to_string(row);
        break;
    default:
        break;
    }
    return c;
}

// Null for a number not in the list. The handlers turn that into NoSuchTable, which is how a
// caller walking the tables finds the end.
const TableDef* FindTable(int number)
{
    for (const TableDef& t : RegisterTables())
        if (t.Number == number)
            return &t;
    return nullptr;
}

// A field of the table; a number inside the table that is not listed is a
// reserved text field.
const FieldDef* FindField(const TableDef& table, int number)
{
    // One definition serves the reserved fields of all tables, so its Number is 0 and cannot be
    // used to address a cell; callers keep the number they asked for. In table 1, field 5 gives
    // this definition, while field 30 is beyond the 29 fields and gives null.
    static const FieldDef reserved {0, "Резерв", true, 64};
    if (number < 1 || number > table.FieldCount)
        return nullptr;
    for (const FieldDef& f : table.Fields)
        if (f.Number == number)
            return &f;
    return &reserved;
}

// The register's service password is the configuration value
// ServicePassword; without one no service field can be written.
bool IsServicePassword(int password)
{
    // A missing value and one that is not a number both end as an empty optional, which matches no
    // password, not even 0.
    const std::optional<std::string> text = rtl::ConfigValue("ServicePassword");
    const std::optional<int> value = text ? TryStrToInt(*text) : std::nullopt;
    return value && *value == password;
}

// One byte gives 255 and two give 65535. Four bytes are handled apart because shifting a 32-bit 1
// by 32 is undefined. The result has meaning for number fields; for texts Size is a length.
uint32_t MaxOf(const FieldDef& field)
{
    return field.Size >= 4 ? 0xFFFFFFFFu : (1u << (8 * field.Size)) - 1;
}

// The register's memory of the tables, and the cell values last shown in
// ValueOfFieldInteger/ValueOfFieldString, so that WriteTable can tell which
// of the two the caller changed.
class TableStore {
public:
    TableStore() { Init(); }

    // Creates every cell the register has, so a failed Find afterwards means that the address does
    // not exist. FindField cannot return null here, since field stays within 1 to FieldCount.
    // Clearing the map ends the life of pointers obtained from Find earlier. ShownInt and ShownStr
    // are kept, as the properties they mirror are not touched either.
    void Init()
    {
        FCells.clear();
        for (const TableDef& t : RegisterTables())
            for (int row = 1; row <= t.Rows; ++row)
                for (int field = 1; field <= t.FieldCount; ++field)
                    FCells[{t.Number, row, field}] = RowDefault(t, row, *FindField(t, field));
    }

    // The pointer leads to the stored cell itself, so writing through it changes the register. It
    // holds until the next Init.
    Cell* Find(int table, int row, int field)
    {
        auto it = FCells.find({table, row, field});
        return it == FCells.end() ? nullptr : &it->second;
    }

    // Every cell, in table, row and field order.
    std::vector<TableFileCell> Export() const
    {
        std::vector<TableFileCell> cells;
        for (const auto& [key, cell] : FCells) {
            // The lookups are dereferenced without a test because the keys come from Init, which
            // walked the same definitions.
            const auto [table, row, field] = key;
            const FieldDef& f = *FindField(*FindTable(table), field);
            // The cast loses nothing: WriteTable and CheckCell keep numbers between 0 and MaxOf,
            // which fits 32 unsigned bits. A number cell is exported with an empty text.
            cells.push_back({table, row, field, f.IsString, static_cast<uint32_t>(cell.Int),
                             f.IsString ? cell.Str : std::string()});
        }
        return cells;
    }

    // Both change together in ShowValue and must match the two value properties as the driver last
    // set them. A difference found later is taken as the caller's edit.
    int32_t ShownInt = 0;
    std::string ShownStr;

private:
    std::map<std::tuple<int, int, int>, Cell> FCells;
};

void ShowField(PropertyBag& p, const FieldDef& f)
{
    p.Set(prop::FieldName, f.Name);
    p.Set(prop::FieldType, f.IsString);
    p.Set(prop::FieldSize, int32_t{f.Size});
    p.Set(prop::MINValueOfField, int32_t{0});
    // The property is a signed 32-bit number, so the maximum of a 4-byte field, 4294967295,
    // appears as -1. Text fields report 0.
    p.Set(prop::MAXValueOfField, static_cast<int32_t>(f.IsString ? 0 : MaxOf(f)));
}

void ShowValue(PropertyBag& p, TableStore& store, const FieldDef& f, const Cell& c)
{
    // In a 4-byte field a value above 2147483647 looks different in the two properties: 4000000000
    // shows as -294967296 in the integer and as "4000000000" in the string. WriteTable takes the
    // negative form back.
    const auto i = static_cast<int32_t>(static_cast<uint32_t>(c.Int));
    const std::string s = f.IsString ? c.Str : std::to_string(static_cast<uint32_t>(c.Int));
    p.Set(prop::ValueOfFieldInteger, i);
    p.Set(prop::ValueOfFieldString, s);
    // Has to follow the properties on each call; with stale copies WriteTable would take the
    // driver's own output for a change made by the caller.
    store.ShownInt = i;
    store.ShownStr = s;
}

// Locate hands this out with all three pointers set. Table and Field point to the fixed
// definitions, Value to the live cell in the store.
struct Target {
    const TableDef* Table = nullptr;
    const FieldDef* Field = nullptr;
    Cell* Value = nullptr;
};

// Finds the cell addressed by TableNumber, RowNumber and FieldNumber. A wrong table, field or row
// gives the same empty result, so callers need a single test.
std::optional<Target> Locate(SimDriver& s, TableStore& store)
{
    const PropertyBag& p = s.Props();
    const TableDef* table = FindTable(p.Int(prop::TableNumber));
    if (!table)
        return std::nullopt;
    const int fieldNumber = p.Int(prop::FieldNumber);
    const FieldDef* field = FindField(*table, fieldNumber);
    // The row has no range check of its own: row 0 or one beyond Rows is simply absent from the
    // store. The requested number is passed and not field->Number, which is 0 for a reserved
    // field.
    Cell* cell = field ? store.Find(table->Number, p.Int(prop::RowNumber), fieldNumber) : nullptr;
    if (!cell)
        return std::nullopt;
    return Target {table, field, cell};
}

// The register keeps the INN and RNM of the FN's last registration in its
// table, whatever was written there before.
void ShowRegistered(const SimDriver& s, const Target& t)
{
    // The value is put into the cell itself, so it has to run before ShowValue, and it stays there
    // for later exports. With no registration to take it from, the cell keeps what it held.
    const PropertyBag& p = s.Props();
    const int field = p.Int(prop::FieldNumber);
    if (t.Table->Number != 18 || p.Int(prop::RowNumber) != 1 || (field != 2 && field != 3))
        return;
    if (const FNDocument* reg = s.FN().LastRegistration())
        t.Value->Str = field == 2 ? reg->Registration.INN : reg->Registration.KKTRegistrationNumber;
}

// Counts UTF-16 units: "МОСКВА" is 6 here although it takes 12 bytes in UTF-8, so a 20-character
// field really takes 20 Cyrillic letters. A character outside the basic plane counts as 2.
size_t CharCount(const std::string& utf8)
{
    return rtl::Utf8ToUtf16(utf8).size();
}

// A text that is not UTF-8 would come back changed.
bool IsUtf8(const std::string& text)
{
    return rtl::Utf16ToUtf8(rtl::Utf8ToUtf16(text)) == text;
}

// What is wrong with a record of the file for this register; empty when
// the cell exists and can hold the value.
std::string CheckCell(TableStore& store, const TableFileCell& c)
{
    // The checks go from address to kind to range, since the later ones need the field found by
    // the first. The texts returned become the tail of ImportTables' message.
    const TableDef* table = FindTable(c.Table);
    const FieldDef* field = table ? FindField(*table, c.Field) : nullptr;
    if (!field || !store.Find(c.Table, c.Row, c.Field))
        return "нет такой ячейки";
    if (field->IsString != c.IsText)
        return field->IsString ? "поле текстовое" : "поле числовое";
    if (c.IsText && (!IsUtf8(c.Str) || CharCount(c.Str) > static_cast<size_t>(field->Size)))
        return "текст не в UTF-8 или длиннее поля";
    // A one-byte field ends at 255, so a record with 300 is refused and not cut down to fit.
    if (!c.IsText && c.Int > MaxOf(*field))
        return "значение больше наибольшего";
    return {};
}

int ExportTables(SimDriver& s, const TableStore& store)
{
    // Filled by WriteFileWhole when it fails and passed on as the result text; the cells are only
    // read.
    std::string error;
    if (!WriteFileWhole(s.Props().Str(prop::FileName), FormatTablesFile(store.Export()), error)) {
        s.SetResultText(error);
        return TablesFileError;
    }
    return code::Ok;
}

// Every record is checked before the first cell changes.
int ImportTables(SimDriver& s, TableStore& store)
{
    // Works in stages: read the file within the size limit, parse it, check all the records, and
    // then write. A failure in the first three leaves the tables as they were.
    const std::string path = s.Props().Str(prop::FileName);
    std::string data, error;
    if (!ReadBoundedFile(path, MaxTablesFileSize, data, error)) {
        s.SetResultText(error);
        return TablesFileError;
    }
    const TableFileContent content = ParseTablesFile(data);
    // A parse error goes into the variable the loop tests, so no record is checked after one and
    // both kinds of failure share the message below.
    error = content.Error;
    // Stops at the first faulty record and names it by its position from 1 and its address: a
    // fault in the second record, for table 1, row 1, field 3, is reported as "запись 2 (1,1,3)".
    for (size_t i = 0; error.empty() && i < content.Cells.size(); ++i) {
        const TableFileCell& c = content.Cells[i];
        const std::string fault = CheckCell(store, c);
        if (!fault.empty())
            error = "запись " + std::to_string(i + 1) + " (" + std::to_string(c.Table) + "," + std::to_string(c.Row)
                    + "," + std::to_string(c.Field) + "): " + fault;
    }
    if (!error.empty()) {
        s.SetResultText("Файл \"" + path + "\" не загружен: " + error);
        return TablesFileError;
    }
    for (const TableFileCell& c : content.Cells) {
        // Not tested for null, because CheckCell has already found this cell and nothing has
        // rebuilt the store since. Cells the file does not mention keep their values; if two
        // records name the same cell, the later one stays.
        Cell* cell = store.Find(c.Table, c.Row, c.Field);
        if (c.IsText)
            cell->Str = c.Str;
        else
            cell->Int = c.Int;
    }
    return code::Ok;
}

} // namespace

void InstallTables(SimDriver& sim)
{
    // The handlers that touch cells each hold a share of this one store, so a value written by one
    // is seen by the others, and it lives as long as they do.
    auto store = std::make_shared<TableStore>();

    sim.Handle(method::GetTableStruct, [](SimDriver& s) {
        const TableDef* table = FindTable(s.Props().Int(prop::TableNumber));
        if (!table)
            return code::NoSuchTable;
        PropertyBag& p = s.Props();
        p.Set(prop::TableName, table->Name);
        // RowNumber and FieldNumber now hold counts, yet they are also the address ReadTable and
        // WriteTable use. After this call a caller must set them again: for table 2 they are left
        // at 30 and 2, which is the name of the last row.
        p.Set(prop::RowNumber, int32_t{table->Rows});
        p.Set(prop::FieldNumber, int32_t{table->FieldCount});
        return code::Ok;
    });
    // Takes no account of RowNumber, as a field has the same shape in all rows. A reserved field
    // is described as well, as a text of size 64 named "Резерв".
    sim.Handle(method::GetFieldStruct, [](SimDriver& s) {
        const TableDef* table = FindTable(s.Props().Int(prop::TableNumber));
        const FieldDef* field = table ? FindField(*table, s.Props().Int(prop::FieldNumber)) : nullptr;
        if (!field)
            return code::NoSuchTable;
        ShowField(s.Props(), *field);
        return code::Ok;
    });
    sim.Handle(method::ReadTable, [store](SimDriver& s) {
        auto target = Locate(s, *store);
        if (!target)
            return code::NoSuchTable;
        // Must come before ShowValue, which would otherwise show the INN or RNM held from before
        // the last registration.
        ShowRegistered(s, *target);
        ShowField(s.Props(), *target->Field);
        ShowValue(s.Props(), *store, *target->Field, *target->Value);
        return code::Ok;
    });
    sim.Handle(method::WriteTable, [store](SimDriver& s) {
        auto target = Locate(s, *store);
        if (!target)
            return code::NoSuchTable;
        PropertyBag& p = s.Props();
        const FieldDef& f = *target->Field;
        // Comes after Locate, so an address that does not exist answers NoSuchTable whatever the
        // password, and before the new value is looked at.
        if (f.Service && !IsServicePassword(p.Int(prop::Password)))
            return WrongPassword;
        // The new value is built in a copy. The returns below for a bad value therefore leave the
        // stored cell and the shown value unchanged.
        Cell value = *target->Value;
        if (f.IsString) {
            value.Str = p.Str(prop::ValueOfFieldString);
            // A text that is too long is refused whole and not cut.
            if (CharCount(value.Str) > static_cast<size_t>(f.Size))
                return code::InvalidParameter;
        } else {
            const int32_t i = p.Int(prop::ValueOfFieldInteger);
            const std::string& text = p.Str(prop::ValueOfFieldString);
            // The string counts just when it alone has changed since the last ShowValue. After 5
            // and "5" were shown, setting the string to "7" writes 7; setting the integer to 9
            // writes 9, even if the string was changed too. With neither changed, the integer is
            // written.
            if (i == store->ShownInt && text != store->ShownStr) {
                auto parsed = TryStrToInt64(text);
                if (!parsed)
                    return code::InvalidParameter;
                value.Int = *parsed;
            } else {
                // For 4 bytes a negative integer is the signed form of a large value, so -1
                // becomes 4294967295. Smaller fields keep the sign, and -1 is then refused by the
                // range check.
                value.Int = f.Size >= 4 ? static_cast<uint32_t>(i) : i;
            }
            // Covers both sources, as the string can hold any 64-bit number: for a one-byte field
            // "256" and "-1" are refused, "255" is accepted.
            if (value.Int < 0 || static_cast<uint64_t>(value.Int) > MaxOf(f))
                return code::InvalidParameter;
        }
        *target->Value = value;
        // Showing the stored value brings both value properties into line and renews the
        // remembered pair, so the next write is compared with what this one left: after "7" was
        // written as a string, the integer property reads 7 too.
        ShowField(p, f);
        ShowValue(p, *store, f, value);
        return code::Ok;
    });
    // Resets all the tables at once, whatever TableNumber holds. The value properties keep the
    // last shown cell until the next read or write.
    sim.Handle(method::InitTable, [store](SimDriver&) {
        store->Init();
        return code::Ok;
    });
    sim.Handle(method::ExportTables, [store](SimDriver& s) { return ExportTables(s, *store); });
    sim.Handle(method::ImportTables, [store](SimDriver& s) { return ImportTables(s, *store); });
}

} // namespace kelvo
