/*
 * Lays out inputs, result edits and a button column, and runs one register operation per button.
 * Every handler must pass Confirm before it opens a TPageAction and touches the driver's
 * properties. Input and output both travel through those properties, so the setters come before
 * the call and the getters after it, and the form is refilled only when the call returns 0. The
 * session and date range fields work in both directions: a report reads its bounds from them, and
 * ShowRange then writes the driver's range back.
 */
#include "testprog/service/fmuTaxOfficer.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untUtil.h"
#include "testprog/service/TaxPassword.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

TfmTaxOfficer::TfmTaxOfficer(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("НИ"));

    auto* form = new QFormLayout;
    // The edit lets a point through as well as digits, so its text need not be an integer;
    // btnFiscalizationClick checks it before converting.
    edtNewPasswordTI = vcl::NewEdit(this, "edtNewPasswordTI",
                                    {.MaxLength = 100, .Allowed = vcl::DigitsAndPoint, .Secret = true});
    vcl::AddRow(form, N_("Новый пароль НИ:"), edtNewPasswordTI);
    edtRNM = vcl::NewEdit(this, "edtRNM", {.Text = QStringLiteral("0"), .MaxLength = 100, .Allowed = vcl::DigitsAndPoint});
    vcl::AddRow(form, N_("РНМ:"), edtRNM);
    edtINN = vcl::NewEdit(this, "edtINN", {.Text = QStringLiteral("0"), .MaxLength = 100, .Allowed = vcl::DigitsAndPoint});
    vcl::AddRow(form, N_("ИНН:"), edtINN);
    seRegistrationNumber = vcl::NewSpin(this, "seRegistrationNumber");
    vcl::AddRow(form, N_("Номер фискализации:"), seRegistrationNumber);
    edtFreeRegistration = vcl::NewResultEdit(this, "edtFreeRegistration");
    vcl::AddRow(form, N_("Количество оставшихся фискализаций:"), edtFreeRegistration);
    edtSessionNumber = vcl::NewResultEdit(this, "edtSessionNumber");
    vcl::AddRow(form, N_("Номер смены перед фискализацией:"), edtSessionNumber);
    edtDate = vcl::NewResultEdit(this, "edtDate");
    vcl::AddRow(form, N_("Дата фискализации:"), edtDate);
    seFirstSessionNumber = vcl::NewSpin(this, "seFirstSessionNumber");
    vcl::AddRow(form, N_("Начальная смена:"), seFirstSessionNumber);
    seLastSessionNumber = vcl::NewSpin(this, "seLastSessionNumber");
    vcl::AddRow(form, N_("Конечная смена:"), seLastSessionNumber);
    dtpFirstSessionDate = vcl::NewDate(this, "dtpFirstSessionDate", {.Today = true});
    vcl::AddRow(form, N_("Начальная дата:"), dtpFirstSessionDate);
    dtpLastSessionDate = vcl::NewDate(this, "dtpLastSessionDate", {.Today = true});
    vcl::AddRow(form, N_("Конечная дата:"), dtpLastSessionDate);
    // The order of the items matters: the report handlers compare the index with 1, so the long
    // report must stay second.
    cbReportType = vcl::NewCombo(this, "cbReportType", {.Items = {N_("короткий"), N_("длинный")}});
    cbReportType->setCurrentIndex(0);
    vcl::AddRow(form, N_("Тип отчета:"), cbReportType);

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnFiscalization", N_("Фискализация"), &TfmTaxOfficer::btnFiscalizationClick);
    buttons.Add("btnGetFiscalizationParameters", N_("Параметры фискализации"),
                &TfmTaxOfficer::btnGetFiscalizationParametersClick);
    buttons.Add("btnGetRangeDatesAndSessions", N_("Получить диапазон дат и смен"),
                &TfmTaxOfficer::btnGetRangeDatesAndSessionsClick);
    buttons.Add("btnFiscalReportForDatesRange", N_("Отчёт по диапазону дат"),
                &TfmTaxOfficer::btnFiscalReportForDatesRangeClick);
    buttons.Add("btnFiscalReportForSessionRange", N_("Отчёт по диапазону смен"),
                &TfmTaxOfficer::btnFiscalReportForSessionRangeClick);
    buttons.Add("btnInterruptFullReport", N_("Прервать полный отчёт"), &TfmTaxOfficer::btnInterruptFullReportClick);
    buttons.Add("btnPrintOperationalTaxReport", N_("Оперативный отчет НИ"),
                &TfmTaxOfficer::btnPrintOperationalTaxReportClick);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons.Layout());
}

// A false result makes the handler return before it sets any property or creates its TPageAction.
// The flag is fixed here so that all seven handlers pass the same value to ConfirmNI.
bool TfmTaxOfficer::Confirm()
{
    return ConfirmNI(Driver(), true);
}

