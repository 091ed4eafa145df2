// The simulated register's exchange parameters: a baud rate and a time-out
// for each of its interfaces, and the port of its TCP socket. The driver
// names the interface in PortNumber.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

#include <map>
#include <memory>

namespace kelvo {

namespace {

constexpr int TcpSocket = 128;
constexpr int LastBaudRate = 9;   // 921600

struct ExchangeParams {
    int BaudRate = 6;   // 115200
    int Timeout = 100;
    int TCPPort = 0;
};

using Interfaces = std::map<int, ExchangeParams>;

} // namespace

void InstallExchange(SimDriver& sim)
{
    auto interfaces = std::make_shared<Interfaces>(Interfaces{
        {0, {6, 100, 0}},             // RS-232
        {1, {6, 100, 0}},             // Bluetooth
        {2, {6, 50, 0}},              // USB
        {3, {6, 150, 0}},             // WiFi
        {TcpSocket, {6, 150, 7778}},  // TCP socket
    });

    sim.Handle(method::GetExchangeParam, [interfaces](SimDriver& s) {
        PropertyBag& p = s.Props();
        auto it = interfaces->find(p.Int(prop::PortNumber));
        if (it == interfaces->end())
            return code::InvalidParameter;
        p.Set(prop::BaudRate, int32_t{it->second.BaudRate});
        p.Set(prop::Timeout, int32_t{it->second.Timeout});
        if (it->first == TcpSocket)
            p.Set(prop::TCPPort, int32_t{it->second.TCPPort});
        return code::Ok;
    });
    sim.Handle(method::SetExchangeParam, [interfaces](SimDriver& s) {
        const PropertyBag& p = s.Props();
        auto it = interfaces->find(p.Int(prop::PortNumber));
        int baud = p.Int(prop::BaudRate);
        int timeout = p.Int(prop::Timeout);
        int port = p.Int(prop::TCPPort);
        if (it == interfaces->end() || baud < 0 || baud > LastBaudRate || timeout < 0 || timeout > 0xFFFF)
            return code::InvalidParameter;
        if (it->first == TcpSocket && (port < 1 || port > 0xFFFF))
            return code::InvalidParameter;
        it->second.BaudRate = baud;
        it->second.Timeout = timeout;
        if (it->first == TcpSocket)
            it->second.TCPPort = port;
        return code::Ok;
    });

    // The register never keeps the driver waiting: it is connected, prints
    // at once and closes its receipts.
    auto ok = [](SimDriver&) { return code::Ok; };
    sim.Handle(method::WaitForPrinting, ok);
    sim.Handle(method::WaitForCheckClose, ok);
}

} // namespace kelvo
