/*
 * Edits a 32-bit mask through a scrolling column of check boxes built from one reason table. The
 * table is filled once from FNReasonCodes, and each box carries its bit as its tag, so SetCode and
 * GetCode go between mask and ticks by tag. Captions go by position instead, which holds because
 * the boxes are created in table order. FormCreate translates the form and then loads the stored
 * control state; the destructor saves that state back.
 */
#include "testprog/fn/fmuReasonCodes.h"

#include "foundation/FNReasonCodes.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/PageKit.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/Structural.h"
#include "platform/vcl/Tag.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untParams.h"
#include "testprog/frame/untScreen.h"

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

// The width of the uint32_t mask. Shifting by this many bits or more is undefined, so the bit
// loops and checks stay below it.
constexpr int MaskBits = 32;

// Bit 0 shows as "1. ..." and bit 31 as "32. ...". The text is a parameter so that the constructor
// can pass the design text and SetCaptions the translated one.
QString Caption(const TReasonCode& Reason, const QString& Text)
{
    return QStringLiteral("%1. %2").arg(Reason.Bit + 1).arg(Text);
}

} // namespace

const std::vector<TReasonCode>& ReasonCodes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<TReasonCode> reasons = [] {
        std::vector<TReasonCode> list;
        for (const TFNReasonCode& reason : FNReasonCodes())
            list.push_back({reason.Bit, QString::fromUtf8(reason.Text)});
        return list;
    }();
    return reasons;
}

// Translates on every call instead of storing the result, so the text follows a change of
// language.
QString ReasonCodeText(int Bit)
{
    for (const TReasonCode& reason : ReasonCodes())
        if (reason.Bit == Bit)
            return TranslateText(reason.Text);
    return QString();
}

TfmReasonCodes::TfmReasonCodes(QWidget* AOwner) : TBaseForm(AOwner, Qt::Tool)
{
    setWindowTitle(N_("Коды причин изменения сведений о ККТ"));

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidgetResizable(true);
    // Has no parent yet: setWidget below hands it to the scroll area, which then owns it together
    // with its boxes.
    auto* content = new vcl::TStructuralWidget;
    auto* boxes = new QVBoxLayout(content);
    for (const TReasonCode& reason : ReasonCodes()) {
        const std::string name = "chbReason" + std::to_string(reason.Bit + 1);
        QCheckBox* box = vcl::NewCheck(content, name.c_str(), Caption(reason, reason.Text));
        // The tag is the bit, not the index: the two part after bit 21, since the box for bit 31
        // has index 22.
        vcl::SetTag(box, reason.Bit);
        boxes->addWidget(box);
        FBoxes.push_back(box);
    }
    boxes->addStretch(1);
    ScrollBox->setWidget(content);
    ScrollBox->viewport()->installEventFilter(this);

    auto* pnlBottom = new vcl::TStructuralWidget(this);
    auto* bottom = new QHBoxLayout(pnlBottom);
    btnOK = vcl::NewButton(pnlBottom, "btnOK", N_("OK"), this, &TfmReasonCodes::btnOKClick);
    btnOK->setDefault(true);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ScrollBox, 1);
    layout->addWidget(pnlBottom);
    resize(800, 520);
}

TfmReasonCodes::~TfmReasonCodes()
{
    // A start that could not read the store would overwrite it with defaults.
    if (FParamsLoaded)
        vcl::Guard([this] { SaveParams(); });
    // Another instance may be the global one, so the pointer is cleared only when it refers to
    // this form.
    if (fmReasonCodes == this)
        fmReasonCodes = nullptr;
}

void TfmReasonCodes::FormCreate()
{
    UseLanguage(GetLanguage());
    TranslateComponent(this);
    // Has to follow TranslateComponent, so that the numbered captions are the ones that remain.
    SetCaptions();
    LoadParams();
    UpdateObject();
}

