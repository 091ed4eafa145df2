/*
 * Builds a long text report about the register, section by section, and saves it to a file. The
 * button handler creates a loop and a writer, and TFullReport uses them with the loop's driver: a
 * section makes a driver call, then formats the properties that call filled in. Between calls Step
 * or Pump lets events through, which is how the interrupt button can set the stop flag while the
 * report is still running. A stop or a failed call leaves the sections as an exception, and the
 * handler adds an EAbort's message as the last line. What was written up to that point stays in
 * the memo and can be saved.
 */
#include "testprog/service/fmuFullStatus.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/AtomicFile.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/GuiLoop.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untReport.h"
#include "testprog/frame/untUtil.h"
#include "testprog/service/fmuDeviceStatus.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr TReportWriter::TWidths Widths{.Value = 24, .YesNo = 33, .Separator = 52};
// The cash section's heading has its own separator width, unlike the other sections, which use the
// writer's title.
constexpr int RegisterHeadWidth = 54;
constexpr int RegisterNameWidth = 44;
// Numbering starts at 0, so up to 256 registers are read.
constexpr int LastRegister = 255;
constexpr int CashCoreParam = 28;
// The code that ends the table walk normally; any other one counts as a failure.
constexpr int NoSuchTable = 93;
// The code that ends the list of operation registers normally.
constexpr int PastLastRegister = 51;

// " %3d.%-44s : %s", padded by characters.
QString RegisterLine(int Number, const QString& Name, const QString& Value)
{
    // Name and value go in with a single arg call, so a "%3" inside a register's name is not taken
    // for a placeholder. Number 7 is padded to "  7".
    return QStringLiteral(" %1.%2 : %3")
        .arg(Number, 3)
        .arg(Name.leftJustified(RegisterNameWidth, QLatin1Char(' ')), Value);
}

// The report's sections, written through the loop's own driver reference.
class TFullReport {
public:
    // Holds references only: the loop and the writer must outlive this object.
    TFullReport(TGuiLoop& Loop, TReportWriter& Report) : FLoop(Loop), FReport(Report), d(Loop.Driver()) {}

    void FullStatus();
    void ShortStatus();
    void DeviceMetrics();
    void Tables();
    void CashRegisters();
    void OperationRegisters();

private:
    // Shows what is written, lets events through, stops when asked to, then
    // ends the report silently on a failed call.
    void Step(int ResultCode)
    {
        // The driver call passed as the argument has already run by now. Flushing first puts the
        // finished lines in the memo before events are handled, and the stop request is considered
        // before the result code. Step(0) is thus a pure pause.
        FReport.Flush();
        FLoop.Step();
        TPage::Check(ResultCode);
    }
    // " Режим: ", the mode and its text, a separator.
    void AddMode();
    // The sub-mode and the mode's status.
    void AddAdvancedMode();
    // HasFN is handed on to the shared flag lines, which are the same for the long and the short
    // status.
    void AddFlags(bool HasFN);
    int WalkTables();

    TGuiLoop& FLoop;
    TReportWriter& FReport;
    // The same driver the loop holds; each call overwrites its properties, so they must be read
    // before the next call that fills them.
    TDriver& d;
};

// Reads what the last status call left in the driver, so a caller must have made that call first.
void TFullReport::AddMode()
{
    FReport.Add(GetRes(" Режим: "));
    FReport.Add(QLatin1Char(' ') + TReportWriter::NumAndText(d.ECRMode(), d.ECRModeDescription()));
    FReport.AddSeparator();
}

void TFullReport::AddAdvancedMode()
{
    FReport.AddValue(GetRes("Подрежим"),
                     TReportWriter::NumAndText(d.ECRAdvancedMode(), d.ECRAdvancedModeDescription()));
    FReport.AddValue(GetRes("Статус режима"), TReportWriter::Num(d.ECRModeStatus()));
}

void TFullReport::AddFlags(bool HasFN)
{
    FReport.AddSeparator();
    FReport.AddValue(GetRes("Флаги"), TReportWriter::HexAndDec(d.ECRFlags(), 4));
    FReport.AddSeparator();
    AddDeviceFlagLines(FReport, Widths.YesNo, d, HasFN);
}

