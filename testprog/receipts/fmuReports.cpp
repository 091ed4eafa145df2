/*
 * Calls the register's reports through the driver and lists what two of its operations return. Ten
 * buttons share one handler, which is given the driver method as a pointer; opening a shift and
 * the calculation-state report have their own handlers, because they read driver properties after
 * the call. Each handler clears the memo first, so lines of an earlier operation do not stay
 * beside the new ones.
 */
#include "testprog/receipts/fmuReports.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/fn/untFNKeys.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untReport.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>

#include <cstdint>

namespace {

// "Номер ФД" has 8 characters and is padded with 16 blanks; a title of 34, such as "Кол-во
// неподтвержденных документов", pushes its value 10 places out of the column.
constexpr int TitleWidth = 24;
constexpr int ModelWithKeyUpdate = 254;

} // namespace

TfmReports::TfmReports(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Отчеты"));

    memResult = vcl::NewReportMemo(this, "memResult");
    vcl::TButtonColumn buttons(this);
    // The lambda receives the method of the pressed row. A further report needs just a row here,
    // as long as its method takes no arguments and returns int.
    buttons.AddRows<TReport>(
        {
            {"btnPrintDepartmentReport", N_("Снять отчёт по отделам"), &TDriver::PrintDepartmentReport},
            {"btnPrintReportWithCleaning", N_("Закрыть смену"), &TDriver::PrintReportWithCleaning},
            {"btnPrintTaxReport", N_("Снять отчет по налогам"), &TDriver::PrintTaxReport},
            {"btnPrintOperationReg", N_("Печать операционных регистров"), &TDriver::PrintOperationReg},
            {"btnPrintReportWithoutCleaning", N_("Снять отчёт без гашения"), &TDriver::PrintReportWithoutCleaning},
            {"btnPrintZReportInBuffer", N_("Снять отчёт с гашением в буфер"), &TDriver::PrintZReportInBuffer},
            {"btnPrintZReportFromBuffer", N_("Распечатать отчёт с гашением из буфера"),
             &TDriver::PrintZReportFromBuffer},
            {"btnPrintCashierReport", N_("Снять отчёт по кассирам"), &TDriver::PrintCashierReport},
            {"btnPrintHourlyReport", N_("Снять отчёт почасовой"), &TDriver::PrintHourlyReport},
            {"btnPrintWareReport", N_("Снять отчёт по товарам"), &TDriver::PrintWareReport},
        },
        [this](TReport report) { PrintReport(report); });
    buttons.Add("btnOpenSession", N_("Открыть смену"), &TfmReports::btnOpenSessionClick);
    buttons.Add("btnFNBuildCalculationStateReport", N_("Отчет о состоянии расчетов"),
                &TfmReports::btnFNBuildCalculationStateReportClick);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(memResult, 1);
    layout->addLayout(buttons.Layout());
}

void TfmReports::AddLine(const QString& Title, const QString& Value)
{
    AddLineWidth(TitleWidth, Title, Value);
}

void TfmReports::AddLineWidth(int Width, const QString& Title, const QString& Value)
{
    memResult->appendPlainText(NamedLine(Width, Title, Value));
}

void TfmReports::AddMemoLine(const QString& Text)
{
    // The blank is put on before the split, so only the first part is indented: "A", CR LF, "B"
    // gives " A" and "B". An empty text still adds a line holding one blank.
    const QStringList lines = (QLatin1Char(' ') + Text).split(QStringLiteral("\r\n"));
    for (const QString& line : lines)
        memResult->appendPlainText(line);
}

void TfmReports::PrintReport(TReport Report)
{
    TPageAction action(this);
    memResult->clear();
    // The result is the status panel's.
    (Driver().*Report)();
}

void TfmReports::btnOpenSessionClick()
{
    TPageAction action(this);
    memResult->clear();
    TDriver& d = Driver();
    Check(d.OpenSession());
    // On other models the memo stays empty after the shift is opened.
    if (d.GetModelID() != ModelWithKeyUpdate)
        return;
    Check(d.GetShortECRStatus());
    AddMemoLine(GetRes("Состояние обновления ключей:"));
    AddMemoLine(GetUpdateKeysResult(d.UpdateKeysResultCode(), d.UpdateKeysStatus()));
}

void TfmReports::btnFNBuildCalculationStateReportClick()
{
    TPageAction action(this);
    memResult->clear();
    TDriver& d = Driver();
    Check(d.FNBuildCalculationStateReport());
    AddLine(GetRes("Номер ФД"), QString::number(d.DocumentNumber()));
    // A 32-bit sign: 2^31 and above are no negative numbers.
    AddLine(GetRes("Фискальный признак"), QString::number(static_cast<uint32_t>(d.FiscalSign())));
    AddLine(GetRes("Кол-во неподтвержденных документов"), QString::number(d.DocumentCount()));
    // Date gives whole days and Time a fraction of a day, so their sum is one moment: 18:00 adds
    // 0.75.
    AddLine(GetRes("Дата первого неподтвержденного документа"),
            TReportWriter::DateTime(TDateTime(d.Date().Value + d.Time().Value)));
}
