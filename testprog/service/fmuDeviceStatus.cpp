/*
 * Queries the register through the shared driver object and writes its answers into the memo as
 * aligned text. A querying handler opens a page action, binds a report writer to the memo, makes a
 * driver call and then builds its lines from the driver's properties. The call has to come first,
 * because the properties hold what the latest request delivered, and a nonzero code from that
 * first call ends the handler before a line is added. Both status reports share the flag block,
 * and the free functions turn codes and flags into text without needing the page.
 */
#include "testprog/service/fmuDeviceStatus.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/PrinterTypes.h"
#include "testprog/frame/untReport.h"
#include "testprog/frame/untUtil.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>

#include <cstdint>

namespace {

// Label widths in characters. The yes/no width is also handed to AddDeviceFlagLines, so the device
// flags line up with the report's other yes/no lines.
constexpr TReportWriter::TWidths Widths{.Value = 26, .YesNo = 33};
// A parameter label is a number padded to 4, a point and a space, which leaves 38 of the 44
// characters for the description.
constexpr int ModelParamWidth = 44;
constexpr int VersionWidth = 14;
// The model ID whose short status also carries the outcome of a key update; for other models those
// lines are left out.
constexpr int ModelWithKeyUpdate = 254;

// A model parameter's value as the report shows it.
QString ParamValueToStr(const com::OleVariant& Value)
{
    // The switch has no default, so a compiler that checks enum switches can point out a type
    // added to VarType later. An empty value gives an empty string, so the parameter's line still
    // appears with its label.
    switch (Value.Type()) {
    case com::VarType::Empty: return QString();
    case com::VarType::Bool: return BoolToYesNo(Value.AsBool());
    case com::VarType::Int: return TReportWriter::Num(Value.AsInt());
    case com::VarType::Int64: return QString::number(Value.AsInt64());
    case com::VarType::Double: return TReportWriter::Number(Value.AsDouble());
    // Money is fixed at two decimals, while a plain double above is left to the writer's general
    // number format.
    case com::VarType::Currency: return TReportWriter::Fixed(Value.AsCurrency().ToDouble(), 2);
    case com::VarType::Date: return TReportWriter::DateTime(Value.AsDate());
    case com::VarType::String: return QString::fromStdString(Value.AsString());
    }
    // Reached only by a value outside the listed types; it keeps the function from ending without
    // a result.
    return QString();
}

} // namespace

// An unknown number gets a general text instead of an error. The long status prints the number
// beside this text, so an unfamiliar interface can still be identified.
QString PortNumberToStr(int PortNumber)
{
    switch (PortNumber) {
    case 0: return GetRes("RS-232");
    case 1: return GetRes("USB vCOM");
    case 2: return GetRes("TCP сокет (RNDIS, Ethernet, WI-FI, ppp)");
    case 3: return GetRes("I2C (Основная плата)");
    default: return GetRes("неизвестный тип");
    }
}

// Status matters only when ResultCode is 0, where it supplies the number of updated keys. Codes
// 254 and 255 are outcomes of the update itself and must be caught before the default, which looks
// the code up among the FN errors.
QString UpdateKeysResultToStr(int ResultCode, int Status)
{
    switch (ResultCode) {
    case 0:
        // The two low bits of the status are flags and the rest is the key count: 14 is binary
        // 1110, so the shift gives 3 keys. The cast makes the shift unsigned, so a status with the
        // top bit set does not turn into a negative count.
        return GetRes("ОБНОВЛЕНО КЛЮЧЕЙ: %1, ОШИБОК НЕТ").arg(static_cast<uint32_t>(Status) >> 2);
    case 254: return GetRes("Обновление не производилось, потому что не требуется");
    case 255: return GetRes("Нет связи с сервером АС ОКП");
    default: return GetFNErrorDescription(ResultCode);
    }
}