// Makes all its driver calls first and writes afterwards, so a failure in any of them ends the
// report before this section has a title. The lines about the fiscal memory are written only for a
// register without an FN, and some others only when the model parameter says so.
void TFullReport::FullStatus()
{
    Step(d.GetDeviceMetrics());
    Step(d.GetECRStatus());
    // The parameter's number is an input of ReadModelParamValue and must be set before it.
    d.setModelParamNumber(CashCoreParam);
    Step(d.ReadModelParamValue());
    const com::OleVariant cashCoreValue = d.ModelParamValue();
    // The type is tested before the value is taken; anything but a Bool counts as false.
    const bool cashCore = cashCoreValue.Type() == com::VarType::Bool && cashCoreValue.AsBool();
    const bool hasFN = d.CapFN();

    FReport.AddTitle(GetRes(" Запрос состояния:"));
    AddMode();
    FReport.AddValue(GetRes("Версия ПО"), d.ECRSoftVersion());
    FReport.AddValue(GetRes("Сборка ПО"), TReportWriter::Num(d.ECRBuild()));
    FReport.AddValue(GetRes("Дата ПО"), TReportWriter::Date(d.ECRSoftDate()));
    if (!hasFN) {
        FReport.AddSeparator();
        FReport.AddValue(GetRes("Версия ПО ФП"), d.FMSoftVersion());
        FReport.AddValue(GetRes("Сборка ПО ФП"), TReportWriter::Num(d.FMBuild()));
        FReport.AddValue(GetRes("Дата ПО ФП"), TReportWriter::Date(d.FMSoftDate()));
    }
    FReport.AddSeparator();
    AddAdvancedMode();
    FReport.AddValue(GetRes("Номер ККМ в зале"), TReportWriter::Num(d.LogicalNumber()));
    FReport.AddValue(GetRes("Номер документа"), TReportWriter::Num(d.OpenDocumentNumber()));
    FReport.AddValue(GetRes("Интерфейс подключения"), TReportWriter::Num(d.PortNumber()));
    if (!hasFN) {
        FReport.AddValue(GetRes("Количество фискализаций"), TReportWriter::Num(d.RegistrationNumber()));
        FReport.AddValue(GetRes("Осталось фискализаций"), TReportWriter::Num(d.FreeRegistration()));
    }
    FReport.AddValue(GetRes("Последняя закрытая смена"), TReportWriter::Num(d.SessionNumber()));
    if (!hasFN)
        FReport.AddValue(GetRes("Свободных записей в ФП"), TReportWriter::Num(d.FreeRecordInFM()));
    FReport.AddValue(GetRes("Дата"), TReportWriter::Date(d.Date()));
    FReport.AddValue(GetRes("Время"), TReportWriter::Time(d.Time()));
    if (!hasFN)
        FReport.AddValue(GetRes("Заводской номер"), GetSerialNumber(d.SerialNumber()));
    FReport.AddValue(GetRes("ИНН"), GetINN(d.INN()));

    AddFlags(hasFN);

    FReport.AddSeparator();
    if (!hasFN) {
        FReport.AddValue(GetRes("Флаги ФП"), TReportWriter::HexAndDec(d.FMFlags(), 2));
        // Needs both conditions: no FN, and the model parameter set.
        if (cashCore)
            FReport.AddValue(GetRes("Доп. Флаги ФП"), TReportWriter::HexAndDec(d.FMFlagsEx(), 2));
    }
    FReport.AddSeparator();
    if (!hasFN)
        AddFiscalMemoryLines(FReport, d);
    if (cashCore) {
        FReport.AddYesNo(GetRes("Режим АСПД"), d.IsASPDMode());
        if (!hasFN) {
            FReport.AddYesNo(GetRes("Повреждены 3 или более записей"), d.IsCorruptedFMRecords());
            FReport.AddYesNo(GetRes("Повреждена запись фискализации"), d.IsCorruptedFiscalizationInfo());
        }
    }
    FReport.AddSeparator();
}

// Repeats the metrics call and then takes the short status, so the mode lines here come from that
// second answer and may differ from those in the long section.
void TFullReport::ShortStatus()
{
    Step(d.GetDeviceMetrics());
    Step(d.GetShortECRStatus());
    const bool hasFN = d.CapFN();

    FReport.AddTitle(GetRes(" Краткий запрос состояния:"));
    AddMode();
    AddAdvancedMode();
    FReport.AddValue(GetRes("Количество операций в чеке"), TReportWriter::Num(d.QuantityOfOperations()));
    FReport.AddValue(GetRes("Напряжение батареи, В"), TReportWriter::Number(d.BatteryVoltage()));
    FReport.AddValue(GetRes("Напряжение источника, В"), TReportWriter::Number(d.PowerSourceVoltage()));
    if (!hasFN) {
        FReport.AddValue(GetRes("Ошибка ФП"), TReportWriter::Num(d.FMResultCode()));
        FReport.AddValue(GetRes("Ошибка ЭКЛЗ"), TReportWriter::Num(d.EKLZResultCode()));
    }
    AddFlags(hasFN);
    FReport.AddSeparator();
}

