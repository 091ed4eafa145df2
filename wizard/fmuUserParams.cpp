/*
 * Edits the organisation, the operator and the place of settlements kept in the controller's
 * RegParams. FormShow fills the edits from that record and turns to the register's table 18 for
 * certain fields the record leaves empty. Next runs CheckParams and then SaveParams, so no text
 * reaches the record until the checks have passed.
 */
#include "wizard/fmuUserParams.h"

#include "platform/rtl/Exception.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"
#include "wizard/untUtils.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The register is read only when the record has no text, so a second visit shows what the user
// entered. A text saved as empty is read from the register again.
QString RecordOr(const QString& Value, int Field)
{
    return Value.isEmpty() ? ReadTableStr(18, 1, Field) : Value;
}

// Also called while an exception is on its way out, when there may be no driver, hence the null
// test.
void Disconnect()
{
    if (WizardDriver)
        WizardDriver->Disconnect();
}

} // namespace

TfmUserParams::TfmUserParams()
{
    setWindowTitle(QStringLiteral("Настройки места установки ККТ"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 20, 40, 20);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(10);
    edtUser = vcl::NewEdit(this, "edtUser");
    vcl::AddRow(form, QStringLiteral("Наименование организации:"), edtUser);
    edtOperator = vcl::NewEdit(this, "edtOperator");
    vcl::AddRow(form, QStringLiteral("Имя оператора:"), edtOperator);
    edtAddress = vcl::NewEdit(this, "edtAddress");
    vcl::AddRow(form, QStringLiteral("Адрес расчетов:"), edtAddress);
    edtPaymentPlace = vcl::NewEdit(this, "edtPaymentPlace", {.MaxLength = 256});
    vcl::AddRow(form, QStringLiteral("Место расчетов:"), edtPaymentPlace);
    edtSenderEmail = vcl::NewEdit(this, "edtSenderEmail", {.MaxLength = 64});
    vcl::AddRow(form, QStringLiteral("E-mail отправителя:"), edtSenderEmail);
    edtCashierINN = vcl::NewEdit(this, "edtCashierINN", {.MaxLength = 64});
    vcl::AddRow(form, QStringLiteral("ИНН кассира*:"), edtCashierINN);
    layout->addLayout(form);
    lblCashierINNNote = vcl::NewLabel(
        this, "lblCashierINNNote",
        QStringLiteral("* Если нет необходимости передавать ИНН кассира, поле можно оставить пустым"));
    lblCashierINNNote->setWordWrap(true);
    layout->addWidget(lblCashierINNNote);
    layout->addStretch(1);
}

void TfmUserParams::FormShow()
{
    ShowParams();
}

void TfmUserParams::ShowParams()
{
    const TRegParams& r = Controller()->RegParams;
    try {
        edtUser->setText(RecordOr(r.User, 7));
        edtOperator->setText(RecordOr(r.Cashier, 8));
        edtAddress->setText(RecordOr(r.Address, 9));
        edtPaymentPlace->setText(r.PayPlace.isEmpty() ? ReadTableStrDef(18, 1, 14) : r.PayPlace);
        // Nothing is read from the register for the e-mail, so an empty record shows an empty
        // field.
        edtSenderEmail->setText(r.SenderEmail);
        // From the record too, so an earlier run's cashier is not sent again.
        edtCashierINN->setText(r.CashierINN);
    } catch (...) {
        Disconnect();
        throw;
    }
    Disconnect();
}

void TfmUserParams::CheckParams()
{
    // With both fields empty neither is demanded below. With only the place filled, the missing
    // address is refused; with only the address filled, the place is asked about when FFD is above
    // 1.
    const bool noPlace = edtAddress->text().isEmpty() && edtPaymentPlace->text().isEmpty();
    RequireValue(edtUser->text(), QStringLiteral("Наименование организации"));
    RequireValue(edtOperator->text(), QStringLiteral("Имя оператора"));
    if (!noPlace)
        RequireValue(edtAddress->text(), QStringLiteral("Адрес организации"));
    // At FFD 1 or below the sender's e-mail is not checked, and a missing place raises no
    // question; SaveParams stores both as typed.
    if (Controller()->RegParams.FFD > 1) {
        // The conditions are tested left to right, so the dialog opens only for an empty place. OK
        // accepts the empty field; Cancel leads to RequireValue, which then refuses it.
        if (!noPlace && edtPaymentPlace->text().isEmpty() &&
            !vcl::Dialogs().AskOkCancel(QStringLiteral("Не введено место расчета\nПродолжить?\n"),
                                        QStringLiteral("Внимание")))
            RequireValue(edtPaymentPlace->text(), QStringLiteral("Место расчетов"));
        RequireValue(edtSenderEmail->text(), QStringLiteral("E-mail отправителя"));
        if (!IsValidEmail(edtSenderEmail->text()))
            throw Exception("Введен некорректный E-mail отправителя");
    }
    // An empty field is allowed, as the note under the form says; a filled one must pass CheckINN.
    if (!edtCashierINN->text().isEmpty() && !CheckINN(edtCashierINN->text()))
        throw Exception("Введен невалидный \"ИНН кассира\" !");
}

void TfmUserParams::SaveParams()
{
    TRegParams& r = Controller()->RegParams;
    // The texts go in as typed, with no trimming.
    r.User = edtUser->text();
    r.Cashier = edtOperator->text();
    r.Address = edtAddress->text();
    r.PayPlace = edtPaymentPlace->text();
    r.SenderEmail = edtSenderEmail->text();
    r.CashierINN = edtCashierINN->text();
    Disconnect();
}

void TfmUserParams::Next()
{
    CheckParams();
    SaveParams();
    Controller()->NextPageClass = PageClass::TfmINN;
}
