#pragma once
// The page "Тесты": a print loop that takes the driver's port lock before
// every pass (several copies of the program take turns on one register),
// a print-speed test and a test of every font. All three run on the GUI
// thread, pump events between driver calls and end on the stop flag.

#include "testprog/frame/untPages.h"

#include <QString>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The lock loop's figures as the page shows them.
struct TLockFigures {
    QString RepCount;
    QString ErrCount;
    QString TxSpeed;
    QString ErrRate;
    QString TimeLeft;
    QString CommandTime;
};
// Passes is at least 1; Elapsed (milliseconds) above 0.
TLockFigures LockFigures(int Passes, int Errors, uint32_t Elapsed);

// The digit line of the font test: "0123456789" repeated eleven times, cut
// at the characters a line of the font holds (40 when CharWidth is 0).
QString FontTestDigits(int PrintWidth, int CharWidth);

class TfmPrintTest : public TPage {
    Q_OBJECT
public:
    using TClock = std::function<uint32_t()>;
    using TWait = std::function<void(int Msec)>;

    explicit TfmPrintTest(QWidget* AOwner = nullptr);

    // Milliseconds for the figures (a steady clock by default), and the
    // pause between passes (a local event loop by default).
    void SetClock(TClock Clock);
    void SetWait(TWait Wait);
    // The stop buttons are on only while their loop runs; the lock loop's
    // start button stays off while it runs, whatever other actions do.
    void EnableButtons(bool Value) override;

    QLabel* lblRepCount;
    QLabel* lblErrCount;
    QLabel* lblTxSpeed;
    QLabel* lblErrRate;
    QLabel* lblTimeLeft;
    QLabel* lblCommandTime;
    QPushButton* btnStartPrintWithLock;
    QPushButton* btnStopPrintWithLock;
    QCheckBox* chbStopOnError;
    QSpinBox* sePrintCount;
    QLabel* lblSpeedPrinting;
    QPushButton* btnStartSpeedPrintTest;
    QPushButton* btnStopSpeedPrintTest;

private:
    void btnStartPrintWithLockClick();
    void btnStopPrintWithLockClick();
    void btnStartSpeedPrintTestClick();
    void btnStopSpeedPrintTestClick();
    void btnFontsClick();
    void ShowFigures(const TLockFigures& Figures);

    bool StopFlag = false;
    bool FLockRunning = false;
    TClock FClock;
    TWait FWait;
};
