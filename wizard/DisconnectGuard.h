#pragma once
// Disconnects WizardDriver when the scope ends, on every way out, so a
// page's reads never leave the register's link open behind an error.

#include "wizard/WizardDriver.h"

class TDisconnectGuard {
public:
    TDisconnectGuard() = default;
    ~TDisconnectGuard()
    {
        if (WizardDriver)
            WizardDriver->Disconnect();
    }
    TDisconnectGuard(const TDisconnectGuard&) = delete;
    TDisconnectGuard& operator=(const TDisconnectGuard&) = delete;
};
