// The simulated register's network: its Ethernet table (16), the table of
// its interfaces and TCP port (21) and its WiFi table (22). In DHCP mode
// (16.1 = 0) the register has no address at first: the state field 16.2
// reads 0 and the address fields 0 until a few reads of 16.2 later, when
// it reads 10 and the address is the register's own (SimRegisterIP).
// Through the port bench a driver object then reaches the register at the
// address and TCP port its tables name, as long as the object whose tables
// they are exists.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimSearch.h"
#include "platform/kelvo/SimNetwork.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Text.h"

#include <array>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace kelvo {

namespace {

constexpr int EthernetTable = 16;
constexpr int InterfaceTable = 21;
constexpr int AddressModeField = 1;
constexpr int StateField = 2;
constexpr int FirstIPField = 3;
constexpr int TCPPortField = 4;
constexpr int Dhcp = 0;
constexpr int AddressObtained = 10;
// Reads of the state field before a DHCP address comes.
constexpr int DhcpReads = 3;

constexpr std::array<int, 4> DefaultIP {192, 168, 137, 111};
constexpr int DefaultTCPPort = 7778;

// What one register's tables say about its network.
struct NetState {
    int Mode = 1;
    std::array<int, 4> IP = DefaultIP;
    int Port = DefaultTCPPort;
    int DhcpReadCount = 0;
};

// The registers of the driver objects that exist; one lock for them all.
std::mutex& NetLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<std::weak_ptr<NetState>>& Registers()
{
    static std::vector<std::weak_ptr<NetState>> registers;
    return registers;
}

// The address DHCP gives: the register's own.
std::array<int, 4> DhcpAddress()
{
    std::array<int, 4> ip {};
    std::istringstream text(std::string(rtl::TrimBlanks(rtl::ConfigValueDef("SimRegisterIP", "192.168.137.111"))));
    std::string part;
    for (int i = 0; i < 4; ++i) {
        if (!std::getline(text, part, '.'))
            return DefaultIP;
        try {
            ip[i] = std::stoi(part);
        } catch (const std::exception&) {
            return DefaultIP;
        }
        if (ip[i] < 0 || ip[i] > 255)
            return DefaultIP;
    }
    return ip;
}

std::string Dotted(const std::array<int, 4>& ip)
{
    return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
           std::to_string(ip[3]);
}

bool Obtained(const NetState& n)
{
    return n.Mode != Dhcp || n.DhcpReadCount > DhcpReads;
}

// The cell just read or written shows this number instead.
void ShowNumber(PropertyBag& p, int value)
{
    p.Set(prop::ValueOfFieldInteger, int32_t{value});
    p.Set(prop::ValueOfFieldString, std::to_string(value));
}

} // namespace

