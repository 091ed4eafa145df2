/*
 * Prints two-dimensional barcodes either from typed text or from a file, with one set of parameter
 * fields for both. The file way has three steps that must come in order: open the file into FData,
 * load FData into the register's blocks, then print from those blocks. The text way needs no
 * earlier step. The selected barcode type decides both the code sent to the driver and the labels
 * beside the five parameters.
 */
#include "testprog/printing/fmu2DBarcode.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untUtil.h"
#include "testprog/printing/BarcodePrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>


namespace {

// Starting values of parameters 1 to 5. For a QR code they mean dot size 6 and error correction
// level 2. Choosing another type changes the labels only, so the values stay.
constexpr int ParameterDefaults[5] = {0, 0, 6, 0, 2};

// The labels of each type, in the order of the type list, as written.
std::array<QStringList, 5> ParameterLabelTexts()
{
    // Shared by the last two types of the list, "QR Code" and "ЕГАИС".
    const QStringList qr = {N_("Версия, 0=авто:"), N_("Маска, 0=авто:"), N_("Размер точки, 3-8:"),
                            N_("Не используется"), N_("Ур. коррекц. ошибок, 0-3:")};
    // The rows must follow the order in which FormCreate fills the type list, as SetParams picks a
    // row by list index. The texts are still untranslated here; CreateParameters translates them.
    return {{
        {N_("Количество столбцов:"), N_("Количество рядов:"), N_("Ширина:"), N_("Высота:"),
         N_("Ур. коррекц. ошибок:")},
        {N_("Схема кодирования:"), N_("Поворот:"), N_("Размер точки:"), N_("Размер символа:"),
         N_("Не используется")},
        {N_("Схема кодирования:"), N_("Не используется"), N_("Размер точки:"), N_("Размер символа:"),
         N_("Ур. коррекц. ошибок:")},
        qr,
        qr,
    }};
}

} // namespace

Tfm2DBarcode::Tfm2DBarcode(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("2D штрихкод"));

    auto* form = new QFormLayout;
    cbBarcodeType = vcl::NewCombo(this, "cbBarcodeType");
    vcl::AddRow(form, N_("Тип штрихкода:"), cbBarcodeType);
    seBarcodeDataLength = vcl::NewSpin(this, "seBarcodeDataLength", {.Min = 0, .Max = 65535, .Value = 0});
    vcl::AddRow(form, N_("Длина данных:"), seBarcodeDataLength);
    // The last block has the number 255, as blocks count from 0.
    seStartBlockNumber = vcl::NewSpin(this, "seStartBlockNumber", {.Min = 0, .Max = BlockCount - 1, .Value = 0});
    vcl::AddRow(form, N_("Начальный блок:"), seStartBlockNumber);
    const QStringList firstLabels = ParameterLabelTexts()[0];
    for (size_t i = 0; i < seBarcodeParameter.size(); ++i) {
        // Object names count from 1 while the arrays count from 0: seBarcodeParameter[2] is named
        // "seBarcodeParameter3". The byte arrays are named variables so that constData stays valid
        // during the calls below.
        const QByteArray spin = "seBarcodeParameter" + QByteArray::number(static_cast<int>(i) + 1);
        const QByteArray label = "lblBarcodeParameter" + QByteArray::number(static_cast<int>(i) + 1);
        seBarcodeParameter[i] =
            vcl::NewSpin(this, spin.constData(), {.Min = 0, .Max = 255, .Value = ParameterDefaults[i]});
        lblBarcodeParameter[i] = vcl::AddRow(form, firstLabels[static_cast<int>(i)], seBarcodeParameter[i], label.constData());
    }
    cbBarcodeAlignment =
        vcl::NewCombo(this, "cbBarcodeAlignment", {.Items = {N_("по центру"), N_("влево"), N_("вправо")}});
    cbBarcodeAlignment->setCurrentIndex(0);
    vcl::AddRow(form, N_("Выравнивание:"), cbBarcodeAlignment);
    chkDelayedPrint = vcl::NewCheck(this, "chkDelayedPrint", N_("Отложенная печать"));
    chbCutPaper = vcl::NewCheck(this, "chbCutPaper", N_("Выполнять отрезку"));
    form->addRow(chkDelayedPrint);
    form->addRow(chbCutPaper);

    QGroupBox* fileGroup = vcl::NewGroup(this, "gbFile", N_("Печать штрихкода из файла"));
    auto* fileLayout = new QVBoxLayout(fileGroup);
    vcl::TButtonColumn fileOpen(fileGroup);
    fileOpen.Add("btnOpenFile", N_("Открыть файл"), [this] { btnOpenFileClick(); });
    fileLayout->addLayout(fileOpen.Layout());
    edtStatus = vcl::NewEdit(fileGroup, "edtStatus", {.Text = N_("Файл не открыт"), .ReadOnly = true, .NeverStored = true});
    fileLayout->addWidget(edtStatus);
    vcl::TButtonColumn fileButtons(fileGroup);
    fileButtons.Add("btnLoadData", N_("Загрузить данные"), [this] { btnLoadDataClick(); });
    fileButtons.Add("btnPrintFromFile", N_("Распечатать ШК"), [this] { btnPrintFromFileClick(); });
    fileLayout->addLayout(fileButtons.Layout());

    QGroupBox* stringGroup = vcl::NewGroup(this, "gbString", N_("Печать штрихкода из строки"));
    auto* stringForm = new QFormLayout;
    edtBarcode = vcl::NewEdit(stringGroup, "edtBarcode");
    vcl::AddRow(stringForm, N_("Штрихкод:"), edtBarcode);
    auto* stringLayout = new QVBoxLayout(stringGroup);
    stringLayout->addLayout(stringForm);
    vcl::TButtonColumn stringButtons(stringGroup);
    stringButtons.Add("btnPrintFromString", N_("Распечатать ШК"), [this] { btnPrintFromStringClick(); });
    stringLayout->addLayout(stringButtons.Layout());

    auto* right = new QVBoxLayout;
    right->addWidget(fileGroup);
    right->addWidget(stringGroup);
    right->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    // Passes the list index, not the barcode code; for "ЕГАИС" these are 4 and 131.
    QObject::connect(cbBarcodeType, &QComboBox::currentIndexChanged, this, [this](int index) { SetParams(index); });
}

