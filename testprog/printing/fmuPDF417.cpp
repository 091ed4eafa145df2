/*
 * Prints the contents of an opened file as a PDF417 barcode and can cut the paper afterwards.
 * Opening stores the bytes in FData; printing passes them to the driver in a single property
 * together with the parameters from the page, with no separate loading step. Several lists are
 * read by position and not by text, so the order of their items is part of the calculation.
 */
#include "testprog/printing/fmuPDF417.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untUtil.h"
#include "testprog/printing/BarcodePrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int MaxColumns = 30;
// The module width and symbol height items are "2" .. "8".
constexpr int SmallestModule = 2;

// The item at index i reads i + SmallestModule: index 0 is "2" and index 6 is "8". btnPrintClick
// relies on this to turn a selection back into a number.
QStringList ModuleItems()
{
    QStringList items;
    for (int i = SmallestModule; i <= 8; ++i)
        items.append(QString::number(i));
    return items;
}

} // namespace

TfmPDF417::TfmPDF417(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("PDF417"));

    auto* form = new QFormLayout;
    form->addRow(vcl::NewLabel(this, "lblCaption", N_("Печать штрих-кода PDF417 на принтере VKP80")));
    // Left empty here; FormCreate adds the items.
    cbColumnCount = vcl::NewCombo(this, "cbColumnCount");
    vcl::AddRow(form, N_("Количество колонок, 0..30:"), cbColumnCount);
    seRowCount = vcl::NewSpin(this, "seRowCount", {.Min = 0, .Max = 255, .Value = 0});
    vcl::AddRow(form, N_("Количество рядов, 0, 3..90:"), seRowCount);
    cbModuleWidth = vcl::NewCombo(this, "cbModuleWidth", {.Items = ModuleItems()});
    // Index 1 is the item "3", the starting width; the symbol height below starts the same way.
    cbModuleWidth->setCurrentIndex(1);
    vcl::AddRow(form, N_("Ширина модуля, 2..8:"), cbModuleWidth);
    cbSymbolHeight = vcl::NewCombo(this, "cbSymbolHeight", {.Items = ModuleItems()});
    cbSymbolHeight->setCurrentIndex(1);
    vcl::AddRow(form, N_("Высота символа, 2..8:"), cbSymbolHeight);
    seErrorCorrectionLevel = vcl::NewSpin(this, "seErrorCorrectionLevel", {.Min = 0, .Max = 255, .Value = 0});
    vcl::AddRow(form, N_("Уровень коррекции ошибок:"), seErrorCorrectionLevel);
    cbBarcodeAlignment =
        vcl::NewCombo(this, "cbBarcodeAlignment", {.Items = {N_("по центру"), N_("влево"), N_("вправо")}});
    cbBarcodeAlignment->setCurrentIndex(0);
    vcl::AddRow(form, N_("Выравнивание:"), cbBarcodeAlignment);
    chbCutPaper = vcl::NewCheck(this, "chbCutPaper", N_("Выполнять отрезку"), {.Checked = true});
    form->addRow(chbCutPaper);
    edtStatus = vcl::NewEdit(this, "edtStatus", {.Text = N_("Файл не открыт"), .ReadOnly = true, .NeverStored = true});
    form->addRow(edtStatus);

    using THandler = void (TfmPDF417::*)();
    vcl::TButtonColumn buttons(this);
    // Each row names a button, its caption and a member function, and the one lambda calls that
    // function on this page. A new button needs only a new row and its handler.
    buttons.AddRows<THandler>(
        {
            {"btnOpenFile", N_("Открыть файл"), &TfmPDF417::btnOpenFileClick},
            {"btnPrint", N_("Напечатать"), &TfmPDF417::btnPrintClick},
            {"btnCutPaper", N_("Выполнить отрезку"), &TfmPDF417::btnCutPaperClick},
        },
        [this](THandler handler) { (this->*handler)(); });

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

void TfmPDF417::FormCreate()
{
    // Emptied first, so a second call does not double the items. Each item's index equals its
    // column count: 0 is the automatic choice and 30 the last.
    cbColumnCount->clear();
    cbColumnCount->addItem(GetRes("0, autoselect"));
    for (int i = 1; i <= MaxColumns; ++i)
        cbColumnCount->addItem(QString::number(i));
    cbColumnCount->setCurrentIndex(0);
    FInitialDir = BarcodeFileFolder();
}

// A cancelled dialog or a failed read keeps the earlier FData, which can still be printed.
void TfmPDF417::btnOpenFileClick()
{
    TPageAction action(this);
    OpenBarcodeFile(FInitialDir, MaxDataSize, FData, edtStatus);
}

void TfmPDF417::btnPrintClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // Type 0 is "PDF 417" in the type list of the 2D barcode page.
    d.setBarcodeType(0);
    d.setBlockDataHex(StrToHex(FData, true));
    // The index is already the column count. With nothing selected it is -1, which max turns into
    // 0, the automatic choice.
    d.setBarcodeParameter1(std::max(cbColumnCount->currentIndex(), 0));
    d.setBarcodeParameter2(seRowCount->value());
    // Index 1 gives 1 + 2 = 3, the number its item shows. Without a selection the result is 2, the
    // smallest width; the height is worked out alike.
    d.setBarcodeParameter3(std::max(cbModuleWidth->currentIndex(), 0) + SmallestModule);
    d.setBarcodeParameter4(std::max(cbSymbolHeight->currentIndex(), 0) + SmallestModule);
    d.setBarcodeParameter5(seErrorCorrectionLevel->value());
    // Sent as the plain index: 0 centred, 1 left, 2 right.
    d.setBarcodeAlignment(cbBarcodeAlignment->currentIndex());
    Check(d.LoadAndPrint2DBarcode());
    // A failed print ends the action above, so the paper is cut only after a successful one.
    if (chbCutPaper->isChecked())
        CutPaper(d);
}

// Cuts whatever the state of chbCutPaper, which applies to printing only, and needs no opened
// file. The paper is fed first here too, as CutPaper does both.
void TfmPDF417::btnCutPaperClick()
{
    TPageAction action(this);
    CutPaper(Driver());
}
