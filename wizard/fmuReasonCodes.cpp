/*
 * Turns a 32-bit mask into ticks and back, with one check box per entry of FNReasonCodes. Each box
 * carries its bit number as its tag, and SetCode, GetCode and FindCheckBox work from that tag
 * alone. The caller sets the mask, shows the dialog, and reads the mask back if the modal result
 * is mrOk.
 */
#include "wizard/fmuReasonCodes.h"

#include "foundation/FNReasonCodes.h"
#include "platform/vcl/PageKit.h"
#include "platform/vcl/Tag.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <string>

TfmReasonCodes* fmReasonCodes = nullptr;

namespace {

constexpr int MaskBits = 32;

} // namespace

TfmReasonCodes::TfmReasonCodes(QWidget* AOwner) : vcl::Form(AOwner, Qt::Dialog)
{
    setObjectName(QStringLiteral("fmReasonCodes"));
    setWindowTitle(QStringLiteral("Коды причин изменения сведений о ККТ"));

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The content follows the width of the view, which the word-wrapped captions need in order to
    // break their lines.
    ScrollBox->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* boxes = new QVBoxLayout(content);
    for (const TFNReasonCode& reason : FNReasonCodes()) {
        // Names and captions count from 1, tags from 0: bit 0 becomes chbReason1 with the caption
        // "1. ...".
        const std::string name = "chbReason" + std::to_string(reason.Bit + 1);
        QCheckBox* box = vcl::NewCheck(content, name.c_str(),
                                       QStringLiteral("%1. %2").arg(reason.Bit + 1).arg(QString::fromUtf8(reason.Text)),
                                       {.WordWrap = true});
        vcl::SetTag(box, reason.Bit);
        boxes->addWidget(box);
        FBoxes.push_back(box);
    }
    boxes->addStretch(1);
    // The scroll area takes ownership of the content, which was created without a parent.
    ScrollBox->setWidget(content);

    auto* bottom = new QHBoxLayout;
    btnOK = vcl::NewButton(this, "btnOK", QStringLiteral("OK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { SetModalResult(vcl::mrOk); });
    bottom->addStretch(1);
    bottom->addWidget(btnOK);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ScrollBox, 1);
    layout->addLayout(bottom);
    resize(800, 520);
}

TfmReasonCodes::~TfmReasonCodes()
{
    // Only the instance the global points to clears it; destroying another one leaves the pointer
    // alone.
    if (fmReasonCodes == this)
        fmReasonCodes = nullptr;
}

QCheckBox* TfmReasonCodes::FindCheckBox(int Bit) const
{
    for (QCheckBox* box : FBoxes)
        if (vcl::Tag(box) == Bit)
            return box;
    return nullptr;
}

void TfmReasonCodes::SetCode(uint32_t Code)
{
    for (QCheckBox* box : FBoxes)
        box->setChecked((Code >> vcl::Tag(box)) & 1U);
}

uint32_t TfmReasonCodes::GetCode() const
{
    uint32_t code = 0;
    // Bits 0 and 3 ticked give 1 | 8 = 9. A tag of 32 or more is left out, because shifting a
    // 32-bit value that far is undefined.
    for (QCheckBox* box : FBoxes)
        if (box->isChecked() && vcl::Tag(box) < MaskBits)
            code |= 1U << vcl::Tag(box);
    return code;
}

void TfmReasonCodes::wheelEvent(QWheelEvent* Event)
{
    // The wheel scrolls the reasons wherever the pointer is on the dialog.
    QApplication::sendEvent(ScrollBox->verticalScrollBar(), Event);
}

void TfmReasonCodes::keyPressEvent(QKeyEvent* Event)
{
    // Cancelling does not put the ticks back, so GetCode would still return the changed mask; the
    // modal result has to be looked at first.
    if (Event->key() == Qt::Key_Escape) {
        SetModalResult(vcl::mrCancel);
        return;
    }
    // Enter presses OK, as in a dialog.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        btnOK->click();
        return;
    }
    vcl::Form::keyPressEvent(Event);
}