void TFullReport::DeviceMetrics()
{
    Step(d.GetDeviceMetrics());
    FReport.AddTitle(GetRes(" Параметры принтера:"));
    // The labels carry their own padding up to the colon, so a changed or translated label must
    // keep the same length for the column to hold.
    FReport.Add(GetRes(" Кодовая страница    : ") + TReportWriter::Num(d.UCodePage()));
    FReport.Add(GetRes(" Описание устройства : ") + d.UDescription());
    FReport.Add(GetRes(" Версия протокола    : ") + TReportWriter::Num(d.UMajorProtocolVersion()));
    FReport.Add(GetRes(" Подверсия протокола : ") + TReportWriter::Num(d.UMinorProtocolVersion()));
    FReport.Add(GetRes(" Тип устройства      : ") + TReportWriter::Num(d.UMajorType()));
    FReport.Add(GetRes(" Подтип устройства   : ") + TReportWriter::Num(d.UMinorType()));
    FReport.Add(GetRes(" Модель устройства   : ") + TReportWriter::Num(d.UModel()));
}

// Separates the expected end of the walk from a failure: code 93 finishes the section and the
// report goes on, while any other code goes to Step, which shows the lines so far and then ends
// the report.
void TFullReport::Tables()
{
    FReport.AddTitle(GetRes(" ТАБЛИЦЫ:"));
    const int code = WalkTables();
    // Past the last table.
    if (code != NoSuchTable)
        Step(code);
}

// The code that ended the walk.
int TFullReport::WalkTables()
{
    // The number of tables is not known beforehand, so there is no upper bound: the walk goes on
    // until a driver call returns a nonzero code.
    for (int table = 1;; ++table) {
        Step(0);
        d.setTableNumber(table);
        if (const int code = d.GetTableStruct(); code != 0)
            return code;
        FReport.Add(QString());
        FReport.AddSeparator();
        FReport.Add(GetRes(" ТАБЛИЦА %1. %2. Рядов:%3 Полей:%4")
                        .arg(QString::number(d.TableNumber()), d.TableName(), QString::number(d.RowNumber()),
                             QString::number(d.FieldNumber())));
        FReport.Add(GetRes(" Ряд.Поле. Наименование:Значение"));
        FReport.AddSeparator();

        d.setTableNumber(table);
        if (const int code = d.GetTableStruct(); code != 0)
            return code;
        // The walk sets RowNumber and FieldNumber: the bounds are taken first.
        const int rows = d.RowNumber();
        const int fields = d.FieldNumber();
        for (int row = 1; row <= rows; ++row) {
            // Set once per row, while the field number changes inside; GetFieldStruct and
            // ReadTable both work on the current table, row and field.
            d.setRowNumber(row);
            for (int field = 1; field <= fields; ++field) {
                // Pausing at every field, not just every table, keeps the window responsive and
                // lets a stop take effect within a long table.
                Step(0);
                d.setFieldNumber(field);
                if (const int code = d.GetFieldStruct(); code != 0)
                    return code;
                if (const int code = d.ReadTable(); code != 0)
                    return code;
                // Row 3, field 12 comes out as " 03.12. name:value". The name and value are put in
                // together, so percent signs in them stay as they are.
                FReport.Add(QStringLiteral(" %1.%2. %3:%4")
                                .arg(row, 2, 10, QLatin1Char('0'))
                                .arg(field, 2, 10, QLatin1Char('0'))
                                .arg(d.FieldName(), d.ValueOfFieldString()));
            }
            FReport.AddSeparator();
        }
    }
}

// Does not use Step: it raises EAbort itself, so that the report's last line names the driver's
// error code and its description. The stop flag is checked at the top of each turn, after the
// previous turn's Pump has let a click through.
void TFullReport::CashRegisters()
{
    FReport.Add(QString());
    FReport.Add(GetRes(" ДЕНЕЖНЫЕ РЕГИСТРЫ:"));
    FReport.Add(SeparatorLine(RegisterHeadWidth));
    for (int reg = 0; reg <= LastRegister; ++reg) {
        if (FLoop.Stopped())
            throw EAbort(GetRes("<Прервано пользователем>").toStdString());
        d.setRegisterNumber(reg);
        if (d.GetCashReg() != 0)
            throw EAbort(GetRes("<Прервано в результате ошибки: %1 %2>")
                             .arg(d.ResultCode())
                             .arg(d.ResultCodeDescription())
                             .toStdString());
        // The name and the contents belong to the register just read, so they are taken before the
        // next number is set.
        FReport.Add(RegisterLine(reg, d.NameCashReg(), d.AmountToStr(d.ContentsOfCashRegister())));
        FReport.Flush();
        FLoop.Pump();
    }
}

