#pragma once
// Measures the link to the register: a worker sends one status query after
// another until it is stopped or, when asked, a query fails; a timer shows
// the counters. Only the start controls are switched during a run. A short
// second test prints 100 lines and shows how long that took.

#include "testprog/frame/WorkerJob.h"
#include "testprog/frame/untPages.h"

#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfmConnectionTest : public TPage {
    Q_OBJECT
public:
    // Milliseconds of a steady clock; wraps at 2^32 as a tick count does.
    using TClock = std::function<uint32_t()>;

    explicit TfmConnectionTest(QWidget* AOwner = nullptr);

    // Any clock callable from both threads (tests script one).
    void SetClock(TClock Clock);
    TWorkerJob& Job() { return FJob; }

    QLabel* lblRepCount;
    QLabel* lblErrCount;
    QLabel* lblTxSpeed;
    QLabel* lblErrRate;
    QLabel* lblTimeLeft;
    QLabel* lblCommandTime;
    QPushButton* btnStart;
    QPushButton* btnStop;
    QCheckBox* chbStopOnError;
    QCheckBox* chkCheckFM;
    QCheckBox* chkUseShortStatus;
    QPushButton* btnTestConnect;
    QLineEdit* edtTime;

    struct TState;

private:
    void btnStartClick();
    void btnStopClick();
    void btnTestConnectClick();
    void ShowCounters();
    void ThreadFinished();

    std::shared_ptr<TState> FState;
    // Last: stopped and joined before the fields above go.
    TWorkerJob FJob;
};
