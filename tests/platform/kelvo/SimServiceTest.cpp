// The simulated register's service commands: clock, programming, resets
// and reboot.

#include "platform/com/ComError.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/rtl/DateTime.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using namespace kelvo;

// The driver is created at its first use and not with the fixture, so a test can set environment
// variables beforehand. Resetting FSim makes the next helper call build a new register from the
// environment of that moment.
class SimServiceTest : public ::testing::Test {
protected:
    int Call(com::DispId id)
    {
        com::OleVariant result;
        EXPECT_FALSE(Sim().Invoke(id, {}, result).Failed());
        return result.AsInt();
    }
    void Put(com::DispId id, com::OleVariant value) { ASSERT_FALSE(Sim().PutProperty(id, value).Failed()); }
    PropertyBag& P() { return Sim().Props(); }
    SimDriver& Sim()
    {
        if (!FSim)
            FSim.emplace(SimScript());
        return *FSim;
    }
    // Changing the date takes two steps: SetDate proposes it and ConfirmDate, with the same date
    // still in the property, makes it take effect.
    void SetDate(int year, int month, int day)
    {
        Put(prop::Date, EncodeDateTime({year, month, day}));
        ASSERT_EQ(Call(method::SetDate), 0);
        ASSERT_EQ(Call(method::ConfirmDate), 0);
    }

    std::optional<SimDriver> FSim;
};

TEST_F(SimServiceTest, TheClockMovesAndTheStatusFollows)
{
    SetDate(2031, 5, 17);
    // A time is a fraction of a day: 10:20:30 is 37230 seconds, and 37230 / 86400 is about 0.431.
    Put(prop::Time, TDateTime((10 * 3600 + 20 * 60 + 30) / 86400.0));
    ASSERT_EQ(Call(method::SetTime), 0);
    ASSERT_EQ(Call(method::GetECRStatus), 0);
    const TDateTimeParts date = DecodeDateTime(P().Value(prop::Date).AsDate());
    EXPECT_EQ(date.Year, 2031);
    EXPECT_EQ(date.Month, 5);
    EXPECT_EQ(date.Day, 17);
    const double seconds = P().Value(prop::Time).AsDate().Value * 86400;
    // The register's clock goes on from the time set.
    EXPECT_GE(seconds, 10 * 3600 + 20 * 60 + 30 - 0.5);
    // The clock keeps running between the two calls, so a window is checked: half a second below
    // the time set and ten seconds above it.
    EXPECT_LT(seconds, 10 * 3600 + 20 * 60 + 40);
    // The date must be a whole number of days; the time of day travels in its own property.
    EXPECT_EQ(P().Value(prop::Date).AsDate().Value, std::floor(P().Value(prop::Date).AsDate().Value));
}

TEST_F(SimServiceTest, ConfirmDateNeedsTheDateSet)
{
    Put(prop::Date, EncodeDateTime({2031, 5, 17}));
    EXPECT_EQ(Call(method::ConfirmDate), 0x7C);
    ASSERT_EQ(Call(method::SetDate), 0);
    // The 17th is waiting for confirmation, so confirming the 18th is refused with the same code
    // as confirming with nothing set.
    Put(prop::Date, EncodeDateTime({2031, 5, 18}));
    EXPECT_EQ(Call(method::ConfirmDate), 0x7C);
    Put(prop::Date, EncodeDateTime({1999, 12, 31}));
    EXPECT_EQ(Call(method::SetDate), 0x07);
    // A time that is not a number is refused with the same code as the date in 1999.
    Put(prop::Time, TDateTime(std::nan("")));
    EXPECT_EQ(Call(method::SetTime), 0x07);
}

TEST_F(SimServiceTest, SerialAndPointPositionReadBack)
{
    // A serial number of zeros stands for one not yet entered, and no other state lets
    // SetSerialNumber succeed. The variable must be set before the first Put, which creates the
    // driver.
    const ScopedEnv unset("KELVO_SIMSERIALNUMBER", "0000000000");
    Put(prop::SerialNumber, std::string("1234567890123456"));
    ASSERT_EQ(Call(method::SetSerialNumber), 0);
    // Emptied first, so that the number checked below has to come from the register.
    Put(prop::SerialNumber, std::string());
    ASSERT_EQ(Call(method::ReadSerialNumber), 0);
    EXPECT_EQ(P().Str(prop::SerialNumber), "1234567890123456");
    // Sixteen digits were accepted above; an empty number, seventeen digits or a letter are
    // refused.
    for (const char* bad : {"", "12345678901234567", "12a4"}) {
        Put(prop::SerialNumber, std::string(bad));
        EXPECT_EQ(Call(method::SetSerialNumber), 87) << bad;
    }
    Put(prop::PointPosition, false);
    ASSERT_EQ(Call(method::SetPointPosition), 0);
    // Set to the opposite of what was stored, so that the false expected below must come from the
    // status call.
    Put(prop::PointPosition, true);
    ASSERT_EQ(Call(method::GetECRStatus), 0);
    EXPECT_FALSE(P().Bool(prop::PointPosition));
}