void TFullReport::OperationRegisters()
{
    FReport.AddTitle(GetRes(" ОПЕРАЦИОННЫЕ РЕГИСТРЫ:"));
    for (int reg = 0; reg <= LastRegister; ++reg) {
        d.setRegisterNumber(reg);
        const int code = d.GetOperationReg();
        // A register with fewer operation registers ends the list here.
        if (code == PastLastRegister)
            break;
        // Comes after the test for the end of the list; otherwise Step would treat the expected
        // code 51 as a failure and cut the report short.
        Step(code);
        // AmountToStr takes a Currency, so the whole count is scaled to Currency's units: a count
        // of 5 becomes exactly 5. Widening to 64 bits before multiplying keeps a large count from
        // overflowing.
        const Currency count = Currency::FromCount(int64_t{d.ContentsOfOperationRegister()} * Currency::Scale);
        FReport.Add(RegisterLine(reg, d.NameOperationReg(), d.AmountToStr(count)));
    }
}

} // namespace

// Every line gets an ending, the last one too: "a" and "b" give six bytes. An empty list gives
// empty data.
QByteArray MemoLinesToAnsi(const QStringList& Lines)
{
    QByteArray data;
    for (const QString& line : Lines)
        data += rtl::QStringToAnsi(line) + QByteArrayLiteral("\r\n");
    return data;
}

TfmFullStatus::TfmFullStatus(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Полное состояние"));

    Memo = vcl::NewReportMemo(this, "Memo");
    vcl::TButtonColumn buttons(this);
    buttons.Add("btnFullEcrStatus", N_("Получить"), &TfmFullStatus::btnFullEcrStatusClick);
    buttons.Add("btnSaveToFile", N_("Сохранить"), &TfmFullStatus::btnSaveToFileClick);
    // Kept as a member because the report has to enable it when it starts.
    btnInterrupt = buttons.Add("btnInterrupt", N_("Прервать"), &TfmFullStatus::btnInterruptClick);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addLayout(buttons.Layout());
}

// Stays on the stack for the whole report while other handlers run inside it through the loop. The
// sections run in a fixed order, and an exception in one skips all that follow.
void TfmFullStatus::btnFullEcrStatusClick()
{
    TPageAction action(this);
    TGuiLoop loop(this, FStopFlag, GetRes("<Прервано пользователем>"));
    // Must be enabled before the first section, or the running report could not be stopped.
    btnInterrupt->setEnabled(true);
    TReportWriter report(Memo, Widths);
    // Once the loop runs, the page may be freed under it: the sections
    // reach only the loop, the writer and the driver.
    try {
        report.AddTitle(GetRes(" Полное состояние"));
        TFullReport sections(loop, report);
        sections.FullStatus();
        sections.ShortStatus();
        sections.DeviceMetrics();
        sections.Tables();
        sections.CashRegisters();
        sections.OperationRegisters();
        // Reached only when every section has finished, so an interrupted report ends with the
        // message instead.
        report.AddSeparator();
    } catch (const EAbort& e) {
        // The messages were made with toStdString, which writes UTF-8, and fromStdString reads
        // them back the same way.
        report.Add(QString::fromStdString(e.Message()));
    }
}

void TfmFullStatus::btnSaveToFileClick()
{
    vcl::FileDialogOptions options;
    options.Filter = GetRes("Текстовые файлы (*.txt)") + QStringLiteral("|*.txt|") + GetRes("Все файлы (*.*)")
                     + QStringLiteral("|*.*");
    options.OverwritePrompt = true;
    const std::optional<QString> path = vcl::Dialogs().SaveFile(options);
    if (!path)
        return;
    const QString text = Memo->toPlainText();
    // Splitting an empty text would give one empty line and so a file holding just CR LF; the
    // empty list gives an empty file.
    const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    QString error;
    // The old file stays whole when the write fails.
    if (!vcl::WriteFileAtomic(*path, MemoLinesToAnsi(lines), &error))
        throw EInOutError((GetRes("Не удалось записать файл") + QStringLiteral(" \"%1\": %2").arg(*path, error))
                              .toStdString());
}

// Only sets the flag. It runs from within the report's own event handling, and the report ends at
// its next check, not in the middle of a driver call.
void TfmFullStatus::btnInterruptClick()
{
    FStopFlag = true;
}
