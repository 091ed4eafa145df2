/*
 * Edits one integer table field bit by bit. Reading passes the number to SetValue, which keeps it
 * in FValue and sets the boxes; a click only recomputes the number shown; writing sends what
 * GetValue puts together from both. A read belongs before a write, because the bits without a box
 * come from FValue, which starts at 0.
 */
#include "testprog/service/fmuMinimizeEF.h"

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

constexpr int EFTable = 17;
constexpr int EFRow = 1;
constexpr int EFField = 28;

struct TBox {
    const char* Name;
    int Bit;
    QString Caption;
};

} // namespace

TfmMinimizeEF::TfmMinimizeEF(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Минимизация ЭФ"));

    auto* form = new QFormLayout;
    edtValue = vcl::NewEdit(this, "edtValue", {.ReadOnly = true, .NeverStored = true});
    vcl::AddRow(form, N_("Значение Т17 П28:"), edtValue);

    // The bit is given in each row because it does not follow from the position: the seventh row
    // is bit 10. Bits 6 to 9 have no row and pass through unchanged.
    const TBox boxes[] = {
        {"chkBit0", 0, N_("Не формировать тег 1048  \"Наименование пользователя\"")},
        {"chkBit1", 1, N_("Не формировать тег 1018 \"ИНН пользователя\"")},
        {"chkBit2", 2, N_("Не формировать тег 1009 \"Адрес расчетов\"")},
        {"chkBit3", 3, N_("Не формировать тег 1187 \"Место расчетов\"")},
        {"chkBit4", 4, N_("Не формировать тег 1200 \"Сумма НДС за предмет расчета\"")},
        {"chkBit5", 5,
         N_("Не формировать автоматически тег 1212 \"Признак предмета расчета\" (только для ФФД 1.05)")},
        {"chkBit10", 10, N_("Не формировать тег 1199 \"Ставка НДС\"")},
        {"chkBit11", 11, N_("Не формировать тег 1060 \"Адрес сайта ФНС\"")},
        {"chkBit12", 12, N_("Формировать тег 1200 \"Сумма НДС за предмет расчета\"")},
    };
    auto* checks = new QVBoxLayout;
    for (const TBox& box : boxes) {
        // The value comes from the register, never from the store.
        QCheckBox* check = vcl::NewCheck(this, box.Name, box.Caption, {.NeverStored = true});
        vcl::SetTag(check, box.Bit);
        // The clicked signal comes from the user's action and not from setChecked, so loading a
        // value does not start the handler.
        vcl::Connect(check, &QCheckBox::clicked, this, &TfmMinimizeEF::CheckBoxClick);
        checks->addWidget(check);
        CheckBoxes.append(check);
    }
    checks->addStretch();

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnRead", N_("Прочитать"), &TfmMinimizeEF::btnReadClick);
    buttons.Add("btnWrite", N_("Записать"), &TfmMinimizeEF::btnWriteClick);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(checks, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

uint32_t TfmMinimizeEF::BoxMask() const
{
    // Built from the tags, so a new row in the table joins the mask by itself. The present rows
    // give 0x1C3F: bits 0 to 5 and 10 to 12.
    uint32_t mask = 0;
    for (const QCheckBox* check : CheckBoxes)
        mask |= 1u << vcl::Tag(check);
    return mask;
}

int TfmMinimizeEF::GetValue() const
{
    // The boxed bits are cleared first, or an unticked box could not remove its bit. If 65 was
    // read (bits 0 and 6) and the user unticks bit 0 and ticks bit 1, the result is 64 + 2 = 66.
    uint32_t value = FValue & ~BoxMask();
    for (const QCheckBox* check : CheckBoxes)
        if (check->isChecked())
            value |= 1u << vcl::Tag(check);
    return static_cast<int>(value);
}

void TfmMinimizeEF::SetValue(int AValue)
{
    FValue = static_cast<uint32_t>(AValue);
    edtValue->setText(QString::number(AValue));
    for (QCheckBox* check : CheckBoxes) {
        const QSignalBlocker blocker(check);
        check->setChecked((FValue & (1u << vcl::Tag(check))) != 0);
    }
}

void TfmMinimizeEF::CheckBoxClick()
{
    // FValue stays as last set, so ticking a box and unticking it again brings back the earlier
    // number.
    edtValue->setText(QString::number(GetValue()));
}

void TfmMinimizeEF::btnReadClick()
{
    TPageAction action(this);
    SetValue(Driver().ReadTableInt(EFTable, EFRow, EFField));
}

void TfmMinimizeEF::btnWriteClick()
{
    TPageAction action(this);
    // FValue needs no update afterwards: its bits without a box are those just sent, and the
    // others are always taken from the boxes.
    Driver().WriteTableInt(EFTable, EFRow, EFField, GetValue());
}