// Looks only at the two low bits and ignores the key count above them: 12 (binary 1100) gives an
// empty string although it counts 3 keys.
QString UpdateKeysStatusToStr(int Status)
{
    // The urgent bit is tested first because both bits may be set: a status of 3 must read as
    // urgent, not as an ordinary request.
    if (untTypes::TestBit(Status, 1))
        return GetRes("Требуется срочное обновление");
    if (untTypes::TestBit(Status, 0))
        return GetRes("Требуется обновление");
    return QString();
}

TfmDeviceStatus::TfmDeviceStatus(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Запросы"));

    Memo = vcl::NewReportMemo(this, "Memo");
    using THandler = void (TfmDeviceStatus::*)();
    // Each row pairs an object name and a caption with a member function. The single lambda at the
    // end calls that member on this page, so a new button needs just a row and a handler.
    vcl::TButtonColumn buttons(this);
    buttons.AddRows<THandler>(
        {
            {"btnEcrStatus", N_("Длинный запрос"), &TfmDeviceStatus::btnEcrStatusClick},
            {"btnShortEcrStatus", N_("Краткий запрос"), &TfmDeviceStatus::btnShortEcrStatusClick},
            {"btnDeviceMetrics", N_("Параметры устройства"), &TfmDeviceStatus::btnDeviceMetricsClick},
            {"btnResetPrinter", N_("Сбросить состояние"), &TfmDeviceStatus::btnResetPrinterClick},
            {"btnGetModelParams", N_("Параметры модели"), &TfmDeviceStatus::btnGetModelParamsClick},
            {"btnDriverVersion", N_("Версия драйвера"), &TfmDeviceStatus::btnDriverVersionClick},
            {"btnTables", N_("Таблицы..."), &TfmDeviceStatus::btnTablesClick},
            {"btnErrorList", N_("Описания ошибок"), &TfmDeviceStatus::btnErrorListClick},
            {"btnSerial", N_("Заводской номер"), &TfmDeviceStatus::btnSerialClick},
        },
        [this](THandler handler) { (this->*handler)(); });

    auto* layout = new QHBoxLayout(this);
    // The stretch of 1 gives spare width to the memo, so widening the window makes room for report
    // lines and not for the buttons.
    layout->addWidget(Memo, 1);
    layout->addLayout(buttons.Layout());
}