// Called only after a driver call has returned 0, so a failure leaves the range as the user
// entered it. All four fields are replaced whichever kind of range was asked for.
void TfmTaxOfficer::ShowRange()
{
    TDriver& d = Driver();
    seFirstSessionNumber->setValue(d.FirstSessionNumber());
    seLastSessionNumber->setValue(d.LastSessionNumber());
    dtpFirstSessionDate->setDate(rtl::DateToQt(d.FirstSessionDate()));
    dtpLastSessionDate->setDate(rtl::DateToQt(d.LastSessionDate()));
}

void TfmTaxOfficer::btnFiscalizationClick()
{
    // The && puts the question only when CapTaxPasswordLock is true; otherwise the handler goes
    // straight to the password. A refusal returns before the password is asked for and before
    // anything is sent.
    if (Driver().CapTaxPasswordLock()
        && !vcl::Dialogs().AskYesNo(GetRes("Фискализацию аппарата нельзя отменить.") + QLatin1Char('\n')
                                        + GetRes("Вы хотите продолжить?"),
                                    GetRes("Внимание!"), vcl::DialogButton::No))
        return;
    if (!Confirm())
        return;
    TPageAction action(this);
    TDriver& d = Driver();
    // Must stay ahead of StrToInt and of the first setter, because the edit accepts text such as
    // "12.5". The caption is passed along to name the field being checked.
    CheckIntStr(edtNewPasswordTI->text(), GetRes("Новый пароль НИ"));
    d.setNewPasswordTI(StrToInt(edtNewPasswordTI->text().toStdString()));
    d.setRNM(edtRNM->text());
    d.setINN(edtINN->text());
    if (d.Fiscalization() == 0) {
        // The number goes into the spin that btnGetFiscalizationParametersClick reads, so the
        // parameters of this fiscalisation can be requested next without typing it.
        seRegistrationNumber->setValue(d.RegistrationNumber());
        edtFreeRegistration->setText(QString::number(d.FreeRegistration()));
        edtSessionNumber->setText(QString::number(d.SessionNumber()));
        edtDate->setText(rtl::DateToStr(d.Date()));
    } else {
        // Blank results keep the figures of an earlier fiscalisation from being taken for this
        // one. The input edits stay filled for another try.
        edtFreeRegistration->clear();
        edtSessionNumber->clear();
        edtDate->clear();
    }
}

void TfmTaxOfficer::btnGetFiscalizationParametersClick()
{
    if (!Confirm())
        return;
    TPageAction action(this);
    TDriver& d = Driver();
    // The number selects which fiscalisation is read, so it has to be set before the call.
    d.setRegistrationNumber(seRegistrationNumber->value());
    if (d.GetFiscalizationParameters() == 0) {
        // The password, RNM and INN read back replace what was typed in the input edits, and a
        // later fiscalisation would send these values.
        edtNewPasswordTI->setText(QString::number(d.NewPasswordTI()));
        edtRNM->setText(GetRNM(d.RNM()));
        edtINN->setText(GetINN(d.INN()));
        edtSessionNumber->setText(QString::number(d.SessionNumber()));
        edtDate->setText(rtl::DateToStr(d.Date()));
    } else {
        // Only the two pure result edits are emptied; the password, RNM and INN are inputs as well
        // and keep their text.
        edtSessionNumber->clear();
        edtDate->clear();
    }
}

void TfmTaxOfficer::btnGetRangeDatesAndSessionsClick()
{
    if (!Confirm())
        return;
    TPageAction action(this);
    if (Driver().GetRangeDatesAndSessions() == 0)
        ShowRange();
}

void TfmTaxOfficer::btnFiscalReportForDatesRangeClick()
{
    if (!Confirm())
        return;
    TPageAction action(this);
    TDriver& d = Driver();
    // Index 1 gives true, the long report; index 0, and also -1 for no selection, gives false.
    d.setReportType(cbReportType->currentIndex() == 1);
    // Only the dates are handed over here. The session numbers on the form play no part in this
    // request, but ShowRange overwrites them on success.
    d.setFirstSessionDate(rtl::DateFromQt(dtpFirstSessionDate->date()));
    d.setLastSessionDate(rtl::DateFromQt(dtpLastSessionDate->date()));
    if (d.FiscalReportForDatesRange() == 0)
        ShowRange();
}

void TfmTaxOfficer::btnFiscalReportForSessionRangeClick()
{
    if (!Confirm())
        return;
    TPageAction action(this);
    TDriver& d = Driver();
    d.setReportType(cbReportType->currentIndex() == 1);
    // The mirror of the report by dates: the session bounds are the input, and the dates on the
    // form change only through ShowRange.
    d.setFirstSessionNumber(seFirstSessionNumber->value());
    d.setLastSessionNumber(seLastSessionNumber->value());
    if (d.FiscalReportForSessionRange() == 0)
        ShowRange();
}

void TfmTaxOfficer::btnInterruptFullReportClick()
{
    if (!Confirm())
        return;
    TPageAction action(this);
    // Nothing on the form depends on this call, so its result code is not looked at here.
    Driver().InterruptFullReport();
}

void TfmTaxOfficer::btnPrintOperationalTaxReportClick()
{
    if (!Confirm())
        return;
    TPageAction action(this);
    Driver().PrintOperationalTaxReport();
}
