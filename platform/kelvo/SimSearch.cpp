// How the simulated register is reached: the connection properties must
// name its port and rate (or its address and TCP port); methods of the
// driver alone always work.

#include "platform/kelvo/SimSearch.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Text.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace kelvo {

namespace {

constexpr int LocalPort = 0;
constexpr int TcpSocket = 6;
constexpr int MaxBenchPorts = 64;
constexpr int MaxProbeDelayMs = 10000;

// A value that is not an integer or lies outside low..high gives def; nothing is clamped.
// SimProbeDelay=20000 is over MaxProbeDelayMs, so the delay becomes 0, not 10000.
int ConfigInt(const char* name, int def, int low, int high)
{
    const std::optional<int> value = TryStrToInt(rtl::TrimBlanks(rtl::ConfigValueDef(name, "")));
    return value && *value >= low && *value <= high ? *value : def;
}

// The driver's rate codes: 2400 .. 921600 baud.
int BaudRateCode(int bitsPerSecond)
{
    // A rate's position in the table is its code, so the order must stay: 2400 is 0 and 115200 is
    // 6. A rate missing from the table also gives 6.
    static constexpr int Rates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
    const auto* it = std::find(std::begin(Rates), std::end(Rates), bitsPerSecond);
    return it == std::end(Rates) ? 6 : static_cast<int>(it - std::begin(Rates));
}

int RegisterPort() { return ConfigInt("SimRegisterPort", 1, 1, 255); }

std::string Lower(std::string_view v)
{
    std::string s(v);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool Reachable(SimDriver& s)
{
    PropertyBag& p = s.Props();
    switch (p.Int(prop::ConnectionType)) {
    case LocalPort:
        return SimRegisterAnswers(p.Int(prop::ComNumber), p.Int(prop::BaudRate));
    case TcpSocket: {
        const std::string host =
            Lower(rtl::TrimBlanks(p.Bool(prop::UseIPAddress) ? p.Str(prop::IPAddress) : p.Str(prop::ComputerName)));
        const std::string own = Lower(rtl::TrimBlanks(rtl::ConfigValueDef("SimRegisterIP", "192.168.137.111")));
        const bool hostOk = host == "localhost" || host == "127.0.0.1" || host == own;
        // The configured address is tried first; SimNetworkAnswers gets the trimmed, lower-case
        // host only when that address or its port does not match.
        return (hostOk && p.Int(prop::TCPPort) == ConfigInt("SimRegisterTCPPort", 7778, 1, 65535)) ||
               SimNetworkAnswers(host, p.Int(prop::TCPPort));
    }
    // Connection types other than these two have nothing to search for, so they always reach the
    // register.
    default:
        return true;
    }
}

} // namespace

std::vector<int> SimBenchPorts()
{
    std::vector<int> ports {RegisterPort()};
    std::istringstream list(rtl::ConfigValueDef("SimSerialPorts", ""));
    std::string item;
    // The register's port is already in the list, so it counts towards the limit, and an item that
    // repeats it is dropped. With the register on port 1, "3, 1, 300, 2" gives 1, 2, 3.
    while (std::getline(list, item, ',') && ports.size() < MaxBenchPorts) {
        const std::optional<int> number = TryStrToInt(rtl::TrimBlanks(item));
        if (number && *number >= 1 && *number <= 255 &&
            std::find(ports.begin(), ports.end(), *number) == ports.end())
            ports.push_back(*number);
    }
    std::sort(ports.begin(), ports.end());
    return ports;
}

bool SimRegisterAnswers(int port, int baudRateCode)
{
    return port == RegisterPort() &&
           baudRateCode == BaudRateCode(ConfigInt("SimRegisterBaudRate", 115200, 1, 1000000000));
}

// The reachability test and its delay apply only to entries that exchange with the register while
// no link is up; when the test fails, the entry's Work does not run. An entry without Work answers
// Ok.
int SimDriver::RunEntry(const Entry& entry)
{
    // A link once made holds until Disconnect, as a real port's does.
    if (entry.Exchange && !IsConnected() && !Reachable(*this)) {
        SetConnected(false);
        const int delay = ConfigInt("SimProbeDelay", 0, 0, MaxProbeDelayMs);
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        return code::NoConnection;
    }
    return entry.Work ? entry.Work(*this) : code::Ok;
}

} // namespace kelvo
