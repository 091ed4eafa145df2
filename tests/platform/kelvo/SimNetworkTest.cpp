// The simulated register's network tables: the DHCP wait and the address
// a new driver object reaches it at.

#include "platform/kelvo/SimDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace kelvo;

// Checks that the network settings in one driver's tables decide where another driver object can
// reach it. Read and Write select a cell of the fixture's Sim and go through its property bag,
// while Link builds a second driver, points it at a host and port and returns its status code: 0
// when a register answers there, -1 when none does. The address is thus known outside the object
// that holds it, but only while that object exists.
class SimNetworkTest : public ::testing::Test {
protected:
    static int Call(SimDriver& s, com::DispId id)
    {
        com::OleVariant result;
        EXPECT_FALSE(s.Invoke(id, {}, result).Failed());
        return result.AsInt();
    }
    static void Put(SimDriver& s, com::DispId id, com::OleVariant value)
    {
        ASSERT_FALSE(s.PutProperty(id, value).Failed());
    }
    static void Select(SimDriver& s, int table, int field)
    {
        Put(s, prop::TableNumber, int32_t{table});
        Put(s, prop::RowNumber, int32_t{1});
        Put(s, prop::FieldNumber, int32_t{field});
    }
    // ASSERT cannot be used in a function that returns a value, so a failed read is recorded and
    // the integer already in the bag is returned.
    int Read(int table, int field)
    {
        Select(Sim, table, field);
        EXPECT_EQ(Call(Sim, method::ReadTable), 0) << table << "." << field;
        return Sim.Props().Int(prop::ValueOfFieldInteger);
    }
    void Write(int table, int field, int value)
    {
        Select(Sim, table, field);
        Put(Sim, prop::ValueOfFieldInteger, int32_t{value});
        ASSERT_EQ(Call(Sim, method::WriteTable), 0) << table << "." << field;
    }
    // A new object's status over TCP at that address.
    static int Link(const char* host, int port)
    {
        SimDriver other {SimScript()};
        // With UseIPAddress off the target is taken from ComputerName, which here holds a dotted
        // address as text.
        Put(other, prop::ConnectionType, int32_t{6});
        Put(other, prop::UseIPAddress, false);
        Put(other, prop::ComputerName, std::string(host));
        Put(other, prop::TCPPort, int32_t{port});
        return Call(other, method::GetECRStatus);
    }

    SimDriver Sim {SimScript()};
};

TEST_F(SimNetworkTest, TheTablesHoldTheNetworkSettings)
{
    EXPECT_EQ(Read(16, 1), 1);
    EXPECT_EQ(Read(16, 2), 10);
    EXPECT_EQ(Read(16, 3), 192);
    EXPECT_EQ(Read(16, 18), 1);
    EXPECT_EQ(Read(21, 4), 7778);
    Select(Sim, 21, 8);
    Put(Sim, prop::ValueOfFieldString, std::string("пароль сети"));
    ASSERT_EQ(Call(Sim, method::WriteTable), 0);
    Select(Sim, 21, 8);
    ASSERT_EQ(Call(Sim, method::ReadTable), 0);
    EXPECT_EQ(Sim.Props().Str(prop::ValueOfFieldString), "пароль сети");
    Select(Sim, 22, 3);
    ASSERT_EQ(Call(Sim, method::ReadTable), 0);
    EXPECT_EQ(Sim.Props().Str(prop::ValueOfFieldString), "255.255.255.0");
    Select(Sim, 16, 25);
    EXPECT_EQ(Call(Sim, method::ReadTable), 93);
}

TEST_F(SimNetworkTest, DHCPGivesTheAddressAfterAFewReads)
{
    // Field 1 of table 16 chooses the mode: 0 asks DHCP for the address and 1 means a static one.
    Write(16, 1, 0);
    EXPECT_EQ(Read(16, 3), 0);
    // The reads themselves move the wait along, with no clock involved. Field 2 gives 0 three
    // times and then 10, so adding or removing a read here shifts the point where the address
    // appears.
    EXPECT_EQ(Read(16, 2), 0);
    EXPECT_EQ(Read(16, 2), 0);
    EXPECT_EQ(Read(16, 2), 0);
    EXPECT_EQ(Read(16, 2), 10);
    EXPECT_EQ(Read(16, 2), 10);
    EXPECT_EQ(Read(16, 3), 192);
    EXPECT_EQ(Read(16, 6), 111);
    Write(21, 4, 7790);
    EXPECT_EQ(Link("192.168.137.111", 7790), 0);
    // A static address again: the register answers there.
    Write(16, 1, 1);
    // Fields 3 to 6 are the four parts of the address. Only the first and last are written, so 168
    // and 137 stay and the result is 10.168.137.7.
    Write(16, 3, 10);
    Write(16, 6, 7);
    EXPECT_EQ(Read(16, 2), 10);
    EXPECT_EQ(Link("10.168.137.7", 7790), 0);
    // One step off in the port, then in the last part of the address, shows that both must match.
    EXPECT_EQ(Link("10.168.137.7", 7791), -1);
    EXPECT_EQ(Link("10.168.137.8", 7790), -1);
}

TEST_F(SimNetworkTest, OnlyWhileTheObjectExists)
{
    // A separate object, because the fixture's Sim lives until the test ends and this one must be
    // destroyed earlier. Writing 172 keeps its address apart from that of Sim, which begins with
    // 192.
    auto sim = std::make_unique<SimDriver>(SimScript());
    Select(*sim, 16, 3);
    Put(*sim, prop::ValueOfFieldInteger, int32_t{172});
    ASSERT_EQ(Call(*sim, method::WriteTable), 0);
    EXPECT_EQ(Link("172.168.137.111", 7778), 0);
    sim.reset();
    EXPECT_EQ(Link("172.168.137.111", 7778), -1);
}

} // namespace
