#pragma once
// The network check of the OFD-link road, as a worker task: it waits for
// the register's address (DHCP), then opens a TCP link to it with a driver
// object of its own and asks the register's status.

#include "wizard/WizardDriver.h"
#include "wizard/WorkThread.h"

// The whole check on the calling thread; raises with the text the page
// shows when it fails. Reads the register's tables through WizardDriver,
// which it disconnects before the link test.
void CheckConnection(TTaskState& State);

// The DHCP wait's clock and its pause between two reads; tests put their
// own in. Empty members: the monotonic clock and a real pause. Returns the
// timing it replaced.
TBusyTiming SetCheckLANTiming(TBusyTiming Timing);

inline constexpr std::chrono::milliseconds DhcpWaitBound {60000};
inline constexpr std::chrono::milliseconds DhcpPollPause {50};

class TCheckLANWorkTask : public TWorkThread {
public:
    TCheckLANWorkTask() = default;
    ~TCheckLANWorkTask() override;

    // Marks the run cancelled by the user, then waits for it to end.
    void Cancel() override;

protected:
    void DoExecute() override;
};
