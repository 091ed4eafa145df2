/*
 * Compares the register's clock with the computer's and opens the way on when the shift is closed
 * and no messages wait for the OFD. UpdateState does the reading, and runs again after the shift
 * is closed or the clock is set. It lifts the suspension of the OFD exchange; Prev, Home,
 * CloseEvent and LeaveTo set it again. The three descendants differ only in the page they hand to
 * LeaveTo.
 */
#include "wizard/fmuCheckStatus.h"

#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <utility>

namespace {

// One clock shared by all the status pages; while it is empty, PCNow reads the system clock.
TfmCheckStatus::TClock& PageClock()
{
    static TfmCheckStatus::TClock clock;
    return clock;
}

QDateTime PCNow()
{
    const TfmCheckStatus::TClock& clock = PageClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

// Lets the driver exchange with the OFD again, as it does while the wizard
// is elsewhere.
void SuspendOFDExchange()
{
    // Tests the pointer instead of calling RequireDriver, so that going back, home or closing does
    // not raise when there is no driver.
    if (WizardDriver)
        WizardDriver->setOFDExchangeSuspended(true);
}

} // namespace

QString TimeDiffText(const QDateTime& KKT, const QDateTime& PC)
{
    // The sign is dropped, so the text does not tell which clock is ahead, and part seconds are
    // cut off: 999 ms gives 0 and counts as equal. 125000 ms gives 125 s, shown as "2 мин. 5
    // сек.".
    const long long seconds = std::llabs(KKT.msecsTo(PC)) / 1000;
    if (seconds == 0)
        return QStringLiteral("время совпадает");
    QString text;
    if (seconds / 60 > 0)
        text = QString::number(seconds / 60) + QStringLiteral(" мин.");
    // The space is added even without minutes, so 45 s gives a text that starts with a space.
    return text + QStringLiteral(" ") + QString::number(seconds % 60) + QStringLiteral(" сек.");
}

TfmCheckStatus::TClock TfmCheckStatus::SetClock(TClock Clock)
{
    return std::exchange(PageClock(), std::move(Clock));
}

TfmCheckStatus::TfmCheckStatus()
{
    setWindowTitle(QStringLiteral("Проверка состояния"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 20);
    layout->setSpacing(15);
    auto* form = new QFormLayout;
    lblTimeKKT = vcl::NewLabel(this, "lblTimeKKT", QString());
    lblTimePC = vcl::NewLabel(this, "lblTimePC", QString());
    lblTimeDiff = vcl::NewLabel(this, "lblTimeDiff", QString());
    vcl::AddRow(form, QStringLiteral("Дата и время в ККТ:"), lblTimeKKT);
    vcl::AddRow(form, QStringLiteral("Дата и время в ПК:"), lblTimePC);
    vcl::AddRow(form, QStringLiteral("Разница во времени:"), lblTimeDiff);
    layout->addLayout(form);
    lblOFDStatus = vcl::NewLabel(this, "lblOFDStatus", QString());
    lblOFDStatus->setWordWrap(true);
    layout->addWidget(lblOFDStatus);
    auto* buttons = new QGridLayout;
    btnUpdataState = vcl::NewButton(this, "btnUpdataState", QStringLiteral("Обновить состояние"), this,
                                    &TfmCheckStatus::UpdateState);
    btnCloseSession = vcl::NewButton(this, "btnCloseSession", QStringLiteral("Закрыть смену"), this,
                                     &TfmCheckStatus::btnCloseSessionClick);
    btnSyncDateTime = vcl::NewButton(this, "btnSyncDateTime", QStringLiteral("Синхронизировать дату и время"), this,
                                     &TfmCheckStatus::btnSyncDateTimeClick);
    btnSkip = vcl::NewButton(this, "btnSkip", QStringLiteral("Пропустить проверку..."), this,
                             &TfmCheckStatus::btnSkipClick);
    btnSkip->hide();
    buttons->addWidget(btnUpdataState, 0, 0);
    buttons->addWidget(btnCloseSession, 0, 1);
    buttons->addWidget(btnSyncDateTime, 1, 0);
    buttons->addWidget(btnSkip, 1, 1);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

void TfmCheckStatus::FormShow()
{
    UpdateState();
}

void TfmCheckStatus::Prev()
{
    SuspendOFDExchange();
}

void TfmCheckStatus::Home()
{
    SuspendOFDExchange();
}

void TfmCheckStatus::CloseEvent()
{
    SuspendOFDExchange();
}

void TfmCheckStatus::UpdateState()
{
    btnSkip->hide();
    TKelvo& d = RequireDriver();
    // Unknown until read: a failure before it disconnects.
    int count = 0;
    try {
        CheckDriverResult(d.GetECRStatus());
        // One reading of the computer's clock, so midnight cannot fall
        // between its date and its time.
        const QDateTime pc = PCNow();
        // A TDateTime counts days, with the time of day as the fraction, so the sum joins the two
        // readings: date 45000 and time 0.5 make noon of day 45000.
        const QDateTime kkt = rtl::DateTimeToQt(TDateTime(d.Date().Value + d.Time().Value));
        lblTimePC->setText(rtl::DateTimeToStr(rtl::DateTimeFromQt(pc)));
        lblTimeKKT->setText(rtl::DateTimeToStr(rtl::DateTimeFromQt(kkt)));
        const QString diff = TimeDiffText(kkt, pc);
        lblTimeDiff->setText(diff);
        // The colour hangs on the exact text TimeDiffText returns for equal clocks; the two
        // literals must change together.
        SetFontColor(lblTimeDiff, diff == QStringLiteral("время совпадает") ? Qt::darkGreen : Qt::red);
        const bool closed = d.ECRMode() == 4;
        btnCloseSession->setEnabled(!closed);
        // The exchange stays allowed after this method returns, also when a later call raises,
        // until the page is left.
        d.setOFDExchangeSuspended(false);
        CheckDriverResult(d.FNGetInfoExchangeStatus());
        count = d.MessageCount();
        btnUpdataState->setEnabled(count != 0);
        TController& c = *Controller();
        // Both conditions are needed: a closed shift with 3 messages waiting keeps Next off and
        // offers btnSkip instead.
        c.EnableNext(closed && count == 0);
        // The open shift is tested first and hides the queue's message: with an open shift and 3
        // messages waiting, only the shift is reported and btnSkip stays hidden, so an open shift
        // cannot be skipped.
        if (!closed) {
            SetFontColor(lblOFDStatus, Qt::red);
            lblOFDStatus->setText(QStringLiteral("Внимание! Смена не закрыта.\nПродолжение невозможно"));
        } else if (count > 0) {
            SetFontColor(lblOFDStatus, Qt::red);
            lblOFDStatus->setText(
                QStringLiteral("Внимание! Есть неотправленные сообщения для ОФД (%1 шт.)\nПродолжение невозможно")
                    .arg(count));
            btnSkip->show();
        } else {
            SetFontColor(lblOFDStatus, Qt::black);
            lblOFDStatus->setText(
                QStringLiteral("Смена закрыта. Все сообщения отправлены в ОФД.\nНажмите \"Далее\" для продолжения"));
            btnSkip->hide();
        }
    } catch (...) {
        if (count == 0)
            d.Disconnect();
        throw;
    }
    // With messages still waiting the connection is left open, and the exchange with it; otherwise
    // the page is done with the register.
    if (count == 0)
        d.Disconnect();
}

void TfmCheckStatus::btnCloseSessionClick()
{
    TKelvo& d = RequireDriver();
    try {
        CheckDriverResult(d.GetECRStatus());
        // In mode 8 the report has to wait: SysAdminCancelCheck goes first, and its printing must
        // end before PrintReportWithCleaning is sent.
        if (d.ECRMode() == 8) {
            CheckDriverResult(d.SysAdminCancelCheck());
            CheckDriverResult(d.WaitForPrinting());
        }
        CheckDriverResult(d.PrintReportWithCleaning());
        CheckDriverResult(d.WaitForPrinting());
    } catch (...) {
        d.Disconnect();
        throw;
    }
    d.Disconnect();
    // Outside the try, because UpdateState makes its own driver calls and decides by itself
    // whether to disconnect.
    UpdateState();
}

void TfmCheckStatus::btnSyncDateTimeClick()
{
    TKelvo& d = RequireDriver();
    try {
        // One reading for both, so that near midnight the date and the time
        // belong to the same moment.
        const TDateTime now = rtl::DateTimeFromQt(PCNow());
        // setDate and setTime only fill the driver's properties; SetDate, ConfirmDate and SetTime
        // below are the calls that act on them, so both values must be in place first.
        d.setDate(now);
        d.setTime(now);
        CheckDriverResult(d.SetDate());
        CheckDriverResult(d.ConfirmDate());
        CheckDriverResult(d.SetTime());
        UpdateState();
    } catch (...) {
        d.Disconnect();
        throw;
    }
    d.Disconnect();
}

void TfmCheckStatus::btnSkipClick()
{
    TController& c = *Controller();
    // UpdateState turned Next off because of the waiting messages, so it is turned on before
    // moving. The Next() below is virtual: the descendant's override names the target page.
    c.EnableNext(true);
    Next();
    c.Next();
}

void TfmCheckStatus::LeaveTo(TParamPageClass APage)
{
    // The page is named last: if RequireDriver raises, NextPageClass keeps its old value.
    SuspendOFDExchange();
    RequireDriver().Disconnect();
    Controller()->NextPageClass = APage;
}

void TFmCheckStatusBeforeRegistration::Next()
{
    LeaveTo(PageClass::TfmEnterSerial);
}

void TFmCheckStatusBeforeReRegistration::Next()
{
    LeaveTo(PageClass::TfmSelectClientType);
}

void TFmCheckStatusBeforeCloseFN::Next()
{
    LeaveTo(PageClass::TfmBeforeCloseFN);
}
