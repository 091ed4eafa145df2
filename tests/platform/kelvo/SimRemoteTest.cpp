// The simulated logical devices, print server and device search.

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace kelvo;

// Returns the answer code as a number and leaves its meaning to the test; a call that does not get
// through at all is a test failure.
int Call(SimDriver& sim, com::DispId id)
{
    com::OleVariant result;
    EXPECT_FALSE(sim.Invoke(id, {}, result).Failed());
    return result.AsInt();
}

void Put(SimDriver& sim, com::DispId id, com::OleVariant value)
{
    ASSERT_FALSE(sim.PutProperty(id, value).Failed());
}

// Creates a logical device from the three LD properties and returns the number the driver gave it,
// read back from LDNumber. That number identifies the device in later calls and is not its place
// in the list.
int Add(SimDriver& sim, const char* name, int com, int baud)
{
    Put(sim, prop::LDName, name);
    Put(sim, prop::LDComNumber, int32_t{com});
    Put(sim, prop::LDBaudrate, int32_t{baud});
    EXPECT_EQ(Call(sim, method::AddLD), 0) << name;
    return sim.Props().Int(prop::LDNumber);
}

TEST(SimLogicDevicesTest, AddEnumerateActivateAndDeleteRoundTrip)
{
    SimDriver sim;
    ASSERT_EQ(Call(sim, method::GetCountLD), 0);
    // The list is shared by the whole process and may already have entries, so later counts and
    // indexes are taken relative to this one.
    const int before = sim.Props().Int(prop::LDCount);
    const int first = Add(sim, "Касса 1", 3, 6);
    const int second = Add(sim, "Касса 2", 5, 2);
    EXPECT_NE(first, second);
    EXPECT_EQ(sim.Props().Int(prop::LDCount), before + 2);

    // Indexes start at 0. With two devices added the list has before + 2 entries, so before + 1 is
    // the last, the second one added.
    Put(sim, prop::LDIndex, int32_t{before + 1});
    ASSERT_EQ(Call(sim, method::EnumLD), 0);
    EXPECT_EQ(sim.Props().Str(prop::LDName), "Касса 2");
    EXPECT_EQ(sim.Props().Int(prop::LDNumber), second);

    // Devices are chosen by number here, not by index. Activating one copies its port and rate, 3
    // and 6, into the driver's own connection properties.
    Put(sim, prop::LDNumber, int32_t{first});
    ASSERT_EQ(Call(sim, method::SetActiveLD), 0);
    EXPECT_EQ(sim.Props().Int(prop::ComNumber), 3);
    EXPECT_EQ(sim.Props().Int(prop::BaudRate), 6);

    {
        // The list belongs to the process: a new object sees it.
        SimDriver next;
        ASSERT_EQ(Call(next, method::GetActiveLD), 0);
        EXPECT_EQ(next.Props().Str(prop::LDName), "Касса 1");
        // Deleting a number twice must be refused the second time. Both added devices are removed
        // through the other object, which leaves the shared list at its first length for the tests
        // that follow.
        Put(next, prop::LDNumber, int32_t{second});
        EXPECT_EQ(Call(next, method::DeleteLD), 0);
        EXPECT_EQ(Call(next, method::DeleteLD), code::InvalidParameter);
        Put(next, prop::LDNumber, int32_t{first});
        EXPECT_EQ(Call(next, method::DeleteLD), 0);
        EXPECT_EQ(next.Props().Int(prop::LDCount), before);
    }
}

TEST(SimLogicDevicesTest, UnknownNumbersAndIndexesAndEmptyNamesAreRefused)
{
    SimDriver sim;
    Put(sim, prop::LDNumber, int32_t{9999});
    // All four methods look the device up by LDNumber, so one unknown number is enough to check
    // them.
    for (com::DispId m : {method::GetParamLD, method::SetParamLD, method::SetActiveLD, method::DeleteLD})
        EXPECT_EQ(Call(sim, m), code::InvalidParameter) << m;
    Put(sim, prop::LDIndex, int32_t{-1});
    EXPECT_EQ(Call(sim, method::EnumLD), code::InvalidParameter);
    // A name of blanks counts as empty.
    Put(sim, prop::LDName, "  ");
    EXPECT_EQ(Call(sim, method::AddLD), code::InvalidParameter);
}

