/*
 * Runs three print tests: repeated passes that lock the port, print and unlock it, with running
 * error and speed figures; a timed series of numbered lines; and a digit sample in each font.
 * Between steps the loops call Pump() and end when it returns true; the stop buttons merely raise
 * StopFlag, which every loop object is given. The clock and the pause can be replaced, and a
 * running test keeps the ones it started with. FLockRunning lets EnableButtons() keep the lock
 * test's buttons right while other actions come and go.
 */
#include "testprog/printing/fmuPrintTest.h"

#include "foundation/untDriver.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/DriverSession.h"
#include "testprog/frame/GuiLoop.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/WorkerJob.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int LinesPerPass = 10;
// The pause after finding the port taken.
constexpr int BusyWait = 100;
// The pause after unlocking, in which another program can take the port.
constexpr int PassWait = 500;
// Used when the driver gives no character width to divide by.
constexpr int DefaultDigits = 40;

// One pass with the port locked: a dashed line, ten numbered lines with the
// process id (the first failure ends them), then feed and cut; the port is
// unlocked and the pause made on every way out. The result of the lines.
int PrintLockedPass(TDriver& D, const TfmPrintTest::TWait& Wait)
{
    // An exception leaving a scope guard would end the program, so the unlock goes through
    // vcl::Guard. The pause comes after it, as waiting with the port still locked would keep other
    // programs out.
    const auto unlock = qScopeGuard([&D, &Wait] {
        vcl::Guard([&D] { D.UnlockPort(); });
        Wait(PassWait);
    });
    const qint64 pid = QCoreApplication::applicationPid();
    D.setStringForPrinting(QString(31, QLatin1Char('-')));
    int result = D.PrintString();
    D.WaitForPrinting();
    for (int i = 1; i <= LinesPerPass && result == 0; ++i) {
        D.setStringForPrinting(QStringLiteral("%1: Строка для печати(ID:%2)").arg(i).arg(pid));
        result = D.PrintString();
        D.WaitForPrinting();
    }
    // The feed takes the line count earlier actions left.
    D.setCutType(true);
    // The results of the feed and the cut are dropped, so a pass counts as an error by its lines
    // alone.
    D.FeedDocument();
    D.CutCheck();
    return result;
}

} // namespace

TLockFigures LockFigures(int Passes, int Errors, uint32_t Elapsed)
{
    return {QString::number(Passes),
            QString::number(Errors),
            QString::number(int64_t{Passes} * 1000 / Elapsed),
            QString::asprintf("%.2f", Errors * 100.0 / Passes),
            QString::number(Elapsed / 1000),
            QString::number(Elapsed / static_cast<uint32_t>(Passes))};
}

QString FontTestDigits(int PrintWidth, int CharWidth)
{
    // A line of 576 dots with characters 12 wide takes 48 digits. The text has 110 digits at most,
    // so a wider line isn't filled, and a negative width gives an empty text.
    const int width = CharWidth > 0 ? PrintWidth / CharWidth : DefaultDigits;
    return QStringLiteral("0123456789").repeated(11).left(std::max(width, 0));
}

