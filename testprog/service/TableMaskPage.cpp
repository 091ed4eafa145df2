/*
 * Base for pages that edit one integer field of a driver table as check boxes, the derived page
 * giving the field and the boxes. Reading passes the field to SetValue, a click only refreshes the
 * number shown, and writing sends what GetValue builds. FValue holds the value last set and
 * changes in SetValue alone.
 */
#include "testprog/service/TableMaskPage.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "platform/vcl/Tag.h"
#include "testprog/frame/LangUtils.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int MaskTable = 17;
constexpr int MaskRow = 1;

} // namespace

TTableMaskPage::TTableMaskPage(QWidget* AOwner, int Field, const QString& ValueCaption,
                               std::initializer_list<TBox> Boxes)
    : TPage(AOwner), FField(Field)
{
    auto* form = new QFormLayout;
    edtValue = vcl::NewResultEdit(this, "edtValue");
    vcl::AddRow(form, ValueCaption, edtValue);

    auto* checks = new QVBoxLayout;
    for (const TBox& box : Boxes) {
        // The value comes from the register, never from the store.
        QCheckBox* check = vcl::NewCheck(this, box.Name, box.Caption, {.NeverStored = true});
        vcl::SetTag(check, box.Bit);
        // Qt emits clicked for a click but not for setChecked, so filling the boxes from a value
        // does not come here.
        vcl::Connect(check, &QCheckBox::clicked, this, &TTableMaskPage::CheckBoxClick);
        checks->addWidget(check);
        CheckBoxes.append(check);
    }
    checks->addStretch();

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnRead", N_("Прочитать"), &TTableMaskPage::btnReadClick);
    buttons.Add("btnWrite", N_("Записать"), &TTableMaskPage::btnWriteClick);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(checks, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

uint32_t TTableMaskPage::BoxMask() const
{
    uint32_t mask = 0;
    // The remainder keeps the shift below 32, and the unsigned 1 lets bit 31 be used.
    for (const QCheckBox* check : CheckBoxes)
        mask |= 1u << (vcl::Tag(check) % 32);
    return mask;
}

int TTableMaskPage::GetValue() const
{
    // With 13 last set, boxes on bits 0 and 1 and only bit 1 ticked, 13 & ~3 leaves 12, and adding
    // bit 1 gives 14.
    uint32_t value = FValue & ~BoxMask();
    for (const QCheckBox* check : CheckBoxes)
        if (check->isChecked())
            value |= 1u << (vcl::Tag(check) % 32);
    return static_cast<int>(value);
}

void TTableMaskPage::SetValue(int AValue)
{
    FValue = static_cast<uint32_t>(AValue);
    // Shown as a signed number: a mask with all 32 bits set reads -1.
    edtValue->setText(QString::number(AValue));
    for (QCheckBox* check : CheckBoxes) {
        const QSignalBlocker blocker(check);
        check->setChecked((FValue & (1u << (vcl::Tag(check) % 32))) != 0);
    }
}

void TTableMaskPage::CheckBoxClick()
{
    edtValue->setText(QString::number(GetValue()));
}

void TTableMaskPage::btnReadClick()
{
    TPageAction action(this);
    SetValue(Driver().ReadTableInt(MaskTable, MaskRow, FField));
}

void TTableMaskPage::btnWriteClick()
{
    TPageAction action(this);
    // FValue needs no update afterwards, since GetValue replaces the bits that have boxes each
    // time.
    Driver().WriteTableInt(MaskTable, MaskRow, FField, GetValue());
}
