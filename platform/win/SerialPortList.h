#pragma once
// The serial ports the system has, as the device listing shows them: the
// friendly name ends in "(COM<n>)", numbered from 1 in the order of the
// ports' system paths (Linux has no COM numbers), and USB ports carry their
// ids in the hardware id as "USB\VID_xxxx&PID_yyyy".

#include <QString>

#include <vector>

namespace win {

struct TSystemSerialPort {
    QString FriendlyName;
    QString HardwareId;
    // The device file, e.g. /dev/ttyUSB0.
    QString SystemPath;
};

std::vector<TSystemSerialPort> ListSystemSerialPorts();

} // namespace win