TfmPrintTest::TfmPrintTest(QWidget* AOwner) : TPage(AOwner), FClock(TickCount), FWait(GuiWait)
{
    setWindowTitle(N_("Тесты"));

    auto* grpLock = vcl::NewGroup(this, "grpPrintWithLock", N_("Печать с блокировкой"));
    auto* figures = new QFormLayout;
    lblRepCount = vcl::AddFigureRow(figures, grpLock, "lblRepCount", N_("Количество повторов:"));
    lblErrCount = vcl::AddFigureRow(figures, grpLock, "lblErrCount", N_("Количество ошибок:"));
    lblTxSpeed = vcl::AddFigureRow(figures, grpLock, "lblTxSpeed", N_("Скорость, команд/c:"));
    lblErrRate = vcl::AddFigureRow(figures, grpLock, "lblErrRate", N_("Процент ошибок:"));
    lblTimeLeft = vcl::AddFigureRow(figures, grpLock, "lblTimeLeft", N_("Время теста, секунд:"));
    lblCommandTime = vcl::AddFigureRow(figures, grpLock, "lblCommandTime", N_("Время команды, мс.:"));
    chbStopOnError = vcl::NewCheck(grpLock, "chbStopOnError", N_("Остановка при ошибке"));
    figures->addRow(chbStopOnError);
    vcl::TButtonColumn lockButtons(this);
    btnStartPrintWithLock =
        lockButtons.Add("btnStartPrintWithLock", N_("Начать"), &TfmPrintTest::btnStartPrintWithLockClick);
    btnStopPrintWithLock =
        lockButtons.Add("btnStopPrintWithLock", N_("Прервать"), &TfmPrintTest::btnStopPrintWithLockClick);
    btnStopPrintWithLock->setEnabled(false);
    auto* lockLayout = new QHBoxLayout(grpLock);
    lockLayout->addLayout(figures, 1);
    lockLayout->addLayout(lockButtons.Layout());

    auto* grpSpeed = vcl::NewGroup(this, "grpSpeedPrinting", N_("Скорость печати"));
    auto* speedForm = new QFormLayout;
    sePrintCount = vcl::NewSpin(grpSpeed, "sePrintCount", {.Min = 0, .Value = 1});
    vcl::AddRow(speedForm, N_("Количество строк:"), sePrintCount);
    lblSpeedPrinting = vcl::NewLabel(grpSpeed, "lblSpeedPrinting", QString());
    vcl::AddRow(speedForm, N_("Скорость печати, строк/сек:"), lblSpeedPrinting);
    vcl::TButtonColumn speedButtons(this);
    btnStartSpeedPrintTest = speedButtons.Add("btnStartSpeedPrintTest", N_("Тест скорости печати"),
                                              &TfmPrintTest::btnStartSpeedPrintTestClick);
    btnStopSpeedPrintTest =
        speedButtons.Add("btnStopSpeedPrintTest", N_("Прервать"), &TfmPrintTest::btnStopSpeedPrintTestClick);
    btnStopSpeedPrintTest->setEnabled(false);
    auto* speedLayout = new QHBoxLayout(grpSpeed);
    speedLayout->addLayout(speedForm, 1);
    speedLayout->addLayout(speedButtons.Layout());

    auto* grpFonts = vcl::NewGroup(this, "grpFonts", N_("Тест печати шрифтов"));
    vcl::TButtonColumn fontButtons(this);
    fontButtons.Add("btnFonts", N_("Тест печати шрифтов"), &TfmPrintTest::btnFontsClick);
    auto* fontLayout = new QHBoxLayout(grpFonts);
    fontLayout->addLayout(fontButtons.Layout());
    fontLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpLock);
    layout->addWidget(grpSpeed);
    layout->addWidget(grpFonts);
    layout->addStretch(1);
}

void TfmPrintTest::SetClock(TClock Clock)
{
    // A test already running has its own copy, so the new clock counts from the next start.
    FClock = std::move(Clock);
}

void TfmPrintTest::SetWait(TWait Wait)
{
    FWait = std::move(Wait);
}

void TfmPrintTest::EnableButtons(bool Value)
{
    // The base class goes first, and the lines after it correct the buttons with rules of their
    // own. During a lock test its start button stays off and its stop button on, whichever Value
    // comes in. The speed test's stop button goes off for both values; that test turns it on
    // itself.
    TPage::EnableButtons(Value);
    btnStopSpeedPrintTest->setEnabled(false);
    btnStartPrintWithLock->setEnabled(Value && !FLockRunning);
    btnStopPrintWithLock->setEnabled(FLockRunning);
}

void TfmPrintTest::ShowFigures(const TLockFigures& Figures)
{
    lblRepCount->setText(Figures.RepCount);
    lblErrCount->setText(Figures.ErrCount);
    lblTxSpeed->setText(Figures.TxSpeed);
    lblErrRate->setText(Figures.ErrRate);
    lblTimeLeft->setText(Figures.TimeLeft);
    lblCommandTime->setText(Figures.CommandTime);
}

