/*
 * Prints barcodes through the driver's PrintBarcodeUsingPrinter, either one with the chosen type
 * and data or a run of captioned samples. One table fills the type list and another supplies the
 * samples. Height, bar width, HRI position and font are set once per click and hold for the whole
 * run, while the type and data are set for each barcode. Both buttons finish with the same
 * optional cut and full-width line.
 */
#include "testprog/printing/fmuPrintBarcodePrinter.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/printing/BarcodePrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

// The codes have gaps: 9, 18 and 19 are not used. From PDF417 on, the position in the table is no
// longer the code: PDF417 is item 9 with code 10, and CODE32 is item 17 with code 20. The array
// size is repeated in the header's declaration, so a new row changes both.
const std::array<TBarcode, 18> PrinterBarcodes = {{
    {0, "UPC-A"},
    {1, "UPC-E"},
    {2, "EAN13 (JAN)"},
    {3, "EAN8 (JAN)"},
    {4, "CODE39"},
    {5, "ITF"},
    {6, "CODABAR"},
    {7, "CODE93"},
    {8, "CODE128"},
    {10, "PDF417"},
    {11, "GS1 Omnidirectional"},
    {12, "GS1 Truncated"},
    {13, "GS1 Limited"},
    {14, "GS1 Expanded"},
    {15, "GS1 Stacked"},
    {16, "GS1 Stacked Omnidirectional"},
    {17, "GS1 Expanded Stacked"},
    {20, "CODE32"},
}};

// The samples cover codes 0 to 8 and 10 to 17; CODE32 can be printed only from the list. The EAN13
// and EAN8 data are 12 and 7 digits, one short of the full symbol, which leaves out the check
// digit. The CODABAR data brings its own start and stop letters, A and D.
const std::array<TBarcodeParams, 17> PrinterBarcodeSamples = {{
    {"UPC-A: ", "123456789012", 0},
    {"UPC-E: ", "123456789012", 1},
    {"EAN13: ", "123456789012", 2},
    {"EAN8: ", "1234567", 3},
    {"CODE39: ", "123456789012", 4},
    {"ITF25: ", "123456789012", 5},
    {"CODABAR: ", "A123456789012D", 6},
    {"CODE93: ", "123456789012", 7},
    {"CODE128: ", "123456789012", 8},
    {"PDF417: ", "123456789012", 10},
    {"GS1 DataBar Omnidirectional: ", "1234567890123", 11},
    {"GS1 DataBar Truncated: ", "1234567890123", 12},
    {"GS1 DataBar Limited: ", "1234567890123", 13},
    {"GS1 DataBar Expanded: ", "123456789012", 14},
    {"GS1 DataBar Stacked: ", "1234567890123", 15},
    {"GS1 DataBar Stacked Omnidirectional: ", "1234567890123", 16},
    {"GS1 DataBar Expanded Stacked: ", "123456789012", 17},
}};

namespace {

constexpr int PauseMs = 100;
constexpr int MaxLine = 1199;
constexpr int SeparatorLength = 35;

} // namespace

