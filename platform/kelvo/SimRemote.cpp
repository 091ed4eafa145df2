// The simulated driver's print server and device search. The server is
// this computer alone: its name is data, never looked up, and any other
// name is a server that does not answer. The search walks the driver's
// ports and rates over the simulated bench, never a real port.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimSearch.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>

#include <unistd.h>

namespace kelvo {

namespace {

constexpr int PortCount = 256;
constexpr int BaudRateCount = 10;

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool WellFormedName(const std::string& name)
{
    return !name.empty() &&
           std::none_of(name.begin(), name.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

std::string OwnHostName()
{
    std::array<char, 256> buffer {};
    if (gethostname(buffer.data(), buffer.size() - 1) != 0)
        return {};
    return Lower(buffer.data());
}

bool ThisComputer(const std::string& name)
{
    const std::string n = Lower(name);
    if (n == "localhost" || n == "::1" || n.rfind("127.", 0) == 0)
        return true;
    const std::string own = OwnHostName();
    return !own.empty() && n == own;
}

} // namespace

void InstallRemote(SimDriver& sim)
{
    auto connected = std::make_shared<bool>(false);
    sim.HandleLocal(method::ServerConnect, [connected](SimDriver& s) {
        const std::string& name = s.Props().Str(prop::ComputerName);
        if (!WellFormedName(name))
            return code::InvalidParameter;
        if (!ThisComputer(name)) {
            *connected = false;
            s.SetResultText("Сервер не найден");
            return code::NoConnection;
        }
        *connected = true;
        return code::Ok;
    });
    sim.HandleLocal(method::ServerDisconnect, [connected](SimDriver&) {
        if (!*connected)
            return code::NoConnection;
        *connected = false;
        return code::Ok;
    });
    sim.HandleLocal(method::FindDevice, [](SimDriver& s) {
        for (int port = 1; port <= PortCount; ++port)
            for (int rate = 0; rate < BaudRateCount; ++rate)
                if (SimRegisterAnswers(port, rate)) {
                    s.Props().Set({{prop::ComNumber, port}, {prop::BaudRate, rate}});
                    return code::Ok;
                }
        return code::NoConnection;
    });
}

} // namespace kelvo