// Filling the list may already fire the index signal while FParameters is still empty. SetParams
// then changes no label, and UpdatePage sets the labels later.
void Tfm2DBarcode::FormCreate()
{
    vcl::FillCodes(cbBarcodeType, {{QStringLiteral("PDF 417"), 0},
                                   {QStringLiteral("DATAMATRIX"), 1},
                                   {QStringLiteral("AZTEC"), 2},
                                   {QStringLiteral("QR Code"), 3},
                                   {GetRes("ЕГАИС"), 131}});
    cbBarcodeType->setCurrentIndex(0);
    CreateParameters();
    FInitialDir = BarcodeFileFolder();
}

void Tfm2DBarcode::CreateParameters()
{
    const std::array<QStringList, 5> texts = ParameterLabelTexts();
    for (size_t type = 0; type < FParameters.size(); ++type) {
        // Cleared first, so that a repeated call replaces the labels and does not append a second
        // set.
        FParameters[type].clear();
        for (const QString& label : texts[type])
            FParameters[type].append(TranslateText(label));
    }
}

void Tfm2DBarcode::SetParams(int Index)
{
    // A combo box without a selection reports index -1, which leaves the labels as they are.
    if (Index < 0 || Index >= static_cast<int>(FParameters.size()))
        return;
    const QStringList& labels = FParameters[static_cast<size_t>(Index)];
    for (size_t i = 0; i < lblBarcodeParameter.size() && static_cast<int>(i) < labels.size(); ++i)
        lblBarcodeParameter[i]->setText(labels[static_cast<int>(i)]);
}

// Applies the labels even if the selection has not changed, when no signal would do it.
void Tfm2DBarcode::UpdatePage()
{
    SetParams(cbBarcodeType->currentIndex());
}

// Sets what both ways of printing have in common. The data itself, a length or a text, is set by
// the caller before the print call.
void Tfm2DBarcode::SetBarcodeParams(TDriver& Driver)
{
    Driver.setBarcodeType(vcl::SelectedCode(cbBarcodeType));
    Driver.setBarcodeStartBlockNumber(seStartBlockNumber->value());
    Driver.setBarcodeParameter1(seBarcodeParameter[0]->value());
    Driver.setBarcodeParameter2(seBarcodeParameter[1]->value());
    Driver.setBarcodeParameter3(seBarcodeParameter[2]->value());
    Driver.setBarcodeParameter4(seBarcodeParameter[3]->value());
    Driver.setBarcodeParameter5(seBarcodeParameter[4]->value());
    // The list index is the driver's value: 0 centred, 1 left, 2 right.
    Driver.setBarcodeAlignment(cbBarcodeAlignment->currentIndex());
    Driver.setDelayedPrint(chkDelayedPrint->isChecked());
}

void Tfm2DBarcode::btnOpenFileClick()
{
    TPageAction action(this);
    // MaxDataSize is 64 * 256 = 16384 bytes, so each accepted file fits into the blocks. Opening
    // only fills FData; the register still has to be loaded.
    OpenBarcodeFile(FInitialDir, MaxDataSize, FData, edtStatus);
}

void Tfm2DBarcode::btnLoadDataClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // Rounds up, so a partly filled last block counts too: 130 bytes give (130 + 63) / 64 = 3
    // blocks. An empty FData gives 0, and the loop sends nothing.
    const int count = static_cast<int>((FData.size() + BlockSize - 1) / BlockSize);
    for (int block = 0; block < count; ++block) {
        d.setBlockType(0);
        d.setBlockNumber(block);
        // The last block may be shorter, as mid stops at the end of the data; with 130 bytes,
        // block 2 holds the bytes 128 and 129.
        d.setBlockDataHex(StrToHex(FData.mid(qsizetype{block} * BlockSize, BlockSize), true));
        Check(d.LoadBlockData());
    }
    // Reached only when every block was accepted. The two fields then describe the loaded data for
    // btnPrintFromFileClick, which reads them and not FData.
    seStartBlockNumber->setValue(0);
    seBarcodeDataLength->setValue(static_cast<int>(FData.size()));
}

void Tfm2DBarcode::btnPrintFromFileClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setBarcodeType(vcl::SelectedCode(cbBarcodeType));
    // Taken from the field, so a length changed by hand after loading is the one sent.
    d.setBarcodeDataLength(seBarcodeDataLength->value());
    SetBarcodeParams(d);
    Check(d.Print2DBarcode());
    // Reached only if printing succeeded, so a failed barcode is not followed by a cut.
    if (chbCutPaper->isChecked())
        CutPaper(d);
}

void Tfm2DBarcode::btnPrintFromStringClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // The text travels in BarCode; neither the opened file nor the data length field plays a part.
    d.setBarCode(edtBarcode->text());
    SetBarcodeParams(d);
    d.LoadAndPrint2DBarcode();
    if (chbCutPaper->isChecked())
        CutPaper(d);
}
