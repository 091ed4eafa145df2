/*
 * Reads back what the register stored, shows it as a report and offers it for printing or saving.
 * ReadResult fills the controller's record, ShowSlip renders that record into the memo, and the
 * print and text buttons work from the memo's lines. The N7 button instead takes the record
 * itself. Device errors while the page opens are held back until the page has been filled as far
 * as possible.
 */
#include "wizard/fmuFiscalizationInfo.h"

#include "foundation/untDriver.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"
#include "wizard/untN7.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int DefaultLineWidth = 40;
constexpr int PrintTries = 5;
constexpr int FeedLines = 8;
// The number of the model parameter that tells whether to cut the paper after printing.
constexpr int CutterParam = 35;

// The save dialog of a report text file.
vcl::FileDialogOptions TextFileOptions(const QString& FileName)
{
    vcl::FileDialogOptions options;
    options.Filter = QStringLiteral("*.txt|*.txt|*.*|*.*");
    options.DefaultExt = QStringLiteral("txt");
    options.FileName = FileName;
    options.OverwritePrompt = true;
    return options;
}

// Also called from the handler that catches a missing driver, hence the test.
void Disconnect()
{
    if (WizardDriver)
        WizardDriver->Disconnect();
}

// Prints the line, again while the register is busy, at most PrintTries
// times; the last result.
int PrintLine(TKelvo& D, const QString& Line)
{
    int code = 0;
    for (int tries = 1;; ++tries) {
        D.setStringForPrinting(Line);
        code = D.PrintString();
        // The return is the only way out of the loop. A register that stays busy is tried five
        // times with four pauses between, and the caller then gets the busy code.
        if (!DriverCore::IsBusy(code) || tries == PrintTries)
            return code;
        BusyPause();
    }
}

} // namespace

