/*
 * These tests drive a simulated 1C cash register driver the way a COM client does: by numeric
 * member id, with a vector of arguments that the call may write back into. Two outcomes are kept
 * apart: a failed com::Status means the call itself was malformed, while a false result means the
 * register refused and GetLastError tells why. Device ids come out of ConnectEquipment or Open and
 * go first into the later calls. ScriptedDriver1C takes its answers from a shared script that also
 * records a transcript.
 */
#include "platform/com/ClassRegistry.h"
#include "platform/kelvo/DriverClass.h"
#include "platform/kelvo/Kelvo1CTypeLib.h"
#include "platform/kelvo/Sim1CDriver.h"
#include "tests/support/ScriptedDriver1C.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

namespace m = kelvo::onec1c::method;
using com::OleVariant;
using Args = std::vector<OleVariant>;

// Checks the member table by lookups in both directions: by name, where letter case is ignored,
// and by id. An id without a member still gets a printable name, so 999 gives "#999".
TEST(TypeLib1C, MembersInTheInterfacesOrder)
{
    EXPECT_EQ(kelvo::onec1c::FindMember("vx_formatversion")->Id, kelvo::onec1c::prop::vx_FormatVersion);
    const kelvo::onec1c::MemberInfo* autoSetup = kelvo::onec1c::MemberById(m::EquipmentAutoSetup);
    ASSERT_EQ(autoSetup->ParamCount(), 5);
    // EquipmentAutoSetup begins with an out parameter, so callers must pass a slot for it even
    // though they have nothing to say there.
    EXPECT_STREQ(autoSetup->Params[0].Name, "EquipmentType");
    EXPECT_TRUE(autoSetup->Params[0].Out);
    EXPECT_EQ(autoSetup->Params[4].Type, kelvo::onec1c::ParamType::Int64);
    EXPECT_EQ(kelvo::onec1c::MemberById(m::GetLastError)->Type, kelvo::onec1c::ParamType::Integer);
    EXPECT_EQ(kelvo::onec1c::MemberName(999), "#999");
}

