/*
 * Keeps the progress and the outcome of one worker task. A run goes Reset, Start, progress calls,
 * then one of Success, Fail, Stop or UserCancel, which all end in Finish. Percentage, speed and
 * remaining time are worked out from the counters and the tick taken in Start.
 */
#include "wizard/TaskState.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"

#include <QDateTime>

#include <chrono>
#include <cmath>

TTaskState::TTaskState(TTickClock Clock) : FClock(std::move(Clock)) {}

uint64_t TTaskState::Now() const
{
    if (FClock)
        return FClock();
    // A steady clock, so setting the system time does not disturb the elapsed time; FStartTime
    // holds the calendar time instead.
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void TTaskState::Start(int AItemCount)
{
    FDataSize = 0;
    FDataSpeed = 0;
    FStartTime = rtl::DateTimeFromQt(QDateTime::currentDateTime());
    FCompleted = false;
    FSucceeded = false;
    FTickCount = Now();
    FItemNumber = 0;
    FErrorCount = 0;
    FItemCount = AItemCount;
    FUserCancelled = false;
    FFailedInfo.SetValue(QString());
    // Set last, so a reader that sees the task running finds the counters already cleared.
    FIsRunning = true;
}

void TTaskState::Finish(const QString& AText, bool ASucceeded, const QString& AFailedInfo)
{
    FText.SetValue(AText);
    if (!ASucceeded)
        FFailedInfo.SetValue(AFailedInfo);
    FSucceeded = ASucceeded;
    // Raised on success as well: CheckStopFlag throws from here on until Reset.
    FStopFlag = true;
    FIsRunning = false;
    FCompleted = true;
}

void TTaskState::Stop(const QString& AText, bool ASucceeded)
{
    Finish(AText, ASucceeded, AText);
}

void TTaskState::Success()
{
    Stop(SuccessText(), true);
}

void TTaskState::Fail(const QString& AErrorText)
{
    Finish(QStringLiteral("Ошибка"), false, AErrorText);
}

void TTaskState::UserCancel()
{
    // Set before Finish, so it is already there when Completed is seen.
    FUserCancelled = true;
    Finish(QStringLiteral("Операция отменена"), false, QStringLiteral("Операция отменена пользователем"));
}

void TTaskState::CheckStopFlag() const
{
    if (FStopFlag)
        throw EAbort("Операция отменена");
}

void TTaskState::Reset()
{
    FStopFlag = false;
}

void TTaskState::StepProgress(int ACount)
{
    FItemNumber += ACount;
}

void TTaskState::IncErrorCount(int ACount)
{
    FErrorCount += ACount;
}

void TTaskState::UpdateDataSize(int64_t ADataSize)
{
    const int64_t size = FDataSize += ADataSize;
    // Whole seconds only: 10000 bytes after 2500 ms count as 2 seconds, a speed of 5000. Below one
    // second the division would be by zero.
    const uint64_t seconds = TimeElapsed() / 1000;
    if (seconds > 0)
        FDataSpeed = size / static_cast<int64_t>(seconds);
}

int TTaskState::Percents() const
{
    // Read once, so the value tested is the value divided by. The 64-bit product keeps large item
    // numbers from overflowing; 1 of 3 gives 33.
    const int count = FItemCount;
    if (count <= 0)
        return 0;
    return static_cast<int>(static_cast<int64_t>(FItemNumber) * 100 / count);
}

uint64_t TTaskState::TimeElapsed() const
{
    return Now() - FTickCount;
}

uint64_t TTaskState::TimeRemain() const
{
    const int count = FItemCount;
    if (!FIsRunning || count <= 0)
        return 0;
    // With 25 of 100 items done after 10000 ms the total is 40000 ms, so 30000 remain.
    const double done = static_cast<double>(FItemNumber) * 100 / count;
    if (done <= 0)
        return 0;
    const double elapsed = static_cast<double>(TimeElapsed());
    const double total = std::trunc(elapsed * 100 / done);
    return total > elapsed ? static_cast<uint64_t>(total - elapsed) : 0;
}