TfmFiscalizationInfo::TfmFiscalizationInfo()
{
    setWindowTitle(QStringLiteral("Печать чека о фискализации"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 5);
    lbl1 = vcl::NewLabel(this, "lbl1", QString());
    layout->addWidget(lbl1);
    Memo = vcl::NewReportMemo(this, "Memo");
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(Memo, 1);
    lblRegister = vcl::NewLabel(this, "lblRegister", QStringLiteral("Необходимо зарегистрировать ККТ в личном кабинете ОФД"));
    layout->addWidget(lblRegister);
    auto* buttons = new QHBoxLayout;
    btnPrintReceipt = vcl::NewButton(this, "btnPrintReceipt", QStringLiteral("Распечатать чек для регистрации в ЛК ОФД"),
                                     this, &TfmFiscalizationInfo::btnPrintReceiptClick);
    btnSave = vcl::NewButton(this, "btnSave", QStringLiteral("Сохранить..."), this, &TfmFiscalizationInfo::btnSaveClick);
    btnSaveN7 = vcl::NewButton(this, "btnSaveN7", QStringLiteral("Сохранить в формате N7..."), this,
                               &TfmFiscalizationInfo::btnSaveN7Click);
    for (QPushButton* button : {btnPrintReceipt, btnSave, btnSaveN7})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    lblNext = vcl::NewLabel(this, "lblNext", QStringLiteral("Для продолжения нажмите \"Далее\""));
    layout->addWidget(lblNext);
}

void TfmFiscalizationInfo::FormShow()
{
    // The registration is written: Back then Next would write it again.
    HoldPrev(true);
    // The first error is kept so that a failed read does not leave the page blank. An error from
    // ShowSlip is stored only if there is none yet, because the earlier one is likely the cause.
    std::exception_ptr error;
    try {
        ReadResult();
    } catch (...) {
        error = std::current_exception();
    }
    try {
        ShowSlip();
    } catch (...) {
        if (!error)
            error = std::current_exception();
    }
    // Set before the error is raised again, so the button is right on a page that opened with a
    // failure too.
    btnSaveN7->setVisible(Controller()->N7Mode);
    if (error)
        std::rethrow_exception(error);
}

void TfmFiscalizationInfo::ReadResult()
{
    TRegParams& r = Controller()->RegParams;
    try {
        TKelvo& d = RequireDriver();
        // Printing has to finish before the result is queried.
        CheckDriverResult(d.WaitForPrinting());
        CheckDriverResult(d.FNGetSerial());
        r.FNSerial = d.SerialNumber();
        CheckDriverResult(d.FNGetFiscalizationResult());
        // A TDateTime counts days, with the time of day as the fraction, so adding the two gives
        // the full moment: day 45000 plus 0.5 is noon of that day.
        r.DateTime = TDateTime(d.Date().Value + d.Time().Value);
        r.INN = d.INN().trimmed();
        r.RNM = d.KKTRegistrationNumber().trimmed();
        r.TaxSystem = static_cast<uint8_t>(d.TaxType());
        r.WorkMode = static_cast<uint8_t>(d.WorkMode());
        r.ReasonCode = d.RegistrationReasonCode();
        r.DocNumber = d.DocumentNumber();
        r.FiscalSign = d.FiscalSignAsString();
        // Taken from the table because SerialNumber was last filled by FNGetSerial.
        r.KKTSerial = ReadTableStr(18, 1, 1).trimmed();
        r.Cashier = ReadTableStr(18, 1, 8).trimmed();
        r.User = ReadTableStr(18, 1, 7).trimmed();
        r.Address = ReadTableStr(18, 1, 9).trimmed();
        r.OFDName = ReadTableStr(18, 1, 10).trimmed();
        r.OFDUrl = ReadTableStr(18, 1, 11).trimmed();
        r.OFDINN = ReadTableStr(18, 1, 12).trimmed();
        r.VersionKKT = QStringLiteral("001");
        // 1 marks a first registration and 2 a repeated one; the N7 file name is built from it as
        // well.
        r.DocType = r.FirstTime ? 1 : 2;
    } catch (...) {
        // Fields assigned before the failure keep their new values, so the report can mix them
        // with what the record held earlier.
        Disconnect();
        throw;
    }
    Disconnect();
}

// Font metrics are in dots: a print width of 576 with characters 12 wide gives 48 per line.
int TfmFiscalizationInfo::GetLineWidth(int FontType)
{
    TKelvo& d = RequireDriver();
    d.setFontType(FontType);
    CheckDriverResult(d.GetFontMetrics());
    // Tested before the division below, which a zero width would break.
    if (d.CharWidth() == 0)
        return DefaultLineWidth;
    // A print width below one character would leave lines that never wrap.
    const int width = d.PrintWidth() / d.CharWidth();
    return width < 1 ? DefaultLineWidth : width;
}

void TfmFiscalizationInfo::ShowSlip()
{
    const TRegParams& r = Controller()->RegParams;
    // The old report is cleared before the register is asked for its font, so a failure there
    // leaves an empty memo and not an outdated report.
    FSlip.Clear();
    Memo->clear();
    lbl1->setText(r.FirstTime ? QStringLiteral("Произведена фискализация ККТ со следующими параметрами:")
                              : QStringLiteral("Произведена перерегистрация ККТ со следующими параметрами:"));
    // The width must be set before RegParamsToSlip, which lays the lines out for it.
    FSlip.setWidth(GetLineWidth(1));
    FSlip.setRightAligned(true);
    RegParamsToSlip(FSlip, r, true);
    Memo->setPlainText(FSlip.Lines().join(QLatin1Char('\n')));
}

QStringList TfmFiscalizationInfo::MemoLines() const
{
    // Splitting an empty text would give one empty line, which would then be printed or saved; an
    // empty memo has to give no lines.
    if (Memo->document()->isEmpty())
        return {};
    return Memo->toPlainText().split(QLatin1Char('\n'));
}

void TfmFiscalizationInfo::btnPrintReceiptClick()
{
    TKelvo& d = RequireDriver();
    // The lines come from the memo, so the printed report matches the one on the page, wrapped for
    // font 1.
    const QStringList lines = MemoLines();
    int failed = 0;
    int lastCode = 0;
    QString lastText;
    try {
        for (const QString& line : lines) {
            const int code = PrintLine(d, line);
            // A line that fails does not stop the rest. The failures are counted, and only the
            // last code and its text are kept for the message.
            if (code != 0) {
                ++failed;
                lastCode = code;
                // Fetched at once, because the description belongs to the driver's latest call and
                // the next line would replace it.
                lastText = d.ResultCodeDescription();
            }
        }
        // The feed, the wait and the parameter read are checked, so an error in one of them ends
        // the printing and replaces the summary of failed lines.
        d.setStringQuantity(FeedLines);
        CheckDriverResult(d.FeedDocument());
        CheckDriverResult(d.WaitForPrinting());
        d.setCutType(true);
        d.setModelParamNumber(CutterParam);
        CheckDriverResult(d.ReadModelParamValue());
        if (d.ModelParamValue().AsBool())
            d.CutCheck();
    } catch (...) {
        d.Disconnect();
        throw;
    }
    // Disconnected before the warning opens, so the connection is not held while the user reads
    // it.
    d.Disconnect();
    if (failed > 0)
        vcl::Dialogs().Warning(QStringLiteral("Не напечатано строк: %1 из %2.\nОшибка %3, %4")
                                   .arg(failed)
                                   .arg(lines.size())
                                   .arg(lastCode)
                                   .arg(lastText));
}

void TfmFiscalizationInfo::btnSaveClick()
{
    // A cancelled dialog gives no value, and nothing is written.
    const std::optional<QString> file = vcl::Dialogs().SaveFile(TextFileOptions(QString()));
    if (file)
        WriteN7Lines(MemoLines(), *file);
}

void TfmFiscalizationInfo::btnSaveN7Click()
{
    const TRegParams& r = Controller()->RegParams;
    // The suggested name comes from the document type, factory code, serial and date of the
    // record, so it depends on what ReadResult stored.
    const std::optional<QString> file =
        vcl::Dialogs().SaveFile(TextFileOptions(N7FileName(r.DocType, r.N7FactoryCode, r.KKTSerial, r.DateTime)));
    if (file)
        WriteN7Registration(r, *file);
}

void TfmFiscalizationInfo::Next()
{
    Controller()->NextPageClass = PageClass::TfmFinalMessage;
}