// Builds the long report from one GetECRStatus call. Its shape depends on three capabilities:
// without an FN the fiscal memory sections appear, a cash core adds its own block, and SKNO adds
// the last one.
void TfmDeviceStatus::btnEcrStatusClick()
{
    TPageAction action(this);
    TReportWriter report(Memo, Widths);
    TDriver& d = Driver();
    if (d.GetECRStatus() != 0)
        return;

    report.AddTitle(GetRes(" Запрос состояния:"));
    report.Add(GetRes(" Режим: "));
    report.Add(QStringLiteral("  ") + report.NumAndText(d.ECRMode(), d.ECRModeDescription()));
    report.AddSeparator();
    report.AddValue(GetRes("Версия ПО"), d.ECRSoftVersion());
    report.AddValue(GetRes("Сборка ПО"), report.Num(d.ECRBuild()));
    report.AddValue(GetRes("Дата ПО"), report.Date(d.ECRSoftDate()));

    // Read once and reused for the whole report, so that its sections cannot disagree about which
    // kind of register they describe.
    const bool hasFN = d.CapFN();
    if (!hasFN) {
        report.AddSeparator();
        report.AddValue(GetRes("Версия ПО ФП"), d.FMSoftVersion());
        report.AddValue(GetRes("Сборка ПО ФП"), report.Num(d.FMBuild()));
        report.AddValue(GetRes("Дата ПО ФП"), report.Date(d.FMSoftDate()));
    }
    report.AddSeparator();
    report.AddValue(GetRes("Подрежим"), report.NumAndText(d.ECRAdvancedMode(), d.ECRAdvancedModeDescription()));
    report.AddValue(GetRes("Статус режима"), report.Num(d.ECRModeStatus()));
    report.AddValue(GetRes("Номер ККМ в зале"), report.Num(d.LogicalNumber()));
    report.AddValue(GetRes("Номер документа"), report.Num(d.OpenDocumentNumber()));
    // Held in a variable because the line shows both the number and its name, and the two must
    // come from the same reading.
    const int port = d.PortNumber();
    report.AddValue(GetRes("Интерфейс подключения"), report.NumAndText(port, PortNumberToStr(port)));
    if (!hasFN) {
        report.AddValue(GetRes("Количество фискализаций"), report.Num(d.RegistrationNumber()));
        report.AddValue(GetRes("Осталось фискализаций"), report.Num(d.FreeRegistration()));
    }
    report.AddValue(GetRes("Последняя закрытая смена"), report.Num(d.SessionNumber()));
    if (!hasFN)
        report.AddValue(GetRes("Свободных записей в ФП"), report.Num(d.FreeRecordInFM()));
    report.AddValue(GetRes("Дата"), report.Date(d.Date()));
    report.AddValue(GetRes("Время"), report.Time(d.Time()));
    report.AddValue(GetRes("Заводской номер"), GetSerialNumber(d.SerialNumber()));
    report.AddValue(GetRes("ИНН"), GetINN(d.INN()));

    // This block begins with its own separator, so none is added here.
    AddDeviceFlags(report, hasFN);

    if (!hasFN) {
        report.AddSeparator();
        // The raw value is printed above the decoded lines, so that a reader can check one against
        // the other.
        const int fmFlags = d.FMFlags();
        report.AddValue(GetRes("Флаги ФП"), report.HexAndDec(fmFlags, 2));
        report.AddSeparator();
        AddFiscalMemoryLines(report, d);
    }
    // The two mode lines need only the cash core. The three about fiscal memory records also need
    // a register without an FN, hence the inner check.
    if (d.CapCashCore()) {
        report.AddSeparator();
        report.AddYesNo(GetRes("Режим АСПД"), d.IsASPDMode());
        report.AddYesNo(GetRes("Блокировка ККТ по неверному паролю НИ"), d.IsBlockedByWrongTaxPassword());
        if (!hasFN) {
            report.AddYesNo(GetRes("Повреждены 3 или более записей"), d.IsCorruptedFMRecords());
            report.AddYesNo(GetRes("Повреждена запись фискализации"), d.IsCorruptedFiscalizationInfo());
            // Type 0 is named as a fiscalization or EKLZ activation record; any other value is
            // shown as a shift total.
            report.AddValue(GetRes("Тип последней записи ФП"),
                     d.LastFMRecordType() == 0 ? GetRes("Фиск./активиз. ЭКЛЗ") : GetRes("Сменный итог"));
        }
    }
    // Added whether or not SKNO is there: it closes the report or sets the SKNO block apart.
    report.AddSeparator();
    if (d.CapSKNO())
        AddSKNOStatus(report, d.SKNOStatus());
}

