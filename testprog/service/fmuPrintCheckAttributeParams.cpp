/*
 * Shows one integer table field as nineteen check boxes and writes it back. Reading stores the
 * number in FValue and sets the boxes from its bits, a click refreshes only the number shown, and
 * writing joins the boxes with the bits of FValue that have no box. The field should therefore be
 * read before it is written, so that those bits come from the register.
 */
#include "testprog/service/fmuPrintCheckAttributeParams.h"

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

constexpr int AttrTable = 17;
constexpr int AttrRow = 1;
constexpr int AttrField = 12;

// The unnamed namespace keeps this type local to its source file, so a type of the same name
// elsewhere in the program does not clash with it.
struct TBox {
    const char* Name;
    int Bit;
    QString Caption;
};

} // namespace

TfmPrintCheckAttributeParams::TfmPrintCheckAttributeParams(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Печать реквизитов"));

    auto* form = new QFormLayout;
    edtValue = vcl::NewEdit(this, "edtValue", {.ReadOnly = true, .NeverStored = true});
    vcl::AddRow(form, N_("Значение Т17 П12:"), edtValue);

    // A tick means the bit is set, whatever the caption says: for bit 13 it stops the printing,
    // for bit 14 it turns it on. The page inverts nothing, so a new row needs a caption worded for
    // the set bit.
    const TBox boxes[] = {
        {"chkBit0", 0, N_("(1048) Наименование пользователя")},
        {"chkBit1", 1, N_("(1009) Адрес расчетов")},
        {"chkBit2", 2, N_("(1178) Место расчетов")},
        {"chkBit3", 3, N_("(1117) Эл. почта отправителя")},
        {"chkBit4", 4, N_("(1008) Тел. или адр. покупателя")},
        {"chkBit5", 5, N_("(1212) Признак предмета расчета")},
        {"chkBit6", 6, N_("(1060) Не печатать сайт ФНС")},
        {"chkBit7", 7, N_(" (1102, 1103, 1104, 1105, 1106, 1107) Не печатать налог на весь чек целиком")},
        {"chkBit8", 8, N_(" (1199, 1200) Не печатать ставку и сумму НДС за предмет расчета")},
        {"chkBit9", 9, N_("(1227) Не печатать наименование покупателя")},
        {"chkBit10", 10, N_(" (1222, 1223, 1005, 1016, 1026, 1044, 1073, 1074, 1075) Не печатать признак и данные агента по предмету расчета")},
        {"chkBit11", 11, N_(" (1224, 1171, 1225, 1226) Не печатать данные и ИНН поставщика")},
        {"chkBit12", 12, N_("(1229) Не печатать акциз")},
        {"chkBit13", 13, N_("(1230) Не печатать код страны происхождения")},
        {"chkBit14", 14, N_("(1038, 1042) Печатать номер смены и номер чека в смене")},
        {"chkBit15", 15, N_(" (2106) Не печатать результат проверки КТ")},
        {"chkBit16", 16, N_("(1055) Печатать СНО на 6, 7 и 9 форматах чека")},
        {"chkBit17", 17, N_("(1208) (ФФД 1.2) Не печатать меру количества предмета расчета")},
        {"chkBit18", 18, N_("(1228) (ФФД 1.2) Печатать ИНН покупателя")},
    };
    auto* checks = new QVBoxLayout;
    for (const TBox& box : boxes) {
        // The value comes from the register, never from the store.
        QCheckBox* check = vcl::NewCheck(this, box.Name, box.Caption, {.NeverStored = true});
        vcl::SetTag(check, box.Bit);
        // Connected to clicked, which setChecked does not emit, so the handler answers the user
        // and not SetValue.
        vcl::Connect(check, &QCheckBox::clicked, this, &TfmPrintCheckAttributeParams::CheckBoxClick);
        checks->addWidget(check);
        // The list is what the mask, GetValue and SetValue go through; a box left out of it would
        // be visible but have no effect on the number.
        CheckBoxes.append(check);
    }
    checks->addStretch();

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnRead", N_("Прочитать"), &TfmPrintCheckAttributeParams::btnReadClick);
    buttons.Add("btnWrite", N_("Записать"), &TfmPrintCheckAttributeParams::btnWriteClick);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(checks, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

uint32_t TfmPrintCheckAttributeParams::BoxMask() const
{
    // Bits 0 to 18 all have a box, which makes the mask 0x7FFFF. Bit 19 and those above it lie
    // outside and are carried over.
    uint32_t mask = 0;
    for (const QCheckBox* check : CheckBoxes)
        mask |= 1u << vcl::Tag(check);
    return mask;
}

int TfmPrintCheckAttributeParams::GetValue() const
{
    // With 524289 read (bits 19 and 0), unticking bit 0 and ticking bit 14 gives 524288 + 16384 =
    // 540672: bit 19 survives although no box shows it.
    uint32_t value = FValue & ~BoxMask();
    for (const QCheckBox* check : CheckBoxes)
        if (check->isChecked())
            value |= 1u << vcl::Tag(check);
    return static_cast<int>(value);
}

void TfmPrintCheckAttributeParams::SetValue(int AValue)
{
    // Kept unsigned for the masks and shifts; a negative number keeps its bit pattern.
    FValue = static_cast<uint32_t>(AValue);
    edtValue->setText(QString::number(AValue));
    for (QCheckBox* check : CheckBoxes) {
        // Lives for one pass of the loop, so each box is silent only while it is being set and
        // answers clicks again afterwards.
        const QSignalBlocker blocker(check);
        check->setChecked((FValue & (1u << vcl::Tag(check))) != 0);
    }
}

void TfmPrintCheckAttributeParams::CheckBoxClick()
{
    // Shows what a write would send now; nothing reaches the register until the write button is
    // pressed.
    edtValue->setText(QString::number(GetValue()));
}

void TfmPrintCheckAttributeParams::btnReadClick()
{
    TPageAction action(this);
    SetValue(Driver().ReadTableInt(AttrTable, AttrRow, AttrField));
}

void TfmPrintCheckAttributeParams::btnWriteClick()
{
    TPageAction action(this);
    // GetValue is worked out at this moment from the boxes, not taken from the text in the edit.
    Driver().WriteTableInt(AttrTable, AttrRow, AttrField, GetValue());
}
