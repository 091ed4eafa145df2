/*
 * Takes the ports Qt reports, sorts them by system path and turns each into a record with a
 * numbered name, a hardware id and its path.
 */
#include "platform/win/SerialPortList.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace win {

namespace {

QString Hex4(quint16 Value)
{
    // Pads to four upper-case digits, so 0x483 gives "0483".
    return QStringLiteral("%1").arg(Value, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

std::vector<TSystemSerialPort> ListSystemSerialPorts()
{
    QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    // The COM numbers follow this order, so they don't depend on the order of Qt's list; adding or
    // removing a port can still shift the later ones.
    std::sort(infos.begin(), infos.end(),
              [](const QSerialPortInfo& a, const QSerialPortInfo& b) { return a.systemLocation() < b.systemLocation(); });
    std::vector<TSystemSerialPort> ports;
    ports.reserve(static_cast<size_t>(infos.size()));
    int number = 0;
    for (const QSerialPortInfo& info : infos) {
        TSystemSerialPort port;
        QString description = info.description().trimmed();
        if (description.isEmpty())
            description = info.portName();
        port.FriendlyName = description + QStringLiteral(" (COM%1)").arg(++number);
        // The id stays empty unless both numbers are known.
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            port.HardwareId = QStringLiteral("USB\\VID_%1&PID_%2")
                                  .arg(Hex4(info.vendorIdentifier()), Hex4(info.productIdentifier()));
        port.SystemPath = info.systemLocation();
        ports.push_back(std::move(port));
    }
    return ports;
}

} // namespace win