// Like the long report, but built from GetShortECRStatus, with the voltages, the head temperature
// and, on one model, the key update.
void TfmDeviceStatus::btnShortEcrStatusClick()
{
    TPageAction action(this);
    TReportWriter report(Memo, Widths);
    TDriver& d = Driver();
    if (d.GetShortECRStatus() != 0)
        return;

    report.AddTitle(GetRes(" Краткий запрос состояния:"));
    report.Add(GetRes(" Режим: "));
    report.Add(QStringLiteral(" ") + report.NumAndText(d.ECRMode(), d.ECRModeDescription()));
    report.AddSeparator();
    report.AddValue(GetRes("Подрежим"), report.NumAndText(d.ECRAdvancedMode(), d.ECRAdvancedModeDescription()));
    report.AddValue(GetRes("Статус режима"), report.Num(d.ECRModeStatus()));
    report.AddValue(GetRes("Количество операций в чеке"), report.Num(d.QuantityOfOperations()));
    report.AddValue(GetRes("Напряжение батареи, В"), report.Fixed(d.BatteryVoltage(), 2));
    report.AddValue(GetRes("Напряжение источника, В"), report.Fixed(d.PowerSourceVoltage(), 2));
    report.AddValue(GetRes("Предыдущий режим ККТ"), report.Num(d.PreviousECRMode()));
    report.AddValue(GetRes("Температура ТПГ"), report.Num(d.PrinterHeadTemperature()));
    if (d.GetModelID() == ModelWithKeyUpdate) {
        // Both values are fetched before the lines are built, since the text for the result code
        // also needs the status for its key count.
        const int result = d.UpdateKeysResultCode();
        const int status = d.UpdateKeysStatus();
        report.AddValue(GetRes("Код ошибки при обновлении ключей"),
                 TReportWriter::NumAndText(result, UpdateKeysResultToStr(result, status)));
        report.AddValue(GetRes("Статус обновления ключей"), report.NumAndText(status, UpdateKeysStatusToStr(status)));
        // The same split as in UpdateKeysResultToStr: for a status of 14 this line shows 3, while
        // the line above names the request held in the two low bits.
        report.AddValue(GetRes("Кол-во обновленных ключей"), QString::number(static_cast<uint32_t>(status) >> 2));
    }
    if (d.CapLastPrintResult())
        report.AddValue(GetRes("Результат последней печати"), report.Num(d.LastPrintResult()));
    AddDeviceFlags(report, d.CapFN());
    report.AddSeparator();
}

// Adds the raw flag word and then its decoded lines. It makes no status request of its own, so the
// caller must have completed one just before, or the flags describe an earlier state.
void TfmDeviceStatus::AddDeviceFlags(TReportWriter& Report, bool HasFN)
{
    TDriver& d = Driver();
    Report.AddSeparator();
    Report.AddValue(GetRes("Флаги") + QLatin1Char(' ') + GetRes("кассовой техники"), Report.HexAndDec(d.ECRFlags(), 4));
    Report.AddSeparator();
    AddDeviceFlagLines(Report, Widths.YesNo, d, HasFN);
}

// Reads properties only. The caller must have fetched a status first and must have established
// that the register has no FN.
void AddFiscalMemoryLines(TReportWriter& Report, TDriver& d)
{
    Report.AddYesNo(GetRes("24 часа в ФП кончились"), d.IsFM24HoursOver());
    Report.AddYesNo(GetRes("Смена в ФП открыта"), d.IsFMSessionOpen());
    Report.AddYesNo(GetRes("Последняя запись в ФП повреждена"), d.IsLastFMRecordCorrupted());
    // Negated because the driver reports a low battery while the label says the battery is
    // charged; without the negation a weak battery would read as a good one.
    Report.AddYesNo(GetRes("Батарея ФП заряжена более 80 %"), !d.IsBatteryLow());
    Report.AddYesNo(GetRes("Переполнение ФП"), d.FMOverflow());
    Report.AddYesNo(GetRes("ФП2 есть"), d.FM2IsPresent());
    Report.AddYesNo(GetRes("ФП1 есть"), d.FM1IsPresent());
}