TfmPrintBarcodePrinter::TfmPrintBarcodePrinter(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Штрихкод 2"));

    auto* form = new QFormLayout;
    edtBarcode = vcl::NewEdit(this, "edtBarcode", {.Text = QStringLiteral("12345678901234567890")});
    vcl::AddRow(form, N_("Данные штрихкода:"), edtBarcode);
    seBarWidth = vcl::NewSpin(this, "seBarWidth", {.Value = 2});
    vcl::AddRow(form, N_("Ширина штриха, точек:"), seBarWidth);
    cbBarcodeType = vcl::NewCombo(this, "cbBarcodeType");
    vcl::AddRow(form, N_("Тип штрихкода:"), cbBarcodeType);
    seLineNumber = vcl::NewSpin(this, "seLineNumber", {.Min = 0, .Max = MaxLine, .Value = 100});
    vcl::AddRow(form, N_("Высота штрихкода, точек:"), seLineNumber);
    seFontType = vcl::NewSpin(this, "seFontType", {.Value = 0});
    vcl::AddRow(form, N_("Шрифт HRI"), seFontType);
    seHRIPosition = vcl::NewSpin(this, "seHRIPosition", {.Value = 0});
    vcl::AddRow(form, N_("Позиция HRI:"), seHRIPosition);
    chbCutPaper = vcl::NewCheck(this, "chbCutPaper", N_("Выполнять отрезку"), {.Checked = true});
    chbPrintMaxWidth = vcl::NewCheck(this, "chbPrintMaxWidth", N_("Печатать максимальную ширину"), {.Checked = true});
    form->addRow(chbCutPaper);
    form->addRow(chbPrintMaxWidth);

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnPrintBarcode", N_("Печать штрихкода средствами принтера"), [this] { btnPrintBarcodeClick(); });
    buttons.Add("btnPrintAll", N_("Печатать все штрих-коды"), [this] { btnPrintAllClick(); });

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

void TfmPrintBarcodePrinter::FormCreate()
{
    cbBarcodeType->clear();
    // The code is stored with the item as its data, because the index would give a wrong type
    // after item 8.
    for (const TBarcode& barcode : PrinterBarcodes)
        cbBarcodeType->addItem(QString::fromUtf8(barcode.Description), barcode.BarcodeType);
}

void TfmPrintBarcodePrinter::Initialize()
{
    cbBarcodeType->setCurrentIndex(0);
}

void TfmPrintBarcodePrinter::SetBarcodeParams(TDriver& Driver)
{
    // The type and the data are left to the callers, since they change from one barcode to the
    // next in the print-all run.
    Driver.setLineNumber(seLineNumber->value());
    Driver.setBarWidth(seBarWidth->value());
    Driver.setHRIPosition(seHRIPosition->value());
    Driver.setFontType(seFontType->value());
}

void TfmPrintBarcodePrinter::CutAndPrintLine(TDriver& Driver)
{
    // With the cut done first, the full-width line comes out at the start of the next piece of
    // paper. The pause belongs to the cut and is skipped with it.
    if (chbCutPaper->isChecked()) {
        CutPaper(Driver);
        BarcodePause(PauseMs);
    }
    if (chbPrintMaxWidth->isChecked())
        PrintMaxWidthLine(Driver);
}

void TfmPrintBarcodePrinter::btnPrintBarcodeClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    SetBarcodeParams(d);
    // Takes the code kept with the selected item, not its position in the list.
    d.setBarcodeType(vcl::SelectedCode(cbBarcodeType));
    d.setBarCode(edtBarcode->text());
    Check(d.PrintBarcodeUsingPrinter());
    CutAndPrintLine(d);
}

void TfmPrintBarcodePrinter::PrintBarcode(TDriver& Driver, const TBarcodeParams& Sample)
{
    // A row of 35 dashes separates this sample from the one before. StringForPrinting is used for
    // both the dashes and the caption, so each text has to be printed before the next is set.
    Driver.setStringForPrinting(QString(SeparatorLength, QLatin1Char('-')));
    Check(Driver.PrintString());
    Driver.setStringForPrinting(QString::fromUtf8(Sample.Text));
    Check(Driver.PrintString());
    Driver.setBarcodeType(Sample.BarcodeType);
    Driver.setBarCode(QString::fromUtf8(Sample.Barcode));
    Check(Driver.PrintBarcodeUsingPrinter());
}

void TfmPrintBarcodePrinter::btnPrintAllClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // Once is enough for the whole run, because PrintBarcode changes only the text, the type and
    // the data.
    SetBarcodeParams(d);
    for (const TBarcodeParams& sample : PrinterBarcodeSamples)
        PrintBarcode(d, sample);
    // The cut and the line come once, after the last sample, so the samples stay on one strip.
    CutAndPrintLine(d);
}
