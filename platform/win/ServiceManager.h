#pragma once
// The state of an operating-system service, as the service pages ask for
// it: the systemd unit of that name (a name without a suffix is a
// ".service" unit), read over the system D-Bus with read-only property
// queries. Nothing here starts, stops or changes a service, and nothing
// raises: every failure gives the "stopped" or "not installed" answer.

#include <QString>

#include <memory>
#include <optional>

namespace win {

// The state codes the service pages know.
enum TServiceStatus {
    ssStopped = 1,
    ssStartPending = 2,
    ssStopPending = 3,
    ssRunning = 4,
    ssContinuePending = 5,
    ssPausePending = 6,
    ssPaused = 7,
};

} // namespace win

// The current state code; win::ssStopped when the service is not installed
// or its state cannot be read.
int ServiceGetStatus(const QString& Name);
// True when a service of that name exists.
bool ServiceInstalled(const QString& Name);
bool ServiceRunning(const QString& Name);

namespace win {

// What systemd tells about a unit.
struct TUnitState {
    QString LoadState;    // "loaded", "not-found", "masked", ...
    QString ActiveState;  // "active", "inactive", "activating", ...
    QString FreezerState; // "running", "frozen", "freezing", "thawing"; empty when unknown
};

// Where the unit states come from: systemd, or a fake in tests.
class IServiceSource {
public:
    virtual ~IServiceSource() = default;
    // Nothing when the manager cannot be reached or the unit not queried.
    virtual std::optional<TUnitState> Query(const QString& unit) = 0;
};

// nullptr returns to systemd.
void SetServiceSource(std::shared_ptr<IServiceSource> source);

// The unit a service name stands for; empty for a name that is not a valid
// unit name (so it is never sent anywhere).
QString ServiceUnitName(const QString& name);
bool UnitInstalled(const TUnitState& state);
int UnitStatus(const TUnitState& state);

} // namespace win
