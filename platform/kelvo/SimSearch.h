#pragma once
// The simulated driver's port bench, shared by all its objects: the register
// answers on one serial port at one baud rate and at one TCP address and
// port; elsewhere a method that needs the register answers "no link" after
// the probe delay. Configuration values:
//   SimRegisterPort      the register's serial port (1)
//   SimRegisterBaudRate  its rate in bits per second (115200)
//   SimSerialPorts       more ports of the bench, without a register ("")
//   SimProbeDelay        milliseconds a failed probe takes (0)
//   SimRegisterIP        the register's own address (192.168.137.111);
//                        localhost and 127.0.0.1 reach it too
//   SimRegisterTCPPort   its TCP port (7778)

#include <string>
#include <vector>

namespace kelvo {

// The bench's serial port numbers, ascending, the register's among them.
std::vector<int> SimBenchPorts();
// Whether the register answers on the serial port at the rate code.
bool SimRegisterAnswers(int port, int baudRateCode);
// Whether the register of a driver object that exists answers at the host
// (a dotted address) and TCP port its network tables name (SimNetwork).
bool SimNetworkAnswers(const std::string& host, int port);

} // namespace kelvo
