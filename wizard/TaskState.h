#pragma once
// The state of a worker task: the worker writes it, the page reads it from a
// timer. Idle after construction, running after Start, ended after Stop
// (Completed, Succeeded, Text the final message).
//
// Every field is an atomic or a locked string, so the GUI thread may read
// while the worker writes. Stop writes Completed last: a reader that sees it
// sees the final text and result too.

#include "platform/rtl/DateTime.h"
#include "wizard/ThreadString.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class TTaskState {
public:
    // Milliseconds of a monotonic clock; tests give their own.
    using TTickClock = std::function<uint64_t()>;

    explicit TTaskState(TTickClock Clock = {});

    // A new run: counters and results cleared, the clock started. The stop
    // flag is left alone: the task clears it when its run begins (Reset),
    // so a stop that comes before the work reaches Start still counts.
    void Start(int AItemCount);
    void Stop(const QString& AText, bool ASucceeded);
    void Success();
    void Fail(const QString& AErrorText);
    void UserCancel();
    // Raises the silent cancellation "Операция отменена" once a stop came.
    void CheckStopFlag() const;
    void Reset();
    bool StopFlag() const { return FStopFlag; }

    void StepProgress(int ACount);
    void IncErrorCount(int ACount);
    void UpdateItemNumber(int Value) { FItemNumber = Value; }
    void UpdateErrorCount(int Value) { FErrorCount = Value; }
    void UpdateTickCount(uint64_t Value) { FTickCount = Value; }
    // Counts the bytes; after the first whole second also the speed.
    void UpdateDataSize(int64_t ADataSize);

    int Percents() const;
    bool IsRunning() const { return FIsRunning; }
    QString Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(Value); }
    int64_t DataSize() const { return FDataSize; }
    int64_t DataSpeed() const { return FDataSpeed; }
    bool Completed() const { return FCompleted; }
    bool Succeeded() const { return FSucceeded; }
    int ItemNumber() const { return FItemNumber; }
    int ItemCount() const { return FItemCount; }
    TDateTime StartTime() const { return FStartTime; }
    // Milliseconds still to go at the pace so far; 0 while nothing is done.
    uint64_t TimeRemain() const;
    int ErrorCount() const { return FErrorCount; }
    uint64_t TickCount() const { return FTickCount; }
    uint64_t TimeElapsed() const;
    QString FailedInfo() const { return FFailedInfo.Value(); }
    QString SuccessText() const { return FSuccessText.Value(); }
    void SetSuccessText(const QString& Value) { FSuccessText.SetValue(Value); }
    bool UserCancelled() const { return FUserCancelled; }

private:
    uint64_t Now() const;
    void Finish(const QString& AText, bool ASucceeded, const QString& AFailedInfo);

    TTickClock FClock;
    TThreadString FText;
    std::atomic<int64_t> FDataSize {0};
    std::atomic<bool> FStopFlag {false};
    std::atomic<bool> FCompleted {false};
    std::atomic<int> FItemNumber {0};
    std::atomic<int> FItemCount {0};
    std::atomic<TDateTime> FStartTime {TDateTime()};
    std::atomic<bool> FSucceeded {false};
    std::atomic<int64_t> FDataSpeed {0};
    std::atomic<uint64_t> FTickCount {0};
    std::atomic<bool> FIsRunning {false};
    std::atomic<int> FErrorCount {0};
    TThreadString FFailedInfo;
    std::atomic<bool> FUserCancelled {false};
    TThreadString FSuccessText;
};