TEST(SimRemoteTest, ServerNamesAreDataAndOnlyThisComputerAnswers)
{
    // A name that is empty or contains white space is refused as a parameter before any connection
    // is considered. A well-formed name of another computer gets past that check and ends in
    // NoConnection. Letter case in localhost makes no difference.
    const struct {
        const char* Name;
        int Code;
    } cases[] = {{"localhost", 0},
                 {"LOCALHOST", 0},
                 {"127.0.0.1", 0},
                 {"::1", 0},
                 {"", code::InvalidParameter},
                 {"two words", code::InvalidParameter},
                 {"host\n; rm -rf /", code::InvalidParameter},
                 {"print-server.example", code::NoConnection}};
    SimDriver sim;
    for (const auto& c : cases) {
        Put(sim, prop::ComputerName, c.Name);
        EXPECT_EQ(Call(sim, method::ServerConnect), c.Code) << c.Name;
    }
    // The last row of the table failed to connect, so a connection is made again here. The first
    // disconnect ends it and the second finds nothing to end.
    Put(sim, prop::ComputerName, "localhost");
    ASSERT_EQ(Call(sim, method::ServerConnect), 0);
    EXPECT_EQ(Call(sim, method::ServerDisconnect), 0);
    EXPECT_EQ(Call(sim, method::ServerDisconnect), code::NoConnection);
}

TEST(SimRemoteTest, FindDeviceSetsThePortAndRateWhereTheRegisterAnswers)
{
    SimDriver sim;
    // Port 7 and rate 2 are deliberately not where the register answers, so finding 1 and 6
    // afterwards proves that the search overwrote them.
    Put(sim, prop::ComNumber, int32_t{7});
    Put(sim, prop::BaudRate, int32_t{2});
    ASSERT_EQ(Call(sim, method::FindDevice), 0);
    EXPECT_EQ(sim.Props().Int(prop::ComNumber), 1);
    EXPECT_EQ(sim.Props().Int(prop::BaudRate), 6);

    // The script text gives a method name and the answer it is to return, which replaces the
    // normal search with a failure.
    SimDriver nothing(SimScript::Parse("FindDevice=-1"));
    EXPECT_EQ(Call(nothing, method::FindDevice), -1);
}

} // namespace

namespace {

TEST(SimRemoteTest, TheAdministratorFreesAnyLockAndSaysWhenThereWasNone)
{
    SimDriver first;
    SimDriver second;
    for (SimDriver* sim : {&first, &second})
        Put(*sim, prop::ComNumber, int32_t{213}); // a port no other test locks
    ASSERT_EQ(Call(first, method::LockPort), 0);
    EXPECT_EQ(Call(second, method::LockPort), code::DeviceBusy);
    // The lock belongs to the first object, yet the second may free it this way. Once it is gone,
    // the same call reports that there was nothing to free.
    EXPECT_EQ(Call(second, method::AdminUnlockPort), 0);
    EXPECT_EQ(Call(second, method::AdminUnlockPort), code::IncorrectOperation);
    ASSERT_EQ(Call(second, method::LockPort), 0);
    EXPECT_EQ(Call(first, method::LockPort), code::DeviceBusy);
    // Now the roles are swapped: the second object holds the lock and the first frees it with the
    // call for all ports.
    EXPECT_EQ(Call(first, method::AdminUnlockPorts), 0);
    EXPECT_EQ(Call(first, method::LockPort), 0);
    // Whoever locks the port from here on also unlocks it, which both checks the ordinary release
    // and leaves the port free at the end.
    EXPECT_EQ(Call(first, method::UnlockPort), 0);
    EXPECT_EQ(Call(second, method::LockPort), 0);
    EXPECT_EQ(Call(second, method::UnlockPort), 0);
}

} // namespace
