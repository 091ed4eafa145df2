// The simulated register's connection: a local serial port at 115200 baud
// until the user chooses otherwise. Any method that needs the register
// connects by itself; Connect and Disconnect do it explicitly.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDialogs.h"

namespace kelvo {

void InstallConnection(SimDriver& sim)
{
    PropertyBag& p = sim.Props();
    p.Set({
        {prop::ConnectionType, 0},   // local port
        {prop::ProtocolType, 0},
        {prop::ComNumber, 1},
        {prop::PortNumber, 1},
        {prop::BaudRate, 6},         // the index of 115200 baud
        {prop::Timeout, 100},
        {prop::ConnectionTimeout, 0},
        {prop::TCPConnectionTimeout, 5000},
        {prop::SearchTimeout, 150},
        {prop::MaxCommandSendCount, 3},
        {prop::MaxAnswerReadCount, 3},
        {prop::IPAddress, "192.168.137.111"},
        {prop::TCPPort, 7778},
        {prop::UseIPAddress, true},
        {prop::ComputerName, "localhost"},
        {prop::Password, 30},
        {prop::SysAdminPassword, 30},
        {prop::OperatorNumber, 30},
        {prop::LDNumber, 1},
        {prop::LDCount, 1},
        {prop::LDIndex, 0},
        {prop::LDName, "Кельво по умолчанию"},
        {prop::LDComNumber, 1},
        {prop::LDBaudrate, 6},
        {prop::LDTimeout, 100},
        {prop::LDComputerName, "localhost"},
    });

    auto ok = [](SimDriver&) { return code::Ok; };
    sim.Handle(method::Connect, ok);
    sim.HandleLocal(method::Disconnect, [](SimDriver& s) {
        s.SetConnected(false);
        return code::Ok;
    });
    sim.Handle(method::Ping, [](SimDriver& s) {
        s.Props().Set(prop::PingResult, int32_t{0});
        s.Props().Set(prop::PingTime, int32_t{1});
        return code::Ok;
    });
    sim.Handle(method::WaitConnection, ok);

    // Work of the driver alone: ports, the print server, the logical
    // devices (one, the default), its settings.
    for (com::DispId local :
         {method::LockPort, method::UnlockPort, method::AdminUnlockPort, method::AdminUnlockPorts,
          method::ServerConnect, method::ServerDisconnect, method::AddLD, method::DeleteLD,
          method::EnumLD, method::GetActiveLD, method::GetCountLD, method::GetParamLD,
          method::SetActiveLD, method::SetParamLD, method::SaveParams, method::ResetSettings})
        sim.HandleLocal(local, ok);
    // Its windows come from the host the program installed, if any.
    sim.HandleLocal(method::ShowProperties, [](SimDriver& s) {
        SimDialogHost* host = GetSimDialogHost();
        return host ? host->ShowProperties(s) : code::NoDriverWindows;
    });
    sim.HandleLocal(method::ShowTablesDlg, [](SimDriver& s) {
        SimDialogHost* host = GetSimDialogHost();
        return host ? host->ShowTables(s) : code::NoDriverWindows;
    });
}

} // namespace kelvo