TEST_F(SimServiceTest, TheSerialIsWrittenOnlyWhileItIsZeros)
{
    // Spaces around the configured zeros are ignored. Without the variable the register already
    // has a serial number of its own, so the first write fails and the read gives that number.
    const struct {
        const char* Configured; // nullptr: unset
        int First;              // the first SetSerialNumber's answer
        const char* Read;       // what ReadSerialNumber gives after it
    } cases[] = {
        {nullptr, 0x73, "0491000000012345"},
        {"0000000000", 0, "1234"},
        {" 000 ", 0, "1234"},
        {"0012345678", 0x73, "0012345678"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Configured ? c.Configured : "unset");
        std::optional<ScopedEnv> env;
        if (c.Configured)
            env.emplace("KELVO_SIMSERIALNUMBER", c.Configured);
        // Order matters: the environment is set first, the old register dropped next, and the Put
        // below then creates the new one, which reads the variable. The optional lives until the
        // end of the loop body, so the variable outlasts the calls.
        FSim.reset();
        Put(prop::SerialNumber, std::string("1234"));
        EXPECT_EQ(Call(method::SetSerialNumber), c.First);
        if (c.First != 0) {
            EXPECT_EQ(P().Str(prop::ResultCodeDescription), "Заводской номер уже введен");
        }
        ASSERT_EQ(Call(method::ReadSerialNumber), 0);
        EXPECT_EQ(P().Str(prop::SerialNumber), c.Read);
        // Once written, the number stays.
        Put(prop::SerialNumber, std::string("5678"));
        EXPECT_EQ(Call(method::SetSerialNumber), 0x73);
    }
    const ScopedEnv bad("KELVO_SIMSERIALNUMBER", "12a");
    EXPECT_THROW(SimDriver{SimScript()}, EOleException);
}

TEST_F(SimServiceTest, ServiceCentrePassword)
{
    // With no password configured, any old password is taken, 987 for example. A configured value
    // that is not a number does not stop the driver from being created; it makes SetSCPassword
    // answer 87.
    const struct {
        const char* Configured; // nullptr: unset
        int Old;
        int Expected;
    } cases[] = {
        {"4321", 1, 0x4F}, {"4321", 4321, 0}, {nullptr, 987, 0}, {"x1", 1, 87},
    };
    for (const auto& c : cases) {
        std::optional<ScopedEnv> env;
        if (c.Configured)
            env.emplace("KELVO_SIMSCPASSWORD", c.Configured);
        else
            unsetenv("KELVO_SIMSCPASSWORD");
        FSim.reset();
        Put(prop::SCPassword, int32_t{c.Old});
        Put(prop::NewSCPassword, int32_t{555});
        EXPECT_EQ(Call(method::SetSCPassword), c.Expected) << c.Old;
        if (c.Expected != 0)
            continue;
        // The new password is the one asked for next.
        EXPECT_EQ(Call(method::SetSCPassword), 0x4F);
        // The old password is now the right one, so the 87 that follows is about the new password,
        // whose nine digits are too many.
        Put(prop::SCPassword, int32_t{555});
        Put(prop::NewSCPassword, int32_t{100000000});
        EXPECT_EQ(Call(method::SetSCPassword), 87);
    }
}

TEST_F(SimServiceTest, ResetsExchangeAndClearTheTotals)
{
    Put(prop::RegisterNumber, int32_t{241});
    // Register 241 holds the cash in the drawer, which is not empty on a new register. It must be
    // zero after ResetSummary, unlike after a Z report.
    ASSERT_EQ(Call(method::GetCashReg), 0);
    EXPECT_NE(P().Value(prop::ContentsOfCashRegister).AsCurrency(), Currency());
    ASSERT_EQ(Call(method::ResetSummary), 0);
    EXPECT_FALSE(P().Str(prop::ECRInput).empty());
    ASSERT_EQ(Call(method::GetCashReg), 0);
    EXPECT_EQ(P().Value(prop::ContentsOfCashRegister).AsCurrency(), Currency());

    ASSERT_EQ(Call(method::ResetSettings), 0);
    EXPECT_FALSE(P().Str(prop::ECRInput).empty());
    EXPECT_EQ(Call(method::InitEEPROM), 0);
}

TEST_F(SimServiceTest, RebootDisconnectsAndTheNextCallConnects)
{
    ASSERT_EQ(Call(method::GetECRStatus), 0);
    EXPECT_TRUE(P().Bool(prop::Connected));
    // No test step connects explicitly. The status call before the reboot and the one after it
    // both open the connection themselves.
    ASSERT_EQ(Call(method::RebootKKT), 0);
    EXPECT_FALSE(P().Bool(prop::Connected));
    ASSERT_EQ(Call(method::GetECRStatus), 0);
    EXPECT_TRUE(P().Bool(prop::Connected));
}

} // namespace