// Not on the action road: only its own two buttons change, the other
// buttons and pages stay usable. The page may go during any pump or pause,
// so after one the page is reached only through `self`.
void TfmPrintTest::btnStartPrintWithLockClick()
{
    const QPointer<TfmPrintTest> self(this);
    // Copies, because the pass still needs the clock and the pause after the page and its members
    // may be gone.
    const TClock clock = FClock;
    const TWait wait = FWait;
    TGuiLoop loop(this, StopFlag);
    TDriverSession session(DriverRef());
    TDriver& d = loop.Driver();
    // Declared after the session and the loop, so it runs before they are destroyed and the driver
    // is still there to disconnect. The page's buttons are restored only if the page still exists.
    const auto finish = qScopeGuard([self, &d] {
        vcl::Guard([&d] { d.Disconnect(); });
        if (self) {
            self->FLockRunning = false;
            self->btnStopPrintWithLock->setEnabled(false);
            self->btnStartPrintWithLock->setEnabled(true);
        }
    });
    FLockRunning = true;
    btnStartPrintWithLock->setEnabled(false);
    btnStopPrintWithLock->setEnabled(true);
    int passes = 0;
    int errors = 0;
    const uint32_t started = clock();
    for (;;) {
        // Counted before the lock is tried, so turns lost to another program count as passes too
        // and lower the error rate.
        ++passes;
        int result = 0;
        try {
            result = d.LockPort();
        } catch (...) {
            // Without the lock nothing is printed: the pass is an error.
            result = -1;
        }
        // A positive result means the port is taken, zero that it is ours, and a negative one,
        // like an exception, is an error.
        if (result > 0) {
            // Taken by another program: its turn, no error.
            result = 0;
            wait(BusyWait);
        } else if (result == 0) {
            result = PrintLockedPass(d, wait);
        }
        if (result != 0)
            ++errors;
        // The pass may have paused, so the page is checked before its labels are written.
        if (!self)
            return;
        // Unsigned subtraction stays right when the tick counter wraps: from 4294967000 to 704 is
        // 1000 ms. A zero time is skipped because the figures divide by it.
        if (const uint32_t elapsed = clock() - started; elapsed != 0)
            ShowFigures(LockFigures(passes, errors, elapsed));
        if (loop.Pump())
            return;
        if (result != 0 && chbStopOnError->isChecked())
            return;
    }
}

void TfmPrintTest::btnStopPrintWithLockClick()
{
    // The loop sees the flag at its next Pump(), so the current pass still prints, cuts and
    // unlocks.
    StopFlag = true;
}

void TfmPrintTest::btnStartSpeedPrintTestClick()
{
    const TClock clock = FClock;
    TPageAction action(this);
    TGuiLoop loop(this, StopFlag);
    // Turned on only after the page action has begun, because EnableButtons() always turns it off.
    btnStopSpeedPrintTest->setEnabled(true);
    lblSpeedPrinting->clear();
    // Pumping before the clock is read lets the cleared label show without adding to the measured
    // time.
    if (loop.Pump())
        return;
    TDriver& d = loop.Driver();
    const int count = sePrintCount->value();
    const uint32_t started = clock();
    d.setFontType(1);
    d.setUseReceiptRibbon(true);
    d.setUseJournalRibbon(false);
    double speed = 0;
    // With a count of 0 nothing is printed and the label stays empty.
    for (int i = 1; i <= count; ++i) {
        d.setStringForPrinting(QStringLiteral("%1 %2").arg(GetRes("Строка ")).arg(i));
        if (d.PrintString() != 0)
            return;
        // The average since the start, not the speed of the last line: 20 lines in 4000 ms show
        // 5.000. While no time has passed, the earlier value stands.
        if (const uint32_t elapsed = clock() - started; elapsed > 0)
            speed = i * 1000.0 / elapsed;
        lblSpeedPrinting->setText(QString::asprintf("%.3f", speed));
        if (loop.Pump())
            return;
    }
}

void TfmPrintTest::btnStopSpeedPrintTestClick()
{
    StopFlag = true;
}

void TfmPrintTest::btnFontsClick()
{
    TPageAction action(this);
    TGuiLoop loop(this, StopFlag);
    TDriver& d = loop.Driver();
    d.setUseReceiptRibbon(true);
    d.setUseJournalRibbon(false);
    // The first metrics call serves to learn the font count; the loop asks again for each font,
    // because the character width depends on it.
    d.setFontType(1);
    if (d.GetFontMetrics() != 0)
        return;
    const int count = d.FontCount();
    for (int font = 1; font <= count; ++font) {
        d.setFontType(font);
        if (d.GetFontMetrics() != 0)
            return;
        // Worked out straight after the metrics of this font, so the sample fits its own character
        // width.
        const QString digits = FontTestDigits(d.PrintWidth(), d.CharWidth());
        d.setStringForPrinting(QStringLiteral("%1 %2").arg(GetRes("Шрифт")).arg(font));
        if (d.PrintStringWithFont() != 0)
            return;
        d.setStringForPrinting(digits);
        if (d.PrintStringWithFont() != 0)
            return;
        if (loop.Pump())
            return;
    }
}
