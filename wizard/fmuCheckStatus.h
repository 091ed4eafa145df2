#pragma once
// The status check before a registration, a re-registration or the FN
// closure: the run goes on only with the shift closed and nothing waiting
// for the OFD; the page also shows how far the register's clock is from the
// computer's.

#include "wizard/ParamPage.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

// "время совпадает" for less than a second apart; otherwise the minutes
// (when any), then the seconds.
QString TimeDiffText(const QDateTime& KKT, const QDateTime& PC);

class TfmCheckStatus : public TParamPage {
    Q_OBJECT
public:
    TfmCheckStatus();

    void FormShow() override;
    // Each way off the page lets the driver exchange with the OFD again.
    void Prev() override;
    void Home() override;
    void CloseEvent() override;

    // Reads the register's clock, shift and OFD queue into the page and
    // decides Next.
    void UpdateState();

    // The computer's clock the page reads; tests put their own in. Returns
    // the one it replaced (empty: the system clock).
    using TClock = std::function<QDateTime()>;
    static TClock SetClock(TClock Clock);

    QLabel* lblTimeKKT;
    QLabel* lblTimePC;
    QLabel* lblTimeDiff;
    QLabel* lblOFDStatus;
    QPushButton* btnUpdataState;
    QPushButton* btnCloseSession;
    QPushButton* btnSyncDateTime;
    QPushButton* btnSkip;

protected:
    // The descendants' Next: disconnect and name the page after the check.
    void LeaveTo(TParamPageClass APage);

private:
    void btnCloseSessionClick();
    void btnSyncDateTimeClick();
    void btnSkipClick();
};

class TFmCheckStatusBeforeRegistration : public TfmCheckStatus {
    Q_OBJECT
public:
    void Next() override;
};

class TFmCheckStatusBeforeReRegistration : public TfmCheckStatus {
    Q_OBJECT
public:
    void Next() override;
};

class TFmCheckStatusBeforeCloseFN : public TfmCheckStatus {
    Q_OBJECT
public:
    void Next() override;
};