// Writes sixteen lines without an FN and two fewer with one. The width is a parameter, so a report
// with another label column can use the same list. The driver must already hold a fresh status.
void AddDeviceFlagLines(TReportWriter& Report, int Width, TDriver& d, bool HasFN)
{
    auto add = [&](const QString& label, bool value) { Report.AddNamed(Width, label, BoolToYesNo(value)); };
    add(GetRes("Увеличенная точность количества"), d.QuantityPointPosition());
    add(GetRes("Бумага на выходе из накопителя"), d.PresenterOut());
    add(GetRes("Бумага на входе в накопитель"), d.PresenterIn());
    // The two EKLZ lines are skipped where they stand instead of being grouped at the end, so the
    // order of the other flags is the same for both kinds of register.
    if (!HasFN)
        add(GetRes("ЭКЛЗ почти заполнена"), d.IsEKLZOverflow());
    add(GetRes("Денежный ящик открыт"), d.IsDrawerOpen());
    add(GetRes("Крышка корпуса поднята"), d.LidPositionSensor());
    add(GetRes("Рычаг термоголовки чека опущен"), d.ReceiptRibbonLever());
    add(GetRes("Рычаг термоголовки журнала опущен"), d.JournalRibbonLever());
    add(GetRes("Оптический датчик чека"), d.ReceiptRibbonOpticalSensor());
    add(GetRes("Оптический датчик журнала"), d.JournalRibbonOpticalSensor());
    if (!HasFN)
        add(GetRes("ЭКЛЗ есть"), d.EKLZIsPresent());
    add(GetRes("2 знака после запятой в цене"), d.PointPosition());
    add(GetRes("Нижний датчик ПД"), d.SlipDocumentIsPresent());
    add(GetRes("Верхний датчик ПД"), d.SlipDocumentIsMoving());
    add(GetRes("Рулон чековой ленты"), d.ReceiptRibbonIsPresent());
    add(GetRes("Рулон контрольной ленты"), d.JournalRibbonIsPresent());
}

// Prints the status word in hex and then one line for each of its bits 0 to 11.
void TfmDeviceStatus::AddSKNOStatus(TReportWriter& Report, int Status)
{
    Report.Add(GetRes("Статус СКНО:") + QStringLiteral(" ") + Report.Hex(Status, 4) + QLatin1Char('h'));
    // A label's position is its bit number, so the order must not change, and a label put in the
    // middle would shift the meaning of those after it. In status 0801h bits 0 and 11 are set,
    // which are the first and the last label.
    const QString labels[] = {
        GetRes("Занят"),
        GetRes("СКЗИ"),
        GetRes("Соединение с сервером"),
        GetRes("Запрет обслуживания по окончанию сертификата СКЗИ"),
        GetRes("Запрет обслуживания по не переданным суточным (сменным) отчетам (Z-отчетам)"),
        GetRes("Запрет обслуживания по переполнению памяти СКНО"),
        GetRes("Идентификация прошла успешно"),
        GetRes("Смена открыта"),
        GetRes("Не завершена процедура по переданному документу"),
        GetRes("Наличие в памяти СКНО не переданных документов"),
        GetRes("Превышен максимальный размер электронного кассового документа"),
        GetRes("СКНО исправно"),
    };
    // Counts along with the loop below and moves on after each line, so the first label is paired
    // with bit 0.
    int bit = 0;
    for (const QString& label : labels)
        Report.Add(label + QStringLiteral(": ") + GetBitStr(Status, bit++));
}

void TfmDeviceStatus::btnDeviceMetricsClick()
{
    TPageAction action(this);
    TReportWriter report(Memo, Widths);
    TDriver& d = Driver();
    if (d.GetDeviceMetrics() != 0)
        return;
    report.AddTitle(GetRes(" Параметры принтера:"));
    // These labels carry their own padding instead of using a width of the writer. A new or
    // reworded label needs the same length, or the colons no longer line up.
    report.Add(GetRes(" Кодовая страница    : ") + report.NumAndText(d.UCodePage(), d.UCodePageText()));
    report.Add(GetRes(" Описание устройства : ") + d.UDescription());
    report.Add(GetRes(" Версия протокола    : ") + report.Num(d.UMajorProtocolVersion()));
    report.Add(GetRes(" Подверсия протокола : ") + report.Num(d.UMinorProtocolVersion()));
    report.Add(GetRes(" Тип устройства      : ") + report.Num(d.UMajorType()));
    report.Add(GetRes(" Подтип устройства   : ") + report.Num(d.UMinorType()));
    report.Add(GetRes(" Модель устройства   : ") + report.Num(d.UModel()));
}

