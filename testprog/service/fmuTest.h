#pragma once
// Exercises the register in a loop on a worker: each repetition prints ten
// random lines, cuts the paper, reads sixteen cash registers, opens a
// receipt and cancels it, for a given number of repetitions (none: until
// stopped). A timer shows the repetitions done and the failed calls; only
// the start button is switched, and the status panel is left alone.

#include "testprog/frame/WorkerJob.h"
#include "testprog/frame/untPages.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfmTest : public TPage {
    Q_OBJECT
public:
    explicit TfmTest(QWidget* AOwner = nullptr);

    TWorkerJob& Job() { return FJob; }

    QLineEdit* edtCount;
    QCheckBox* chkStopOnError;
    QPushButton* btnStart;
    QPushButton* btnStop;
    QLabel* lblRepCount;
    QLabel* lblErrorCount;
    QLabel* lblError;

    struct TState;

private:
    void btnStartClick();
    void btnStopClick();
    void UpdateInfo();
    void ThreadFinished();

    std::shared_ptr<TState> FState;
    // Last: stopped and joined before the fields above go.
    TWorkerJob FJob;
};

// Up to 39 characters, each one of U+00C0 to U+00D3; may be empty.
QString GetRandomStr();
