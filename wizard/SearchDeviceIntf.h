#pragma once
// One register search on one serial port, run by a worker of its own.

#include <QList>
#include <QString>

#include <memory>

struct TSearchParamsRec {
    int PortNumber = 0;
    // Bits per second; the rate that answered once found.
    int Baudrate = 0;
    int Timeout = 0;
    // The port's device file, shown in the result line; "COM<n>" when empty.
    QString PortPath;
};

struct TSearchState {
    bool Finished = false;
    bool Succeded = false;
    QString Text;
    int DeviceID = 0;
    // Already listed on the page.
    bool Added = false;
};

class ISearchDevice {
public:
    virtual ~ISearchDevice() = default;

    // Starts the worker (after the previous one has ended).
    virtual void Search() = 0;
    // Asks the worker to stop; the probe in progress finishes first.
    virtual void Stop() = 0;
    virtual void Added() = 0;
    virtual QString GetName() const = 0;
    virtual QString GetSerial() const = 0;
    // A copy, safe to take while the worker runs.
    virtual TSearchState GetState() const = 0;
    virtual TSearchParamsRec GetParams() const = 0;
    virtual void SetParams(const TSearchParamsRec& Value) = 0;
    virtual QList<int> GetBaudrates() const = 0;
};

using ISearchDevicePtr = std::shared_ptr<ISearchDevice>;
