/*
 * Reads the print buffer through the driver and shows it in the memo: the line counts, one line by
 * its number, or all lines in turn. A line is fetched by setting its number and format, calling
 * ReadPrintBufferLine and taking the text from StringForPrinting. The full read runs on the GUI
 * thread and calls Pump after each line, so that the stop button can end it. That button and the
 * loop share FStopFlag.
 */
#include "testprog/printing/fmuPrintBuffer.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/GuiLoop.h"
#include "testprog/frame/LangUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// "%.3d: %s"
QString BufferLine(int Number, const QString& Text)
{
    return QStringLiteral("%1: %2").arg(Number, 3, 10, QLatin1Char('0')).arg(Text);
}

} // namespace

TfmPrintBuffer::TfmPrintBuffer(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Буфер"));

    Memo = vcl::NewReportMemo(this, "Memo");
    auto* form = new QFormLayout;
    seLineNumber = vcl::NewSpin(this, "seLineNumber", {.Min = 0, .Max = 65535});
    vcl::AddRow(form, N_("Номер строки:"), seLineNumber);
    cbPrintBufferFormat = vcl::NewCombo(this, "cbPrintBufferFormat",
                                        {.Items = {N_("Без изменений"), N_("Только текст"), N_("Все символы")}});
    vcl::AddRow(form, N_("Формат строки:"), cbPrintBufferFormat);

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnReadLineNumber", N_("Получить количество строк"), &TfmPrintBuffer::btnReadLineNumberClick);
    buttons.Add("btnReadLine", N_("Получить строку по номеру"), &TfmPrintBuffer::btnReadLineClick);
    buttons.Add("btnReadBuffer", N_("Получить весь буфер"), &TfmPrintBuffer::btnReadBufferClick);
    buttons.Add("btnClearBuffer", N_("Очистить буфер печати"), &TfmPrintBuffer::btnClearBufferClick);
    buttons.Add("btnClear", N_("Очистить"), [this] { Memo->clear(); });
    btnStop = buttons.Add("btnStop", N_("Прервать"), &TfmPrintBuffer::btnStopClick);
    btnStop->setEnabled(false);

    auto* left = new QVBoxLayout;
    left->addWidget(Memo, 1);
    left->addLayout(form);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

void TfmPrintBuffer::FormCreate()
{
    // Starts with the third format; the index is the value sent as PrintBufferFormat.
    cbPrintBufferFormat->setCurrentIndex(2);
}

void TfmPrintBuffer::btnReadLineNumberClick()
{
    TPageAction action(this);
    Memo->clear();
    TDriver& d = Driver();
    Check(d.ReadPrintBufferLineNumber());
    Memo->appendPlainText(
        QStringLiteral("%1 : %2").arg(GetRes("Количество строк в буфере печати")).arg(d.PrintBufferLineNumber()));
    // After this request LineNumber holds the count of printed lines. In the line reads the same
    // property is the number of the line wanted.
    Memo->appendPlainText(QStringLiteral("%1 : %2").arg(GetRes("Количество напечатаных строк")).arg(d.LineNumber()));
}

void TfmPrintBuffer::btnReadLineClick()
{
    TPageAction action(this);
    Memo->clear();
    TDriver& d = Driver();
    d.setLineNumber(seLineNumber->value());
    d.setPrintBufferFormat(cbPrintBufferFormat->currentIndex());
    Check(d.ReadPrintBufferLine());
    Memo->appendPlainText(d.StringForPrinting());
}

void TfmPrintBuffer::EnableButtons(bool Value)
{
    TPage::EnableButtons(Value);
    // Comes after the base call so that it has the last word: the stop button ends up off for
    // either value. The full read turns it on itself, once its TPageAction exists.
    btnStop->setEnabled(false);
}

void TfmPrintBuffer::btnReadBufferClick()
{
    TPageAction action(this);
    TGuiLoop loop(this, FStopFlag);
    btnStop->setEnabled(true);
    Memo->clear();
    TDriver& d = loop.Driver();
    d.setPrintBufferFormat(cbPrintBufferFormat->currentIndex());
    Check(d.ReadPrintBufferLineNumber());
    const int count = d.PrintBufferLineNumber();
    for (int number = 0; number < count; ++number) {
        d.setLineNumber(number);
        Check(d.ReadPrintBufferLine());
        Memo->appendPlainText(BufferLine(number, d.StringForPrinting()));
        // Nothing of the page is touched once the loop is to stop: it may
        // be gone.
        if (loop.Pump())
            return;
    }
}

void TfmPrintBuffer::btnClearBufferClick()
{
    TPageAction action(this);
    Check(Driver().ClearPrintBuffer());
}

void TfmPrintBuffer::btnStopClick()
{
    // Only leaves the request; the reading ends when the loop's Pump reports it, after the line in
    // progress has been shown.
    FStopFlag = true;
}
