/*
 * Sets the register's date and time, from the two pickers or from the computer's clock, and shows
 * that clock once a second. The computer's time is read through FClock everywhere, so SetClock
 * replaces it for the label and the buttons alike. A button fills a property of the driver and
 * then calls the command that uses it; the date is set and confirmed by separate commands.
 */
#include "testprog/service/fmuDateTime.h"

#include "foundation/untDriver.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/ControlParams.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int ClockInterval = 1000;

TDateTime DateOf(const QDate& Date)
{
    return rtl::DateFromQt(Date);
}

// The time of day alone, in whole seconds as the register keeps it (no
// date part).
TDateTime TimeOf(const QTime& Time)
{
    // The integer division drops the milliseconds before the seconds become a fraction of a day:
    // 18:00:00.500 is 64800500 ms, then 64800 s, then 0.75.
    return TDateTime((Time.msecsSinceStartOfDay() / 1000) / 86400.0);
}

} // namespace

TfmDateTime::TfmDateTime(QWidget* AOwner) : TPage(AOwner), FClock([] { return QDateTime::currentDateTime(); })
{
    setWindowTitle(N_("Дата и время"));

    QGroupBox* grpDate = vcl::NewGroup(this, "grpDate", N_("Дата"));
    // The clock's values are the computer's, never the store's.
    dtpDate = vcl::NewDate(grpDate, "dtpDate", {.NeverStored = true});
    auto* date = new QHBoxLayout(grpDate);
    date->addWidget(dtpDate, 1);
    vcl::TButtonColumn dateButtons(grpDate, 1);
    dateButtons.Add("btnCurrentDate", N_("Текущая дата"), [this] { btnCurrentDateClick(); });
    dateButtons.Add("btnSetDate", N_("Установить дату"), [this] { btnSetDateClick(); });
    dateButtons.Add("btnConfirmDate", N_("Подтвердить дату"), [this] { btnConfirmDateClick(); });
    date->addLayout(dateButtons.Layout());

    QGroupBox* grpTime = vcl::NewGroup(this, "grpTime", N_("Время"));
    dtpTime = vcl::NewTime(grpTime, "dtpTime", {.CalendarPopup = false, .DisplayFormat = QStringLiteral("HH:mm:ss"), .NeverStored = true});
    auto* time = new QHBoxLayout(grpTime);
    time->addWidget(dtpTime, 1);
    vcl::TButtonColumn timeButtons(grpTime, 1);
    timeButtons.Add("btnCurrentTime", N_("Текущее время"), [this] { btnCurrentTimeClick(); });
    timeButtons.Add("btnSetTime", N_("Установить время"), [this] { btnSetTimeClick(); });
    time->addLayout(timeButtons.Layout());

    QGroupBox* grpCurrent = vcl::NewGroup(this, "grpCurrent", N_("Текущие дата и время"));
    lblDateTime = vcl::NewLabel(grpCurrent, "lblDateTime", QString());
    auto* current = new QHBoxLayout(grpCurrent);
    current->addWidget(lblDateTime, 1);
    vcl::TButtonColumn currentButtons(grpCurrent);
    currentButtons.Add("btnSetCurrentDateTime", N_("Установить текущие дату и время"),
                       [this] { btnSetCurrentDateTimeClick(); });
    current->addLayout(currentButtons.Layout());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpDate);
    layout->addWidget(grpTime);
    layout->addWidget(grpCurrent);
    layout->addStretch();

    // Read once, so that the two pickers start from the same instant. This is still the default
    // clock: SetClock can be called only after construction and does not touch the pickers.
    const QDateTime now = FClock();
    dtpDate->setDate(now.date());
    dtpTime->setTime(now.time());
    Timer = new QTimer(this);
    Timer->setInterval(ClockInterval);
    vcl::Connect(Timer, &QTimer::timeout, this, &TfmDateTime::ShowClock);
    // The first timeout comes after a full interval, so the label stays empty for the first
    // second. The ticks refresh the label alone and leave what the user entered in the pickers.
    Timer->start();
}

void TfmDateTime::SetClock(TClock Clock)
{
    FClock = std::move(Clock);
}

void TfmDateTime::ShowClock()
{
    // One reading serves both halves of the text; with two, a tick at midnight could pair the old
    // date with the new time.
    const TDateTime now = rtl::DateTimeFromQt(FClock());
    lblDateTime->setText(rtl::DateToStr(now) + QStringLiteral("  ") + rtl::TimeToStr(now));
}

void TfmDateTime::btnCurrentDateClick()
{
    dtpDate->setDate(FClock().date());
}

void TfmDateTime::btnCurrentTimeClick()
{
    dtpTime->setTime(FClock().time());
}

// Sends the date the picker holds at the click. The result is not passed to Check here, nor in the
// confirm and time handlers below.
void TfmDateTime::btnSetDateClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setDate(DateOf(dtpDate->date()));
    d.SetDate();
}

// Reads the picker again rather than remembering the date that was set, so a picker changed in
// between confirms a different date.
void TfmDateTime::btnConfirmDateClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setDate(DateOf(dtpDate->date()));
    d.ConfirmDate();
}

void TfmDateTime::btnSetTimeClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setTime(TimeOf(dtpTime->time()));
    d.SetTime();
}

// Sends the computer's clock straight to the register and leaves the pickers as they are. The
// order is set date, confirm date, set time, with each result passed to Check before the next
// command.
void TfmDateTime::btnSetCurrentDateTimeClick()
{
    TPageAction action(this);
    // One instant for the date and the time, so that near midnight the
    // register never gets yesterday's date with today's time.
    const QDateTime now = FClock();
    TDriver& d = Driver();
    d.setDate(DateOf(now.date()));
    Check(d.SetDate());
    // Filled again so that the confirmation carries the same date whatever SetDate left in the
    // property.
    d.setDate(DateOf(now.date()));
    Check(d.ConfirmDate());
    d.setTime(TimeOf(now.time()));
    Check(d.SetTime());
}
