/*
 * Shows a bitmap and has the driver put a picture file into the register and print a range of its
 * lines. Opening fills the preview and the file name edit. Loading works from the name in that
 * edit, not from the preview, so a typed name is loaded without being shown. The driver then
 * reports a line range, which goes into the two spin boxes, and both print actions send whatever
 * those boxes hold at that moment.
 */
#include "testprog/printing/fmuPrintImage2.h"

#include "foundation/untDriver.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/printing/PrintMedia.h"
#include "testprog/printing/fmuPrintImage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int MaxFileNameLength = 4096;

} // namespace

TfmPrintImage2::TfmPrintImage2(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Изображение из файла"));

    auto* panel = new QScrollArea(this);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMinimumSize(240, 160);
    Image = vcl::NewLabel(panel, "Image", QString());
    Image->setAlignment(Qt::AlignCenter);
    panel->setWidget(Image);
    // The label grows to the viewport, so a small picture is centred, while one larger than the
    // viewport scrolls.
    panel->setWidgetResizable(true);

    auto* form = new QFormLayout;
    edtFileName = vcl::NewEdit(this, "edtFileName", {.MaxLength = MaxFileNameLength});
    vcl::AddRow(form, N_("Файл:"), edtFileName);
    chbCenterImage = vcl::NewCheck(this, "chbCenterImage", N_("Центрировать"), {.Checked = true});
    chbShowProgress = vcl::NewCheck(this, "chbShowProgress", N_("Прогресс"));
    vcl::AddFieldRow(form, {chbCenterImage, chbShowProgress});
    seFirstLineNumber = vcl::NewSpin(this, "seFirstLineNumber", {.Value = 1});
    vcl::AddRow(form, N_("Номер первой строки:"), seFirstLineNumber);
    // 1 and 200 are only starting values: a load replaces both with the driver's range.
    seLastLineNumber = vcl::NewSpin(this, "seLastLineNumber", {.Value = 200});
    vcl::AddRow(form, N_("Номер последней строки:"), seLastLineNumber);
    auto* media = new QVBoxLayout;
    // The boxes are read by the extended print alone; the plain print leaves the driver's media as
    // they are.
    FMedia = std::make_unique<TPrintMediaBoxes>(this, media);
    form->addRow(media);

    using THandler = void (TfmPrintImage2::*)();
    vcl::TButtonColumn buttons(this);
    buttons.AddRows<THandler>(
        {
            {"btnOpen", N_("Открыть"), &TfmPrintImage2::btnOpenClick},
            {"btnLoad", N_("Загрузить из файла"), &TfmPrintImage2::btnLoadClick},
            {"btnDraw", N_("Печать"), &TfmPrintImage2::btnDrawClick},
            {"btnDrawEx", N_("Расширенная печать"), &TfmPrintImage2::btnDrawExClick},
        },
        [this](THandler handler) { (this->*handler)(); });

    auto* left = new QVBoxLayout;
    left->addWidget(panel, 1);
    left->addLayout(form);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

TfmPrintImage2::~TfmPrintImage2() = default;

void TfmPrintImage2::FormCreate()
{
    FInitialDir = PictureFolder();
}

void TfmPrintImage2::btnOpenClick()
{
    // Only the picture changes: no driver call, the buttons stay enabled.
    const std::optional<QString> file =
        vcl::Dialogs().OpenFile(PictureDialogOptions(FInitialDir, edtFileName->text()));
    if (!file)
        return;
    // An unsuitable file raises here, before the preview or the name is touched, so both keep
    // describing the previous picture.
    const QImage picture = LoadPictureFile(*file);
    Image->setPixmap(QPixmap::fromImage(picture));
    edtFileName->setText(*file);
}

void TfmPrintImage2::btnLoadClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // The line page leaves its repeat count in this same driver property, so it is set anew before
    // the load.
    d.setLineNumber(1);
    d.setShowProgress(chbShowProgress->isChecked());
    d.setCenterImage(chbCenterImage->isChecked());
    d.setFileName(edtFileName->text());
    d.LoadImage();
    // The range typed before is lost here. If the driver reports 1 and 120, either print button
    // sends 1 and 120 until the user edits the boxes.
    seFirstLineNumber->setValue(d.FirstLineNumber());
    seLastLineNumber->setValue(d.LastLineNumber());
}

void TfmPrintImage2::btnDrawClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setFirstLineNumber(seFirstLineNumber->value());
    d.setLastLineNumber(seLastLineNumber->value());
    d.Draw();
}

void TfmPrintImage2::btnDrawExClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    FMedia->SetTo(d);
    d.setFirstLineNumber(seFirstLineNumber->value());
    d.setLastLineNumber(seLastLineNumber->value());
    d.DrawEx();
}
