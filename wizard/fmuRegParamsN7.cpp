/*
 * Collects the cashier, the tax site, the sender's address, the FFD version and the
 * re-registration reason, and stores them in the controller's record on the way to the
 * registration. FormShow and Next both depend on FirstTime and NewFN, which must already be set in
 * the record when the page is shown.
 */
#include "wizard/fmuRegParamsN7.h"

#include "platform/rtl/Exception.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/untN7.h"
#include "wizard/untUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A first registration has no reason, and with a new FN Next fills in the reason itself; only the
// remaining case is left to the user.
bool ReasonAsked(const TRegParams& R)
{
    return !R.FirstTime && !R.NewFN;
}

} // namespace

TfmRegParamsN7::TfmRegParamsN7()
{
    setWindowTitle(QStringLiteral("Параметры регистрации (N7)"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 20);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(10);
    edtCashierName = vcl::NewEdit(this, "edtCashierName", {.MaxLength = 64});
    edtCashierPosition = vcl::NewEdit(this, "edtCashierPosition", {.MaxLength = 64});
    edtCashierINN = vcl::NewEdit(this, "edtCashierINN", {.MaxLength = 12});
    edtFNSSite = vcl::NewEdit(this, "edtFNSSite", {.Text = N7TaxOfficeSite()});
    edtSenderEmail = vcl::NewEdit(this, "edtSenderEmail", {.Text = N7SenderEmail()});
    // The position of an item is the code stored in the record, so the order must not change:
    // "1.0" gives 0, "1.0 beta" 1, "1.05" 2 and "1.1" 3.
    cbbFFD = vcl::NewCombo(this, "cbbFFD", {.Items = {"1.0", "1.0 beta", "1.05", "1.1"}});
    cbbFFD->setCurrentIndex(0);
    // The order matters here too, as Next derives the reason code from the position.
    cbbReasonCode = vcl::NewCombo(
        this, "cbbReasonCode", {.Items = {"Замена ОФД", "Изменение реквизитов", "Изменение настроек ККТ"}});
    cbbReasonCode->setCurrentIndex(0);
    for (QWidget* field : {static_cast<QWidget*>(edtCashierName), static_cast<QWidget*>(edtCashierPosition),
                           static_cast<QWidget*>(edtCashierINN), static_cast<QWidget*>(edtFNSSite),
                           static_cast<QWidget*>(edtSenderEmail), static_cast<QWidget*>(cbbFFD),
                           static_cast<QWidget*>(cbbReasonCode)})
        field->setFixedWidth(300);
    vcl::AddRow(form, QStringLiteral("ФИО кассира:"), edtCashierName);
    vcl::AddRow(form, QStringLiteral("Должность кассира:"), edtCashierPosition);
    vcl::AddRow(form, QStringLiteral("ИНН кассира:"), edtCashierINN);
    vcl::AddRow(form, QStringLiteral("Сайт ФНС:"), edtFNSSite);
    vcl::AddRow(form, QStringLiteral("Адрес отправителя:"), edtSenderEmail);
    vcl::AddRow(form, QStringLiteral("Версия ФФД:"), cbbFFD);
    lblReasonCode = vcl::AddRow(form, QStringLiteral("Причина перерегистрации:"), cbbReasonCode, "lblReasonCode");
    layout->addLayout(form);
    layout->addStretch(1);
}

// Changes visibility only; the texts preset in the constructor and the user's entries stay.
void TfmRegParamsN7::FormShow()
{
    const bool asked = ReasonAsked(Controller()->RegParams);
    lblReasonCode->setVisible(asked);
    cbbReasonCode->setVisible(asked);
}

void TfmRegParamsN7::Next()
{
    if (edtCashierName->text().isEmpty())
        throw Exception("Введите ФИО кассира!");
    if (edtCashierPosition->text().isEmpty())
        throw Exception("Введите должность кассира!");
    // The cashier's INN is optional: empty passes, anything else must be valid.
    if (!edtCashierINN->text().isEmpty() && !CheckINN(edtCashierINN->text()))
        throw Exception("Некорректный ИНН кассира!");
    TController& c = *Controller();
    TRegParams& r = c.RegParams;
    // The record is written only after all the checks, so a rejected entry leaves it unchanged.
    // Position and name share one field, position first, with a space between them.
    r.Cashier = edtCashierPosition->text() + u' ' + edtCashierName->text();
    r.CashierINN = edtCashierINN->text();
    r.TaxOfficeURL = edtFNSSite->text();
    r.SenderEmail = edtSenderEmail->text();
    r.FFD = cbbFFD->currentIndex();
    // The condition covers both flags: a re-registration with a new FN gives 1. Otherwise the code
    // is the list position plus 2, so the three items give 2, 3 and 4. On a first registration the
    // list is hidden, but its current position is still what gets stored.
    r.ReasonCode = !r.FirstTime && r.NewFN ? 1 : cbbReasonCode->currentIndex() + 2;
    c.NextPageClass = PageClass::TfmFiscalizationBefore;
}
