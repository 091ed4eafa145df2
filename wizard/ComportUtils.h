#pragma once
// The serial ports the search probes: the system's ports, or the simulated
// driver's port bench when the wizard runs on the simulated driver.

#include "platform/win/SerialPortList.h"

#include <QString>

#include <functional>
#include <vector>

struct TSerialPortRec {
    QString Name;
    QString FriendlyName;
    QString HWStr;
    int ComNumber = -1;
    // The device file the number stands for; shown in the search's result.
    QString SystemPath;

    int VendorID() const;
    int ProductID() const;
};

// The number in "(COM<n>)"; -1 for "(LPT" names and anything unreadable.
int ParseComNumber(const QString& FriendlyName);
// The ids after "vid_" and "pid_" (any case); 0 where absent.
void ParseVidPid(const QString& HWStr, int& Vid, int& Pid);
// The text as hexadecimal; 0 when it is not a number.
int HexToIntDef(const QString& Text);

// Where EnumPorts gets its ports from; tests put a fake listing in.
using TPortLister = std::function<std::vector<win::TSystemSerialPort>()>;
// Returns the lister it replaced; an empty one restores the default.
TPortLister SetPortLister(TPortLister Lister);

class TSerialPorts : public std::vector<TSerialPortRec> {
public:
    // Clears the list and fills it with the ports that have a number.
    void EnumPorts();
    // The index of the first port with that number; -1 when none.
    int IndexOfComNumber(int AComNumber) const;
};
