#pragma once
// The run of the generated receipts: days of receipts of items, each value
// exact, random or cycled with the receipt's number within its day, paid
// with one payment type and closed by the extended FN close. It runs on a
// worker (TWorkerRun) and reaches the page only through TMultiReceiptShared.

#include "foundation/untDriver.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>

class TWorkerRun;

// How a value is chosen: the mode lists' item indexes.
enum TApplyType { atExact = 0, atRandom = 1, atCycle = 2 };

struct TTestReceiptParams {
    int ReceiptType = 1;
    int Department = 0;
    int DepartmentApplyType = atExact;
    double Quantity = 1;
    bool RandomQuantity = false;
    Currency Price;
    bool RandomPrice = false;
    int OperationCount = 1;
    bool RandomOperationCount = false;
    int ReceiptCount = 1;
    bool RandomReceiptCount = false;
    bool CloseDay = false;
    int DayCount = 1;
    bool UnlimitedDayCount = false;
    int PaymentApplyType = atExact;
    int PaymentType = 1;
    uint8_t SNO = 1;
    int SNOApplyType = atExact;
    QString PositionName;
    bool PositionAddNumber = false;
    int Tax = 1;
    int TaxApplyType = atExact;
    int ReceiptTypeApplyType = atExact;
    int ItemType = 1;
    int ItemSign = 1;
    int ItemTypeApplyType = atExact;
    int ItemSignApplyType = atExact;
};

struct TReceiptTestState {
    int DayCount = 0;
    int RecCount = 0;
    TDateTime StartTime;
};

// 1, 2, ..., M, 1, 2, ... for N = 1, 2, ...; N and M at least 1.
int GetCycleValue(int N, int M);
// The FFD receipt types 2, 3, 4 as the older opening types 2, 1, 3; else 0.
int CheckTypeToOldType(int CheckType);
// The tax-system byte with only bit N - 1 set.
uint8_t SetSNO(int N);

// What the page and the run share.
struct TMultiReceiptShared {
    // Read by the run at the moment of use; the page mirrors its controls.
    std::atomic<int> PaymentType{1};     // the exact payment type
    std::atomic<int> SNOIndex{0};        // the tax-system cycle's bound - 1
    std::atomic<int> ItemSignIndex{0};   // the subject cycle's bound - 1
    std::atomic<bool> GetExchangeStatus{false};
    // Set on the GUI thread before a run starts.
    QVector<int> ItemSignCodes;
    QString DepartmentZeroText;
    QString ReceiptText;

    TReceiptTestState State() const
    {
        std::lock_guard guard(FLock);
        return FState;
    }
    void SetState(const TReceiptTestState& Value)
    {
        std::lock_guard guard(FLock);
        FState = Value;
    }
    void AddReceipt()
    {
        std::lock_guard guard(FLock);
        ++FState.RecCount;
    }
    void AddDay()
    {
        std::lock_guard guard(FLock);
        ++FState.DayCount;
    }

private:
    mutable std::mutex FLock;
    TReceiptTestState FState;
};

class TMultiReceiptRun {
public:
    // The busy answers asked again at once.
    static constexpr int BusyPrinting = 80;
    static constexpr int BusyClosing = 50;

    TMultiReceiptRun(TWorkerRun& Run, TMultiReceiptShared& Shared, const TTestReceiptParams& Params,
                     uint32_t Seed);

    // The whole run from LockPort on; a checked failure or a stop raises
    // EAbort (the job's release unlocks the port). The page is notified
    // after every receipt.
    void Execute();

private:
    void Locked();
    void Day();
    void Receipt(int N, int T);
    void Item(int I, int N, int T, TDriver& D);
    void PayAndClose(int N, TDriver& D);
    void StopTest() const;
    int Random(int Low, int High);
    double Random01();
    int Choose(int ApplyType, int Exact, int Low, int High, int N, int Bound);
    // Calls Method again while it answers Busy and no stop was asked.
    template <class F>
    int WhileBusy(int Busy, F&& Method) const;

    TWorkerRun& FRun;
    TMultiReceiptShared& FShared;
    const TTestReceiptParams FParams;
    std::mt19937 FRandom;
    int FCurrentDocumentNumber = 0;
};
