#pragma once
// The register's clock: sets and confirms its date, sets its time, or sets
// both to the computer's clock in one step; shows the computer's clock,
// refreshed every second. The clock is injectable for tests.

#include "testprog/frame/untPages.h"

#include <QDateTime>

#include <functional>

class QDateEdit;
class QLabel;
class QTimeEdit;
class QTimer;

class TfmDateTime : public TPage {
    Q_OBJECT
public:
    using TClock = std::function<QDateTime()>;

    explicit TfmDateTime(QWidget* AOwner = nullptr);

    // The computer's clock by default.
    void SetClock(TClock Clock);
    // What a timer tick does: the label shows the clock.
    void ShowClock();

    QDateEdit* dtpDate;
    QTimeEdit* dtpTime;
    QLabel* lblDateTime;
    QTimer* Timer;

private:
    void btnCurrentDateClick();
    void btnCurrentTimeClick();
    void btnSetDateClick();
    void btnConfirmDateClick();
    void btnSetTimeClick();
    void btnSetCurrentDateTimeClick();

    TClock FClock;
};
