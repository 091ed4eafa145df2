/*
 * Requests short reports and activation data from the register and shows them beside the inputs.
 * Each handler asks for the password through ConfirmNI, opens a TPageAction, sets the driver's
 * properties, makes one call and reads the answer back from the same properties. Both report
 * handlers pass their result code to ShowShortReport, while the activation handler fills its own
 * three edits. Any failed call empties all the result edits through ClearPage, but a successful
 * one rewrites only those it has data for.
 */
#include "testprog/service/fmuTaxOfficer2.h"

#include "foundation/untDriver.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/service/TaxPassword.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

TfmTaxOfficer2::TfmTaxOfficer2(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("НИ 2"));

    auto* form = new QFormLayout;
    // Both session spins start at 1, so a request made without editing them covers session 1
    // alone.
    seFirstSessionNumber = vcl::NewSpin(this, "seFirstSessionNumber", {.Value = 1});
    vcl::AddRow(form, N_("Начальная смена:"), seFirstSessionNumber);
    seLastSessionNumber = vcl::NewSpin(this, "seLastSessionNumber", {.Value = 1});
    vcl::AddRow(form, N_("Конечная смена:"), seLastSessionNumber);
    dtpFirstSessionDate = vcl::NewDate(this, "dtpFirstSessionDate", {.Today = true});
    vcl::AddRow(form, N_("Начальная дата:"), dtpFirstSessionDate);
    dtpLastSessionDate = vcl::NewDate(this, "dtpLastSessionDate", {.Today = true});
    vcl::AddRow(form, N_("Конечная дата:"), dtpLastSessionDate);
    seRegistrationNumber = vcl::NewSpin(this, "seRegistrationNumber", {.Value = 1});
    vcl::AddRow(form, N_("№ активизации:"), seRegistrationNumber);
    edtSessionNumber = vcl::NewResultEdit(this, "edtSessionNumber");
    vcl::AddRow(form, N_("Номер смены:"), edtSessionNumber);
    edtDate = vcl::NewResultEdit(this, "edtDate");
    vcl::AddRow(form, N_("Дата:"), edtDate);
    edtEKLZNumber = vcl::NewResultEdit(this, "edtEKLZNumber");
    vcl::AddRow(form, N_("Регистр. номер:"), edtEKLZNumber);
    edtSumm1 = vcl::NewResultEdit(this, "edtSumm1", QStringLiteral("Summ1"));
    vcl::AddRow(form, N_("Продажа:"), edtSumm1);
    edtSumm2 = vcl::NewResultEdit(this, "edtSumm2", QStringLiteral("Summ2"));
    vcl::AddRow(form, N_("Покупка:"), edtSumm2);
    edtSumm3 = vcl::NewResultEdit(this, "edtSumm3", QStringLiteral("Summ3"));
    vcl::AddRow(form, N_("Возврат продаж:"), edtSumm3);
    edtSumm4 = vcl::NewResultEdit(this, "edtSumm4", QStringLiteral("Summ4"));
    vcl::AddRow(form, N_("Возврат покупок:"), edtSumm4);

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnShortReportInSessionRange", N_("Запрос короткого отчета по диапазону смен"),
                &TfmTaxOfficer2::btnShortReportInSessionRangeClick);
    buttons.Add("btnShortReportInDatesRange", N_("Запрос короткого отчета по диапазону дат"),
                &TfmTaxOfficer2::btnShortReportInDatesRangeClick);
    buttons.Add("btnReadEKLZActivizationParams", N_("Чтение параметров активизации ЭКЛЗ"),
                &TfmTaxOfficer2::btnReadEKLZActivizationParamsClick);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons.Layout());
}

// Covers the results of both kinds of request, whichever one failed. The spins and dates are left
// out because they hold the input for the next try.
void TfmTaxOfficer2::ClearPage()
{
    for (QLineEdit* edit : {edtDate, edtSessionNumber, edtSumm1, edtSumm2, edtSumm3, edtSumm4, edtEKLZNumber})
        edit->clear();
}

// Takes the code of a call that has already been made, so the properties read below are those left
// by that call. On success the date, session number and EKLZ number of an earlier activation
// request stay on the page, since a short report does not supply them.
void TfmTaxOfficer2::ShowShortReport(int Result)
{
    if (Result != 0) {
        ClearPage();
        return;
    }
    TDriver& d = Driver();
    // The bounds on the form give way to the driver's, so after a request by dates the session
    // spins change too, and the other way round.
    seFirstSessionNumber->setValue(d.FirstSessionNumber());
    seLastSessionNumber->setValue(d.LastSessionNumber());
    dtpFirstSessionDate->setDate(rtl::DateToQt(d.FirstSessionDate()));
    dtpLastSessionDate->setDate(rtl::DateToQt(d.LastSessionDate()));
    // The amounts are turned into text by the driver itself, which keeps their format out of this
    // page.
    edtSumm1->setText(d.AmountToStr(d.Summ1()));
    edtSumm2->setText(d.AmountToStr(d.Summ2()));
    edtSumm3->setText(d.AmountToStr(d.Summ3()));
    edtSumm4->setText(d.AmountToStr(d.Summ4()));
}

void TfmTaxOfficer2::btnShortReportInSessionRangeClick()
{
    // A refusal returns here with the form and the range properties unchanged, so the results of
    // the previous request remain visible.
    if (!ConfirmNI(Driver(), false))
        return;
    TPageAction action(this);
    TDriver& d = Driver();
    d.setFirstSessionNumber(seFirstSessionNumber->value());
    d.setLastSessionNumber(seLastSessionNumber->value());
    ShowShortReport(d.GetShortReportInSessionRange());
}

void TfmTaxOfficer2::btnShortReportInDatesRangeClick()
{
    if (!ConfirmNI(Driver(), false))
        return;
    TPageAction action(this);
    TDriver& d = Driver();
    // Only the date bounds are set; the session spins take no part in this request and are
    // refilled from the driver on success.
    d.setFirstSessionDate(rtl::DateFromQt(dtpFirstSessionDate->date()));
    d.setLastSessionDate(rtl::DateFromQt(dtpLastSessionDate->date()));
    ShowShortReport(d.GetShortReportInDatesRange());
}

void TfmTaxOfficer2::btnReadEKLZActivizationParamsClick()
{
    if (!ConfirmNI(Driver(), false))
        return;
    TPageAction action(this);
    TDriver& d = Driver();
    // Selects the activation to read, so it must come before the call.
    d.setRegistrationNumber(seRegistrationNumber->value());
    // A failure also wipes the four sums of an earlier report, not just the three edits this
    // handler fills.
    if (d.ReadEKLZActivizationParams() != 0) {
        ClearPage();
        return;
    }
    // The sums are not touched on success, so they may still belong to a report requested earlier.
    edtDate->setText(rtl::DateToStr(d.Date()));
    edtSessionNumber->setText(QString::number(d.SessionNumber()));
    edtEKLZNumber->setText(d.EKLZNumber());
}