// Creates no report writer, so this handler leaves the memo's text alone.
void TfmDeviceStatus::btnResetPrinterClick()
{
    TPageAction action(this);
    Driver().ResetECR();
}

// Lists the model's parameters by index. The device metrics are requested first, and if that
// fails, no parameter is read.
void TfmDeviceStatus::btnGetModelParamsClick()
{
    TPageAction action(this);
    TReportWriter report(Memo, Widths);
    TDriver& d = Driver();
    if (d.GetDeviceMetrics() != 0)
        return;
    report.AddTitle(GetRes(" Параметры Модели:"));
    const int count = d.ModelParamCount();
    for (int index = 0; index < count; ++index) {
        // The index selects what the next read fetches. The number, description and value used
        // below belong to this index only after ReadModelParam has succeeded.
        d.setModelParamIndex(index);
        // A failed read ends the list, but the lines already added stay in the report.
        if (d.ReadModelParam() != 0)
            break;
        // The number is padded on the left to four characters, so 7 and 123 end in the same column
        // and the descriptions start level.
        const QString label = QStringLiteral("%1. %2")
                                  .arg(d.ModelParamNumber(), 4)
                                  .arg(d.ModelParamDescription());
        report.AddNamed(ModelParamWidth, label, ParamValueToStr(d.ModelParamValue()));
    }
}

// Takes the version from driver properties without a request before them, so there is no return
// code to test.
void TfmDeviceStatus::btnDriverVersionClick()
{
    TPageAction action(this);
    TReportWriter report(Memo, Widths);
    TDriver& d = Driver();
    report.AddTitle(GetRes(" Версия драйвера:"));
    report.AddNamed(VersionWidth, GetRes("Версия"), report.Num(d.DriverMajorVersion()));
    report.AddNamed(VersionWidth, GetRes("Подверсия"), report.Num(d.DriverMinorVersion()));
    report.AddNamed(VersionWidth, GetRes("Релиз"), report.Num(d.DriverRelease()));
    report.AddNamed(VersionWidth, GetRes("Сборка"), report.Num(d.DriverBuild()));
    report.AddNamed(VersionWidth, GetRes("Полная версия"), d.DriverVersion());
}

void TfmDeviceStatus::btnTablesClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // window() gives the top-level window instead of this page, so the dialog belongs to the whole
    // program window. The handle must be set before the dialog is opened.
    d.setParentWnd(static_cast<int>(window()->winId()));
    d.ShowTablesDlg();
}

void TfmDeviceStatus::btnErrorListClick()
{
    TPageAction action(this);
    TReportWriter report(Memo, Widths);
    TDriver& d = Driver();
    if (d.GetDeviceMetrics() != 0)
        return;
    report.AddTitle(QLatin1Char(' ') + GetRes("Описания ошибок"));
    // Covers every value of a one-byte error code, up to 256 lines. The first description that
    // cannot be read ends the list and keeps what was written so far.
    for (int code = 0; code <= 255; ++code) {
        // Tells the driver which code the next read is about, so it has to precede
        // ReadErrorDescription.
        d.setErrorCode(code);
        if (d.ReadErrorDescription() != 0)
            break;
        // Both texts go in with a single arg call, which replaces the markers in one pass. A
        // description that itself contains %1 is therefore printed as it is.
        report.Add(QStringLiteral(" %1: %2").arg(report.Hex(code, 2), d.ErrorDescription()));
    }
}

void TfmDeviceStatus::btnSerialClick()
{
    TPageAction action(this);
    TReportWriter report(Memo, Widths);
    TDriver& d = Driver();
    // A failed read delivers no number: the report would show the one the
    // driver held from before, perhaps another register's.
    if (d.ReadSerialNumber() != 0)
        return;
    report.AddValue(GetRes("Заводской номер"), GetSerialNumber(d.SerialNumber()));
}
