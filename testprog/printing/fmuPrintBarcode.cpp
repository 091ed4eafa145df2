/*
 * Prints a barcode from the page's settings in one of three ways: as graphics, as lines, or as
 * EAN-13 from the data alone. A handler copies the controls into the driver's properties, calls
 * the print method, and then adds the optional full-width test and the optional cut. The driver
 * works from those properties, so they are set before the call. Short pauses separate the print
 * commands from the cut that follows.
 */
#include "testprog/printing/fmuPrintBarcode.h"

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

namespace {

constexpr int PauseMs = 100;
constexpr int MaxLine = 1199;

} // namespace

TfmPrintBarcode::TfmPrintBarcode(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Штрихкод"));

    auto* form = new QFormLayout;
    edtBarcode = vcl::NewEdit(this, "edtBarcode", {.Text = QStringLiteral("12345678901234567890")});
    vcl::AddRow(form, N_("Данные штрихкода:"), edtBarcode);
    seBarWidth = vcl::NewSpin(this, "seBarWidth", {.Value = 2});
    vcl::AddRow(form, N_("Ширина штриха, точек:"), seBarWidth);
    // The position in this list is the type code sent to the driver: "5. Code39" is item 5 and
    // sends 5. New items therefore belong at the end, and the numbers in the captions must stay in
    // step.
    cbBarcodeType = vcl::NewCombo(this, "cbBarcodeType",
                                  {.Items = {N_("0. Code128A (только линии)"), N_("1. Code128B (только линии)"),
                                             N_("2. Code128C (только линии)"), N_("3. QR Code (только графика)"),
                                             N_("4. Code128 auto"), N_("5. Code39"), N_("6. Code93"), N_("7. ITF14"),
                                             N_("8. UPCA"), N_("9. UPCE"), N_("10. PDF417 (только графика)"),
                                             N_("11. AZTEC (только графика)"), N_("12. ITF 2 of 5 Interleaved")}});
    vcl::AddRow(form, N_("Тип штрихкода:"), cbBarcodeType);
    cbBarcodeAlignment = vcl::NewCombo(this, "cbBarcodeAlignment");
    vcl::AddRow(form, N_("Выравнивание:"), cbBarcodeAlignment);
    // Here too the index is the value sent, from 0 for no text to 3 for text on both sides.
    cbPrintBarcodeText = vcl::NewCombo(
        this, "cbPrintBarcodeText",
        {.Items = {N_("не печатать"), N_("под штрихкодом"), N_("над штрихкодом"), N_("под и над штрихкодом")}});
    cbPrintBarcodeText->setCurrentIndex(0);
    vcl::AddRow(form, N_("Печать текста:"), cbPrintBarcodeText);
    seLineNumber = vcl::NewSpin(this, "seLineNumber", {.Min = 0, .Max = MaxLine, .Value = 100});
    vcl::AddRow(form, N_("Высота штрихкода, точек:"), seLineNumber);
    seFirstLineNumber = vcl::NewSpin(this, "seFirstLineNumber", {.Min = 0, .Max = MaxLine, .Value = 1});
    vcl::AddRow(form, N_("Номер первой линии:"), seFirstLineNumber);
    chbLineSwapBytes = vcl::NewCheck(this, "chbLineSwapBytes", N_("Переворачивать байты"));
    chbCutPaper = vcl::NewCheck(this, "chbCutPaper", N_("Выполнять отрезку"), {.Checked = true});
    chbPrintMaxWidth = vcl::NewCheck(this, "chbPrintMaxWidth", N_("Печатать максимальную ширину"));
    for (QCheckBox* box : {chbLineSwapBytes, chbCutPaper, chbPrintMaxWidth})
        form->addRow(box);

    using THandler = void (TfmPrintBarcode::*)();
    vcl::TButtonColumn buttons(this);
    buttons.AddRows<THandler>(
        {
            {"btnPrintBarcodeGraph", N_("Печать штрихкода графикой"), &TfmPrintBarcode::btnPrintBarcodeGraphClick},
            {"btnPrintBarcodeLine", N_("Печать штрихкода линией"), &TfmPrintBarcode::btnPrintBarcodeLineClick},
            {"btnPrintEAN13", N_("Печать штрихкода (EAN13)"), &TfmPrintBarcode::btnPrintEAN13Click},
        },
        [this](THandler handler) { (this->*handler)(); });

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

void TfmPrintBarcode::FormCreate()
{
    // Emptied first so that a second call does not double the items. The resource text is split at
    // its line breaks and the index becomes the alignment value, so a translation must keep the
    // three parts in this order.
    cbBarcodeAlignment->clear();
    cbBarcodeAlignment->addItems(GetRes("По центру\nВлево\nВправо").split(QLatin1Char('\n')));
}

void TfmPrintBarcode::Initialize()
{
    cbBarcodeType->setCurrentIndex(0);
    cbBarcodeAlignment->setCurrentIndex(0);
}

// The parameter hides the page's own Driver() method, so all the settings go to the object the
// caller passed in.
void TfmPrintBarcode::SetBarcodeParams(TDriver& Driver, bool WithFirstLine)
{
    Driver.setUseReceiptRibbon(true);
    Driver.setLineNumber(seLineNumber->value());
    // For line printing the property is left as it is, and the page's first line number has no
    // effect on that button.
    if (WithFirstLine)
        Driver.setFirstLineNumber(seFirstLineNumber->value());
    Driver.setBarCode(edtBarcode->text());
    Driver.setBarcodeType(cbBarcodeType->currentIndex());
    Driver.setBarWidth(seBarWidth->value());
    Driver.setBarcodeAlignment(cbBarcodeAlignment->currentIndex());
    Driver.setPrintBarcodeText(cbPrintBarcodeText->currentIndex());
}

void TfmPrintBarcode::CutPaperPaused(TDriver& Driver)
{
    if (!chbCutPaper->isChecked())
        return;
    // The pause before the cut sets it apart from the printing just done, and the one after it
    // from whatever command comes next. With the box unchecked neither pause is made.
    BarcodePause(PauseMs);
    CutPaper(Driver);
    BarcodePause(PauseMs);
}

void TfmPrintBarcode::PrintLineAndCut(TDriver& Driver)
{
    if (chbPrintMaxWidth->isChecked()) {
        PrintMaxWidthLine(Driver);
        BarcodePause(PauseMs);
    }
    CutPaperPaused(Driver);
}

void TfmPrintBarcode::btnPrintBarcodeGraphClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    SetBarcodeParams(d, true);
    Check(d.PrintBarcodeGraph());
    // The full-width test is printed as graphics here, to match the barcode. That is why this
    // handler does not go through PrintLineAndCut, which prints it as a line.
    if (chbPrintMaxWidth->isChecked()) {
        BarcodePause(PauseMs);
        PrintMaxWidthGraph(d);
    }
    CutPaperPaused(d);
}

void TfmPrintBarcode::btnPrintBarcodeLineClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    SetBarcodeParams(d, false);
    d.setLineSwapBytes(chbLineSwapBytes->isChecked());
    Check(d.PrintBarcodeLine());
    PrintLineAndCut(d);
}

void TfmPrintBarcode::btnPrintEAN13Click()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // The data is the only property set for EAN-13. The type, height, bar width, alignment and
    // text position chosen on the page are not passed on.
    d.setBarCode(edtBarcode->text());
    Check(d.PrintBarCode());
    PrintLineAndCut(d);
}
