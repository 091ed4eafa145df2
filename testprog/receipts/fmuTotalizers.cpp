/*
 * Reads one register by number through the driver and shows its name and contents. The three
 * buttons share one handler and differ only in the kind they pass, which selects first the driver
 * call and then the properties that hold its answer. The number goes into the driver before the
 * call, and the answer is taken from the driver after it.
 */
#include "testprog/receipts/fmuTotalizers.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// The largest number 16 bits can hold.
constexpr int LastRegisterNumber = 65535;

} // namespace

TfmTotalizers::TfmTotalizers(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Регистры"));

    auto* form = new QFormLayout;
    seRegisterNumber = vcl::NewSpin(this, "seRegisterNumber", {.Min = 0, .Max = LastRegisterNumber, .Value = 0});
    vcl::AddRow(form, N_("Номер регистра:"), seRegisterNumber);
    edtRegName = vcl::NewEdit(this, "edtRegName", {.ReadOnly = true});
    vcl::AddRow(form, N_("Название регистра:"), edtRegName);
    edtRegContent = vcl::NewEdit(this, "edtRegContent", {.ReadOnly = true});
    vcl::AddRow(form, N_("Содержимое регистра:"), edtRegContent);

    vcl::TButtonColumn buttons(this);
    buttons.AddRows<TKind>(
        {
            {"btnGetOperationReg", N_("Операционный регистр"), TKind::Operation},
            {"btnGetCashReg", N_("Денежный регистр"), TKind::Cash},
            {"btnGetCashRegEx", N_("Денежный регистр (K)"), TKind::CashEx},
        },
        [this](TKind kind) { ReadRegister(kind); });

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons.Layout());
}

void TfmTotalizers::ReadRegister(TKind Kind)
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setRegisterNumber(seRegisterNumber->value());
    int result = 0;
    switch (Kind) {
    case TKind::Operation: result = d.GetOperationReg(); break;
    case TKind::Cash: result = d.GetCashReg(); break;
    case TKind::CashEx: result = d.GetCashRegEx(); break;
    }
    // Both fields are emptied on a failure, so the previous register's values are not taken for
    // those of the number now entered.
    if (result != 0) {
        edtRegName->clear();
        edtRegContent->clear();
        return;
    }
    // The two cash kinds have their own name properties but share ContentsOfCashRegister, so the
    // contents belong to whichever of the two calls ran last.
    switch (Kind) {
    case TKind::Operation:
        // The count is widened to 64 bits before it is multiplied by the scale, so a large one
        // does not overflow int. A count of 12 becomes 12 * Scale, the amount of 12 whole units.
        edtRegName->setText(d.NameOperationReg());
        // A count, shown as the amount of that many units.
        edtRegContent->setText(d.AmountToStr(Currency::FromCount(int64_t{d.ContentsOfOperationRegister()} * Currency::Scale)));
        break;
    case TKind::Cash:
        edtRegName->setText(d.NameCashReg());
        edtRegContent->setText(d.AmountToStr(d.ContentsOfCashRegister()));
        break;
    case TKind::CashEx:
        edtRegName->setText(d.NameCashRegEx());
        edtRegContent->setText(d.AmountToStr(d.ContentsOfCashRegister()));
        break;
    }
}
