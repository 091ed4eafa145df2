/*
 * Prints one raster line a chosen number of times, the line coming either from hex text or from a
 * black line built for a given byte length. Both paths fill the driver's line data and repeat
 * count and end in the same PrintLine() call. The hex path also sets the media and the byte swap,
 * while the black path first finds out how wide a line may be.
 */
#include "testprog/printing/fmuPrintLine.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/printing/BarcodePrint.h"
#include "testprog/printing/PrintMedia.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Counted in characters of the edit, not in bytes: at three characters a byte, as in the default
// text, about 1365 bytes fit.
constexpr int MaxLineDataLength = 4096;
constexpr int MaxCount = 65535;

} // namespace

TfmPrintLine::TfmPrintLine(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Линия"));

    QGroupBox* hexGroup = vcl::NewGroup(this, "gbLineData", N_("Печать произвольной линии"));
    auto* hexForm = new QFormLayout;
    // Twelve bytes of FF make 96 dots, all set.
    edtLineData = vcl::NewEdit(hexGroup, "edtLineData",
                               {.Text = QStringLiteral("FF ").repeated(12), .MaxLength = MaxLineDataLength});
    vcl::AddRow(hexForm, N_("Данные, Hex:"), edtLineData);
    seLineNumber = vcl::NewSpin(hexGroup, "seLineNumber", {.Min = 1, .Max = MaxCount, .Value = 10});
    vcl::AddRow(hexForm, N_("Количество, 0..65535:"), seLineNumber);
    chbLineSwapBytes = vcl::NewCheck(hexGroup, "chbLineSwapBytes", N_("Переворачивать байты"));
    hexForm->addRow(chbLineSwapBytes);
    auto* media = new QVBoxLayout;
    FMedia = std::make_unique<TPrintMediaBoxes>(hexGroup, media);
    hexForm->addRow(media);
    auto* hexRow = new QHBoxLayout(hexGroup);
    hexRow->addLayout(hexForm, 1);
    vcl::TButtonColumn hexButtons(hexGroup);
    hexButtons.Add("btnPrintLine", N_("Печать линии"), [this] { btnPrintLineClick(); });
    hexRow->addLayout(hexButtons.Layout());

    QGroupBox* blackGroup = vcl::NewGroup(this, "gbBlackLine", N_("Печать черной линии"));
    auto* blackForm = new QFormLayout;
    seLineCount = vcl::NewSpin(blackGroup, "seLineCount", {.Min = 0, .Max = MaxCount, .Value = 20});
    vcl::AddRow(blackForm, N_("Количество линий:"), seLineCount);
    seByteCount = vcl::NewSpin(blackGroup, "seByteCount", {.Min = 0, .Max = MaxCount, .Value = 0});
    vcl::AddRow(blackForm, N_("Длина линии, байт:"), seByteCount);
    auto* blackRow = new QHBoxLayout(blackGroup);
    blackRow->addLayout(blackForm, 1);
    vcl::TButtonColumn blackButtons(blackGroup);
    blackButtons.Add("btnPrintBlackLine", N_("Печать линии"), [this] { btnPrintBlackLineClick(); });
    blackRow->addLayout(blackButtons.Layout());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hexGroup);
    layout->addWidget(blackGroup);
    layout->addStretch();
}

TfmPrintLine::~TfmPrintLine() = default;

void TfmPrintLine::btnPrintLineClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    FMedia->SetTo(d);
    d.setLineDataHex(edtLineData->text());
    // In this command the line number property carries how many times the line is printed.
    d.setLineNumber(seLineNumber->value());
    d.setLineSwapBytes(chbLineSwapBytes->isChecked());
    d.PrintLine();
}

void TfmPrintLine::btnPrintBlackLineClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // The font is chosen before GetFontMetrics() below, which works on the driver's current font.
    d.setFontType(1);
    int width = d.MaxLineWidth();
    // Zero means the driver gives no width of its own. The limit then comes from the print width
    // in dots, eight to a byte with a remainder dropped: 576 dots give 72 bytes, and so do 580.
    if (width == 0) {
        // Without metrics the print width can't be relied on, so nothing is printed.
        if (d.GetFontMetrics() != 0)
            return;
        width = d.PrintWidth() / 8;
    }
    // The limit itself is allowed: with a width of 72, a length of 72 prints and 73 raises before
    // any line data is set.
    if (seByteCount->value() > width)
        throw Exception(GetRes("Неверная длина линии").toStdString());
    d.setLineData(BlackLineData(seByteCount->value()));
    d.setLineNumber(seLineCount->value());
    d.PrintLine();
}