// Malformed calls fail with a COM code before any work is done, and neither the result nor the
// arguments may change on a failure.
TEST(Driver1CObject, ChecksCountsAndTypesAndKeepsArgsOnFailure)
{
    kelvo::Sim1CDriver sim;
    OleVariant result;
    Args none;
    com::Status s = sim.InvokeByRef(m::Close, none, result);
    EXPECT_EQ(s.Code, com::DISP_E_BADPARAMCOUNT);
    // The count is right this time, so the integer in place of a text is what fails.
    Args wrong{OleVariant(int32_t{7})};
    EXPECT_EQ(sim.InvokeByRef(m::Close, wrong, result).Code, com::DISP_E_TYPEMISMATCH);
    // A property id is not callable, even though the table knows it.
    EXPECT_EQ(sim.InvokeByRef(kelvo::onec1c::prop::vx_FormatVersion, none, result).Code, com::DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(sim.PutProperty(kelvo::onec1c::prop::vx_FormatVersion, OleVariant("40")).Code, com::DISP_E_TYPEMISMATCH);
    // One result variable went through all the failed calls above, so a write by one of them would
    // show here.
    EXPECT_TRUE(result.IsEmpty());

    ScriptedDriver1C scripted;
    scripted.Script().Fail("Open", "Порт занят");
    // Open writes its argument on success; the marker "before" shows that a failed call leaves it
    // alone.
    Args open{OleVariant("before")};
    s = scripted.InvokeByRef(m::Open, open, result);
    EXPECT_EQ(s.Description, "Порт занят");
    EXPECT_EQ(open[0].AsString(), "before");
}

// Requires the COM call to succeed and returns the method's own true or false, so a refusal by the
// register can be an expected answer. Out values land in args.
bool Call(kelvo::Sim1CDriver& sim, com::DispId id, Args& args)
{
    OleVariant result;
    com::Status s = sim.InvokeByRef(id, args, result);
    EXPECT_FALSE(s.Failed()) << s.Description;
    return result.AsBool();
}

// Follows one device from connection to disconnection. The steps depend on each other: a receipt
// is refused until the shift is open, and the id stops working after the disconnect.
TEST(Sim1CDriver, PlaysARegisterWithDevicesShiftsAndReceipts)
{
    kelvo::Sim1CDriver sim;
    Args connect{OleVariant(""), OleVariant("ККТ"), OleVariant("<p/>")};
    ASSERT_TRUE(Call(sim, m::ConnectEquipment, connect));
    // The first argument went in empty and comes back as the id that the calls below need.
    const std::string id = connect[0].AsString();
    ASSERT_FALSE(id.empty());

    Args check{OleVariant(id), OleVariant(false), OleVariant("<c/>"), OleVariant("")};
    EXPECT_FALSE(Call(sim, m::ProcessCheck, check));
    Args error{OleVariant("")};
    OleVariant code;
    ASSERT_FALSE(sim.InvokeByRef(m::GetLastError, error, code).Failed());
    EXPECT_EQ(code.AsInt(), kelvo::Sim1CDriver::ErrShiftClosed);
    EXPECT_EQ(error[0].AsString(), "Смена не открыта");

    Args shift{OleVariant(id), OleVariant(""), OleVariant("")};
    EXPECT_TRUE(Call(sim, m::OpenShift, shift));
    // Opening an open shift is refused, which sets an error again; the receipt after it then has
    // something to clear.
    EXPECT_FALSE(Call(sim, m::OpenShift, shift));
    EXPECT_TRUE(Call(sim, m::ProcessCheck, check));
    EXPECT_NE(check[3].AsString().find("ShiftClosingCheckNumber=\"1\""), std::string::npos) << check[3].AsString();
    // A success clears the last error.
    ASSERT_FALSE(sim.InvokeByRef(m::GetLastError, error, code).Failed());
    EXPECT_EQ(code.AsInt(), 0);

    // The amount is infinity. It has the right type, so the call goes through and the register
    // answers false instead of a COM error.
    Args cash{OleVariant(id), OleVariant(""), OleVariant(1.0 / 0.0)};
    EXPECT_FALSE(Call(sim, m::CashInOutcome, cash));

    Args unknown{OleVariant("no-such")};
    EXPECT_FALSE(Call(sim, m::OpenCashDrawer, unknown));
    ASSERT_FALSE(sim.InvokeByRef(m::GetLastError, error, code).Failed());
    EXPECT_EQ(code.AsInt(), kelvo::Sim1CDriver::ErrNoDevice);

    Args disconnect{OleVariant(id)};
    EXPECT_TRUE(Call(sim, m::DisconnectEquipment, disconnect));
    // The id was valid a moment ago, so the refusal comes from the disconnect.
    Args report{OleVariant(id), OleVariant("")};
    EXPECT_FALSE(Call(sim, m::PrintXReport, report));
}

// The order is open, start a session, request, get the result, confirm. The same request is sent
// before and after the session starts to show that the session is what it lacked.
TEST(Sim1CDriver, MarkingCodesNeedASessionAndAKnownRequest)
{
    kelvo::Sim1CDriver sim;
    Args open{OleVariant("")};
    ASSERT_TRUE(Call(sim, m::Open, open));
    const OleVariant id = open[0];
    Args request{id, OleVariant("<km/>"), OleVariant("")};
    EXPECT_FALSE(Call(sim, m::RequestKM, request));
    Args session{id};
    EXPECT_TRUE(Call(sim, m::OpenSessionRegistrationKM, session));
    EXPECT_TRUE(Call(sim, m::RequestKM, request));
    // The last argument starts at -1, so reading 0 afterwards proves that the call wrote it.
    Args result{id, OleVariant(""), OleVariant(int32_t{-1})};
    EXPECT_TRUE(Call(sim, m::GetProcessingKMResult, result));
    EXPECT_EQ(result[2].AsInt(), 0);
    const std::string xml = result[1].AsString();
    // The prefix GUID=" is 6 characters long, so at points to the first character of the value,
    // which runs to the next quote.
    const size_t at = xml.find("GUID=\"") + 6;
    const std::string guid = xml.substr(at, xml.find('"', at) - at);
    // A refused confirmation does not use up the request: the right GUID is still accepted
    // afterwards.
    Args wrong{id, OleVariant("other"), OleVariant(int32_t{1})};
    EXPECT_FALSE(Call(sim, m::ConfirmKM, wrong));
    Args confirm{id, OleVariant(guid), OleVariant(int32_t{1})};
    EXPECT_TRUE(Call(sim, m::ConfirmKM, confirm));
}

// The revision is worked out from the current property value at each call: 41 gives 4004, then 30
// on the same driver gives 3004.
TEST(Sim1CDriver, RevisionFollowsTheFormatVersion)
{
    kelvo::Sim1CDriver sim;
    Args none;
    OleVariant revision;
    ASSERT_FALSE(sim.PutProperty(kelvo::onec1c::prop::vx_FormatVersion, OleVariant(int32_t{41})).Failed());
    ASSERT_FALSE(sim.InvokeByRef(m::GetInterfaceRevision, none, revision).Failed());
    EXPECT_EQ(revision.AsInt(), 4004);
    ASSERT_FALSE(sim.PutProperty(kelvo::onec1c::prop::vx_FormatVersion, OleVariant(int32_t{30})).Failed());
    ASSERT_FALSE(sim.InvokeByRef(m::GetInterfaceRevision, none, revision).Failed());
    EXPECT_EQ(revision.AsInt(), 3004);
}

// Classes must be registered before an object can be created by id. The cast gives null for an
// object of another type, so it checks which class answers.
TEST(Sim1CDriver, IsTheDefaultClass)
{
    kelvo::RegisterDriverClasses();
    EXPECT_EQ(kelvo::Driver1CClassId(), kelvo::Default1CClassId);
    auto object = com::CreateComObject(kelvo::Default1CClassId);
    EXPECT_NE(dynamic_cast<kelvo::Sim1CDriver*>(object.get()), nullptr);
}

TEST(ScriptedDriver1C, ScriptsAnswersAndWritesATranscript)
{
    // The script is shared, because it has to outlive the driver for its last transcript line to
    // be read.
    auto script = std::make_shared<Script1C>();
    {
        ScriptedDriver1C a(script);
        // An answer serves one call. The first GetLineLength gets false and 32, the second falls
        // back to the default.
        script->Answer("GetLineLength", false, {{"LineLength", OleVariant(int32_t{32})}});
        Args width{OleVariant("7"), OleVariant(int32_t{0})};
        OleVariant result;
        ASSERT_FALSE(a.InvokeByRef(m::GetLineLength, width, result).Failed());
        EXPECT_FALSE(result.AsBool());
        EXPECT_EQ(width[1].AsInt(), 32);
        // Unscripted: true, outs as passed.
        ASSERT_FALSE(a.InvokeByRef(m::GetLineLength, width, result).Failed());
        EXPECT_TRUE(result.AsBool());
        ASSERT_FALSE(a.PutProperty(kelvo::onec1c::prop::vx_FormatVersion, OleVariant(int32_t{40})).Failed());
        // The transcript names the arguments that go in and leaves out the others, so only the
        // second, fourth and fifth of these appear in it.
        Args autoSetup{OleVariant(""), OleVariant("<p/>"), OleVariant(""), OleVariant(true), OleVariant(int64_t{5})};
        ASSERT_FALSE(a.InvokeByRef(m::EquipmentAutoSetup, autoSetup, result).Failed());
        EXPECT_EQ(script->Live(), 1);
    }
    // Leaving the block destroyed the driver, which brought the live count from 1 to 0 and added
    // the "destroy #1" line.
    EXPECT_EQ(script->Live(), 0);
    EXPECT_EQ(script->TranscriptText(),
              "create #1\n"
              "GetLineLength(DeviceID=\"7\") -> false\n"
              "GetLineLength(DeviceID=\"7\") -> true\n"
              "put vx_FormatVersion=40\n"
              "EquipmentAutoSetup(ConnectionParams1=\"<p/>\", ShowAutoSetupWindow=true, Timeout=5) -> true\n"
              "destroy #1");
    // Names are checked when the script is written, so a typing error throws at once instead of
    // leaving an answer that no call picks up. The last case names a parameter that Close does not
    // give back.
    EXPECT_THROW(script->Answer("NoSuchMethod", true), std::invalid_argument);
    EXPECT_THROW(script->Out("Open", "NoSuchParam", OleVariant("")), std::invalid_argument);
    EXPECT_THROW(script->Out("Close", "DeviceID", OleVariant("")), std::invalid_argument);
}

} // namespace