std::vector<NetTableDef> NetworkTableDefs()
{
    return {
        {16, "Параметры Ethernet", 1, 24, {
            {1, "Режим получения адреса", false, 1, 1},
            {2, "Состояние подключения", false, 1, AddressObtained},
            {3, "IP адрес, байт 1", false, 1, 192},
            {4, "IP адрес, байт 2", false, 1, 168},
            {5, "IP адрес, байт 3", false, 1, 137},
            {6, "IP адрес, байт 4", false, 1, 111},
            {7, "Шлюз, байт 1", false, 1, 192},
            {8, "Шлюз, байт 2", false, 1, 168},
            {9, "Шлюз, байт 3", false, 1, 137},
            {10, "Шлюз, байт 4", false, 1, 1},
            {11, "Маска, байт 1", false, 1, 255},
            {12, "Маска, байт 2", false, 1, 255},
            {13, "Маска, байт 3", false, 1, 255},
            {14, "Маска, байт 4", false, 1, 0},
            {15, "DNS, байт 1", false, 1, 192},
            {16, "DNS, байт 2", false, 1, 168},
            {17, "DNS, байт 3", false, 1, 137},
            {18, "DNS, байт 4", false, 1, 1},
            {19, "Socks5 клиент", false, 1, 0},
            {20, "IP-адрес Socks5, байт 1", false, 1, 192},
            {21, "IP-адрес Socks5, байт 2", false, 1, 168},
            {22, "IP-адрес Socks5, байт 3", false, 1, 137},
            {23, "IP-адрес Socks5, байт 4", false, 1, 1},
            {24, "Порт Socks5", false, 2, 1080},
        }},
        {21, "Сетевые интерфейсы", 1, 9, {
            {3, "Сетевой обмен", false, 1, 1},
            {4, "TCP порт", false, 2, DefaultTCPPort},
            {6, "Интерфейс WiFi", false, 1, 0},
            {7, "Точка доступа WiFi", true, 32, 0, ""},
            {8, "Пароль WiFi", true, 64, 0, ""},
            {9, "Интерфейс RNDIS", false, 1, 0},
        }},
        {22, "Параметры WiFi", 1, 5, {
            {1, "Режим получения адреса", false, 1, 0},
            {2, "IP адрес", true, 15, 0, "0.0.0.0"},
            {3, "Маска", true, 15, 0, "255.255.255.0"},
            {4, "Шлюз", true, 15, 0, ""},
            {5, "DNS", true, 15, 0, ""},
        }},
    };
}

bool SimNetworkAnswers(const std::string& host, int port)
{
    const std::lock_guard lock(NetLock());
    for (const std::weak_ptr<NetState>& r : Registers()) {
        const std::shared_ptr<NetState> n = r.lock();
        if (n && Obtained(*n) && n->Port == port && host == Dotted(n->Mode == Dhcp ? DhcpAddress() : n->IP))
            return true;
    }
    return false;
}

void InstallNetwork(SimDriver& sim)
{
    auto state = std::make_shared<NetState>();
    {
        const std::lock_guard lock(NetLock());
        std::vector<std::weak_ptr<NetState>>& registers = Registers();
        std::erase_if(registers, [](const std::weak_ptr<NetState>& r) { return r.expired(); });
        registers.push_back(state);
    }
    // The cell's value is shown after a write as after a read.
    sim.Extend(method::WriteTable, [state](SimDriver& s) {
        const PropertyBag& p = s.Props();
        const int table = p.Int(prop::TableNumber);
        const int field = p.Int(prop::FieldNumber);
        const int value = p.Int(prop::ValueOfFieldInteger);
        const std::lock_guard lock(NetLock());
        if (table == EthernetTable && field == AddressModeField) {
            state->Mode = value;
            state->DhcpReadCount = 0;
        } else if (table == EthernetTable && field >= FirstIPField && field < FirstIPField + 4) {
            state->IP[field - FirstIPField] = value;
        } else if (table == InterfaceTable && field == TCPPortField) {
            state->Port = value;
        }
        return code::Ok;
    });
    sim.Extend(method::ReadTable, [state](SimDriver& s) {
        PropertyBag& p = s.Props();
        const int field = p.Int(prop::FieldNumber);
        if (p.Int(prop::TableNumber) != EthernetTable || p.Int(prop::RowNumber) != 1)
            return code::Ok;
        const std::lock_guard lock(NetLock());
        if (state->Mode != Dhcp)
            return code::Ok;
        if (field == StateField) {
            if (!Obtained(*state))
                ++state->DhcpReadCount;
            ShowNumber(p, Obtained(*state) ? AddressObtained : 0);
        } else if (field >= FirstIPField && field < FirstIPField + 4) {
            ShowNumber(p, Obtained(*state) ? DhcpAddress()[field - FirstIPField] : 0);
        }
        return code::Ok;
    });
    sim.Extend(method::InitTable, [state](SimDriver&) {
        const std::lock_guard lock(NetLock());
        *state = NetState();
        return code::Ok;
    });
}

} // namespace kelvo
