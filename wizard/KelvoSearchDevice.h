#pragma once
// Finds a register on one serial port: tries the baud rates in a fixed order
// on a driver object of its own, from a worker thread of its own. The GUI
// thread sets the parameters before Search and then only reads copies.

#include "foundation/NotifyThread.h"
#include "wizard/KelvoDevice.h"
#include "wizard/SearchDeviceIntf.h"

#include <atomic>
#include <memory>
#include <mutex>

class TKelvoSearchDevice : public ISearchDevice {
public:
    // Creates the driver object; a driver that cannot be created raises.
    TKelvoSearchDevice();
    // Waits for the worker, then disconnects and frees the driver object.
    ~TKelvoSearchDevice() override;
    TKelvoSearchDevice(const TKelvoSearchDevice&) = delete;
    TKelvoSearchDevice& operator=(const TKelvoSearchDevice&) = delete;

    void Search() override;
    void Stop() override;
    void Added() override;
    QString GetName() const override;
    QString GetSerial() const override;
    TSearchState GetState() const override;
    TSearchParamsRec GetParams() const override;
    void SetParams(const TSearchParamsRec& Value) override;
    QList<int> GetBaudrates() const override { return FBaudrates; }

    // Blocks until the worker has ended (nothing when none runs).
    void WaitFor();

private:
    void SearchProc();
    void SetText(const QString& Text);
    void Check(int ResultCode) { FDevice->Check(ResultCode); }

    const QList<int> FBaudrates;
    std::unique_ptr<TKelvoDevice> FDevice;
    // Guards FParams, FState, FName and FSerial, which the worker writes.
    mutable std::mutex FLock;
    TSearchParamsRec FParams;
    TSearchState FState;
    std::unique_ptr<TNotifyThread> FThread;
    std::atomic<bool> FCancel {false};
    QString FName;
    QString FSerial;
};
