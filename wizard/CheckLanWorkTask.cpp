/*
 * Runs the check in two steps: it finds the address and port to use, then asks for the status over
 * a TCP link to them. The first step's connection is released when ReadTarget returns, before the
 * second driver object connects. Progress and texts go through the task state, and a failure
 * leaves as an exception. The replaceable timing is shared between threads under a lock, and a run
 * works on its own copy.
 */
#include "wizard/CheckLanWorkTask.h"

#include "platform/com/Apartment.h"
#include "platform/rtl/Exception.h"
#include "wizard/Controller.h"
#include "wizard/DisconnectGuard.h"
#include "wizard/EthernetTable.h"

#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int TCPConnectionType = 6;
constexpr int LinkTimeout = 10000;
constexpr int AddressObtained = 10;

std::mutex& TimingLock()
{
    static std::mutex lock;
    return lock;
}

TBusyTiming& Timing()
{
    static TBusyTiming timing;
    return timing;
}

std::chrono::milliseconds Now(const TBusyTiming& T)
{
    if (T.Now)
        return T.Now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void Pause(const TBusyTiming& T, std::chrono::milliseconds Ms)
{
    if (T.Pause)
        T.Pause(Ms);
    else
        std::this_thread::sleep_for(Ms);
}

struct TTarget {
    QString Address;
    int Port = 0;
};

// The register's address: the typed one for RNDIS, else what its Ethernet
// table holds once it has one.
TTarget ReadTarget(TTaskState& State, const TBusyTiming& T)
{
    // Covers every way out, including the exceptions below, so the tables' connection does not
    // outlive this function.
    const TDisconnectGuard disconnect;
    const TController& c = *Controller();
    if (c.IsRNDIS)
        return {c.IP, c.TCPPort};
    if (ReadTableInt(EthernetTable, 1, 1) == 0) {
        State.SetText(QStringLiteral("Ожидание получения IP адреса..."));
        const std::chrono::milliseconds start = Now(T);
        int value = 0;
        for (;;) {
            value = ReadTableInt(EthernetTable, 1, 2);
            // Tested on every pass, before the value is looked at, so a stop request need not wait
            // for the DHCP limit.
            State.CheckStopFlag();
            // The value is read before the time is compared, so an address found on the last pass
            // still counts. At exactly 60000 ms the wait goes on; at 60001 ms it ends.
            if (value == AddressObtained || Now(T) - start > DhcpWaitBound)
                break;
            Pause(T, DhcpPollPause);
        }
        // The loop ends for either reason, so the last value decides which one it was.
        if (value != AddressObtained)
            throw Exception(QStringLiteral("Не удается получить IP по DHCP %1").arg(value).toStdString());
    }
    State.StepProgress(1);
    TTarget target;
    target.Address = ReadEthernetAddress(3);
    target.Port = ReadTableInt(21, 1, 4);
    return target;
}

// A driver object of the check's own, disconnected and freed however the
// check ends.
struct TTemporaryDriver {
    std::unique_ptr<TKelvo> Driver = std::make_unique<TKelvo>();
    TTemporaryDriver() = default;
    // The body runs before the members are destroyed, so the driver object still exists when it is
    // disconnected.
    ~TTemporaryDriver() { Driver->Disconnect(); }
    TTemporaryDriver(const TTemporaryDriver&) = delete;
    TTemporaryDriver& operator=(const TTemporaryDriver&) = delete;
};

} // namespace

TBusyTiming SetCheckLANTiming(TBusyTiming Value)
{
    std::lock_guard guard(TimingLock());
    // After the swap the parameter holds the previous timing, which is what gets returned.
    std::swap(Timing(), Value);
    return Value;
}

void CheckConnection(TTaskState& State)
{
    TBusyTiming timing;
    {
        // Held for the copy only, so a long DHCP wait does not block SetCheckLANTiming, and a
        // change made meanwhile does not affect this run.
        std::lock_guard guard(TimingLock());
        timing = Timing();
    }
    State.Start(2);
    const TTarget target = ReadTarget(State, timing);
    State.SetText(QStringLiteral("Подключение по сети... %1: %2").arg(target.Address).arg(target.Port));
    {
        const TTemporaryDriver temporary;
        TKelvo& d = *temporary.Driver;
        d.setConnectionType(TCPConnectionType);
        // A new object may keep an address of its own from its settings;
        // the check must reach the one it names.
        d.setUseIPAddress(false);
        d.setComputerName(target.Address);
        d.setTCPPort(target.Port);
        d.setTCPConnectionTimeout(LinkTimeout);
        // The description is read while the temporary driver is alive; unwinding then disconnects
        // and frees it.
        if (d.GetECRStatus() != 0)
            throw Exception(QStringLiteral("Ошибка подключения к : %1:%2, %3 \nПроверьте настройки сети")
                                .arg(target.Address)
                                .arg(target.Port)
                                .arg(d.ResultCodeDescription())
                                .toStdString());
    }
    State.StepProgress(1);
    State.SetSuccessText(QStringLiteral("Связь успешно установлена: %1:%2\nНажмите \"Далее\"")
                             .arg(target.Address)
                             .arg(target.Port));
}

TCheckLANWorkTask::~TCheckLANWorkTask()
{
    // Must happen here: once this destructor has finished, the object is no longer of this class
    // and a running thread could not rely on its DoExecute.
    EndRun();
}

void TCheckLANWorkTask::Cancel()
{
    WhileRunning([](TTaskState& s) { s.UserCancel(); });
    TWorkThread::Cancel();
}

void TCheckLANWorkTask::DoExecute()
{
    // Declared before the check starts, so it outlives the driver object the check creates.
    const com::ApartmentGuard apartment;
    // Returning ends the run with the success text, in step with a stop.
    CheckConnection(State());
}