// Needs FBoxes[i] to belong to ReasonCodes()[i]; a box added or left out in the constructor would
// shift the texts.
void TfmReasonCodes::SetCaptions()
{
    for (size_t i = 0; i < FBoxes.size(); ++i)
        FBoxes[i]->setText(Caption(ReasonCodes()[i], TranslateText(ReasonCodes()[i].Text)));
}

void TfmReasonCodes::LoadParams()
{
    vcl::TRegistry registry;
    if (registry.OpenKeyReadOnly(QString::fromLatin1(ParamsKey)))
        LoadControlParams(objectName(), this, registry);
    // Reached also when the key cannot be opened, so a first start with nothing stored still saves
    // at the end. An exception during the load skips it.
    FParamsLoaded = true;
}

void TfmReasonCodes::SaveParams()
{
    vcl::TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(ParamsKey), true))
        return;
    SaveControlParams(objectName(), this, registry);
    registry.CloseKey();
}

QCheckBox* TfmReasonCodes::FindCheckBox(int Bit) const
{
    for (QCheckBox* box : FBoxes)
        if (vcl::Tag(box) == Bit)
            return box;
    return nullptr;
}

// SetCode(0x80000001) ticks bits 0 and 31 and clears the rest. A bit without a box is lost: after
// SetCode(0x00400000), bit 22, GetCode returns 0.
void TfmReasonCodes::SetCode(uint32_t Code)
{
    for (int bit = 0; bit < MaskBits; ++bit)
        if (QCheckBox* box = FindCheckBox(bit))
            box->setChecked((Code >> bit) & 1U);
}

uint32_t TfmReasonCodes::GetCode() const
{
    uint32_t code = 0;
    for (QCheckBox* box : FBoxes) {
        const int bit = vcl::Tag(box);
        // The range test comes before the shift, which is undefined for a negative bit or one
        // above 31; 1U keeps bit 31 out of the sign bit.
        if (box->isChecked() && bit >= 0 && bit < MaskBits)
            code |= 1U << bit;
    }
    return code;
}

void TfmReasonCodes::btnOKClick()
{
    UpdateObject();
    SetModalResult(vcl::mrOk);
}

void TfmReasonCodes::keyPressEvent(QKeyEvent* Event)
{
    // Enter presses the default button, as in a dialog.
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && btnOK->isEnabled()) {
        btnOK->click();
        return;
    }
    TBaseForm::keyPressEvent(Event);
}

void TfmReasonCodes::showEvent(QShowEvent* Event)
{
    TBaseForm::showEvent(Event);
    // Centres only on the first show as a window, so a later show keeps the place the user gave
    // it.
    if (FPlaced || !isWindow())
        return;
    FPlaced = true;
    CentreOnScreen(this);
}

void TfmReasonCodes::Scroll(QWheelEvent* Event)
{
    // The bar moves by the wheel's own delta, Shift turning it sideways.
    const bool sideways = Event->modifiers() & Qt::ShiftModifier;
    QScrollBar* bar = sideways ? ScrollBox->horizontalScrollBar() : ScrollBox->verticalScrollBar();
    const QPoint delta = Event->angleDelta();
    // Some devices report only a horizontal delta, so x is used when y is 0. A usual notch up
    // gives 120, which lowers the bar's value by 120; setValue keeps it within the bar's range.
    const int amount = delta.y() != 0 ? delta.y() : delta.x();
    bar->setValue(bar->value() - amount);
    Event->accept();
}

bool TfmReasonCodes::eventFilter(QObject* Watched, QEvent* Event)
{
    // Takes the wheel before the scroll area does; returning true stops the area from scrolling a
    // second time.
    if (Watched == ScrollBox->viewport() && Event->type() == QEvent::Wheel) {
        Scroll(static_cast<QWheelEvent*>(Event));
        return true;
    }
    return TBaseForm::eventFilter(Watched, Event);
}

void TfmReasonCodes::wheelEvent(QWheelEvent* Event)
{
    Scroll(Event);
}
