/*
 * These tests cover the lookup tables of the driver's members, the scripted result codes and the
 * simulated driver itself. A call passes from a member id through the driver, which connects if
 * the method needs it, takes a code from the script or 0, and leaves the exchange, the mode and
 * the result text in its properties. Tests read those back either directly from the property bag
 * or through GetProperty. Properties last between calls, so the order of steps within a test
 * matters.
 */
#include "platform/kelvo/KelvoTypeLib.h"
#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"

#include <gtest/gtest.h>

namespace {

using kelvo::method::Connect;

// Compares addresses, not contents: each lookup has to lead back to the very same entry. Two
// members that shared a name or an id would fail here, because a lookup can return only one of
// them.
TEST(TypeLib, NamesAndIdsMatch)
{
    for (const kelvo::MemberInfo& m : kelvo::AllMembers()) {
        ASSERT_EQ(kelvo::FindMember(m.Name), &m);
        ASSERT_EQ(kelvo::MemberById(m.Id), &m);
    }
    EXPECT_EQ(kelvo::FindMember("resultcode")->Id, kelvo::prop::ResultCode);
    // Methods and properties are looked up apart, so a name of the wrong kind finds nothing.
    EXPECT_EQ(kelvo::FindMethod("ResultCode"), nullptr);
    EXPECT_EQ(kelvo::FindProperty("Sale"), nullptr);
    EXPECT_EQ(kelvo::MemberName(kelvo::method::Sale), "Sale");
    EXPECT_EQ(kelvo::MemberName(99999), "#99999");
}

// Returns the register's result code; a failure of the COM call itself is reported separately.
int Call(kelvo::SimDriver& sim, com::DispId id)
{
    com::OleVariant result;
    EXPECT_FALSE(sim.Invoke(id, {}, result).Failed());
    return result.AsInt();
}

// A method that needs the register connects first, while ClearResult works in the driver alone and
// leaves it unconnected. Writing false to Connected has the same effect as Disconnect.
TEST(SimDriver, ConnectsAsAUserExpects)
{
    kelvo::SimDriver sim{kelvo::SimScript()};
    EXPECT_FALSE(sim.IsConnected());
    EXPECT_EQ(Call(sim, kelvo::method::ClearResult), 0);
    EXPECT_FALSE(sim.IsConnected());
    EXPECT_EQ(Call(sim, kelvo::method::GetECRStatus), 0);   // connects by itself
    EXPECT_TRUE(sim.IsConnected());
    EXPECT_EQ(Call(sim, kelvo::method::Disconnect), 0);
    EXPECT_FALSE(sim.IsConnected());
    EXPECT_EQ(Call(sim, Connect), 0);
    EXPECT_TRUE(sim.IsConnected());
    EXPECT_FALSE(sim.PutProperty(kelvo::prop::Connected, false).Failed());
    EXPECT_FALSE(sim.IsConnected());
}

TEST(SimDriver, ReportsTheExchange)
{
    // The two codes differ in kind: -1 means that no exchange took place, so its texts stay empty,
    // while 80 is an answer from the register and leaves an exchange behind.
    kelvo::SimDriver sim{kelvo::SimScript::Parse("Connect=-1;Sale=80")};
    ASSERT_FALSE(sim.PutProperty(kelvo::prop::Password, int32_t{1}).Failed());
    EXPECT_EQ(Call(sim, Connect), -1);
    EXPECT_FALSE(sim.IsConnected());
    EXPECT_EQ(sim.Props().Str(kelvo::prop::ECRInput), "");
    EXPECT_EQ(sim.Props().Str(kelvo::prop::ResultCodeDescription), "Нет связи с устройством");

    EXPECT_EQ(Call(sim, kelvo::method::Sale), 80);
    EXPECT_TRUE(sim.IsConnected());
    EXPECT_NE(sim.Props().Str(kelvo::prop::ECRInput), "");
    EXPECT_EQ(sim.Props().Int(kelvo::prop::OperatorNumber), 1);
    std::string answer = sim.Props().Str(kelvo::prop::ECROutput);
    // Skips the two hex digits of the command byte. What follows is the result, 80 being 50 in
    // hex, and the operator.
    EXPECT_EQ(answer.substr(2), " 50 01");   // the code 80 and operator 1
}

// The mode goes from 4 with the shift closed to 2 once it is open, to 8 while a receipt is open,
// and back to 2 when the receipt closes.
TEST(SimDriver, ReceiptMovesTheMode)
{
    kelvo::SimDriver sim{kelvo::SimScript()};
    EXPECT_EQ(sim.Props().Int(kelvo::prop::ECRMode), 4);
    Call(sim, kelvo::method::OpenSession);
    EXPECT_EQ(sim.Props().Int(kelvo::prop::ECRMode), 2);
    Call(sim, kelvo::method::Sale);
    EXPECT_EQ(sim.Props().Int(kelvo::prop::ECRMode), 8);
    EXPECT_EQ(sim.Props().Str(kelvo::prop::ECRModeDescription), "Документ открыт");
    Call(sim, kelvo::method::CloseCheck);
    EXPECT_EQ(sim.Props().Int(kelvo::prop::ECRMode), 2);
}

TEST(SimScript, RejectsWhatIsNotAMethodOrCode)
{
    // In turn: no code, an unknown name, a letter in the code, an empty code, a property instead
    // of a method, and an empty place between two codes.
    for (const char* bad : {"Sale", "Sael=80", "Sale=8x", "Sale=", "ResultCode=1", "Sale=80,,80"})
        EXPECT_THROW(kelvo::SimScript::Parse(bad), EOleException) << bad;
    // Spaces, letter case and empty entries do not matter. The codes of a method are handed out
    // one per call in the order written, and after the last there is none.
    auto script = kelvo::SimScript::Parse(" sale = 80 , 75 \n\n;");
    EXPECT_EQ(script.Next(kelvo::method::Sale), 80);
    EXPECT_EQ(script.Next(kelvo::method::Sale), 75);
    EXPECT_EQ(script.Next(kelvo::method::Sale), std::nullopt);
}

} // namespace

namespace {

// How many calls succeed before the method answers its end code.
// With a counter property, call n gets the number first + n in it.
int CountUntilEnd(kelvo::SimDriver& sim, com::DispId method, int endCode, com::DispId counter = 0,
                  int first = 0)
{
    // The limit keeps a reading that never ends from hanging the test; -1 then matches no expected
    // count.
    for (int n = 0; n < 1000; ++n) {
        if (counter) {
            EXPECT_FALSE(sim.PutProperty(counter, int32_t{first + n}).Failed());
        }
        int code = Call(sim, method);
        if (code == endCode)
            return n;
        EXPECT_EQ(code, 0);
    }
    return -1;
}

// Each reading has its own code for "no more", and the counts fix how much the simulated register
// holds.
TEST(SimDriver, ReadingsEndWithTheirEndCodes)
{
    kelvo::SimDriver sim{kelvo::SimScript()};
    using namespace kelvo;
    // Registers 0 to 211 can be read, and 212 is the first to answer 51.
    EXPECT_EQ(CountUntilEnd(sim, method::GetOperationReg, 51, prop::RegisterNumber), 212);
    ASSERT_FALSE(sim.PutProperty(prop::RowNumber, int32_t{1}).Failed());
    ASSERT_FALSE(sim.PutProperty(prop::FieldNumber, int32_t{1}).Failed());
    // Counting starts at 1, so the 24 good calls are tables 1 to 24 and table 25 answers 93. Row
    // and field are set first, because they stay fixed while the table number moves.
    EXPECT_EQ(CountUntilEnd(sim, method::ReadTable, 93, prop::TableNumber, 1), 24);
    ASSERT_FALSE(sim.PutProperty(prop::DocumentNumber, int32_t{7}).Failed());
    EXPECT_EQ(CountUntilEnd(sim, method::FNReadFiscalDocumentTLV, 8), 9);
    EXPECT_EQ(sim.Props().Str(prop::TLVData), "");
    EXPECT_EQ(CountUntilEnd(sim, method::FNReadNotificationBlock, 8), 0);
    // Nothing has been queried yet, so the first call already answers the end code. After the
    // query below the same method gives nine documents.
    EXPECT_EQ(CountUntilEnd(sim, method::DBGetNextDocument, -41), 0);
    // The connected FN's database: a shift of its history.
    ASSERT_FALSE(sim.PutProperty(prop::SerialNumber, std::string()).Failed());
    ASSERT_FALSE(sim.PutProperty(prop::SessionNumber, int32_t{5}).Failed());
    Call(sim, method::DBQueryDocumentsInSession);
    EXPECT_EQ(CountUntilEnd(sim, method::DBGetNextDocument, -41), 9);
}


// Reads through GetProperty as a client would, not from the property bag.
std::string Read(kelvo::SimDriver& sim, com::DispId id)
{
    com::OleVariant value;
    EXPECT_FALSE(sim.GetProperty(id, value).Failed());
    return value.AsString();
}

// An id that fits no member must be answered with null or -1, from negative numbers to those
// beyond the largest id.
TEST(TypeLib, IdsOutsideTheTableFindNothing)
{
    for (com::DispId id : {-1, 0, 396, 1000, kelvo::MaxDispId + 1, 99999}) {
        EXPECT_EQ(kelvo::MemberById(id), nullptr) << id;
        EXPECT_EQ(kelvo::PropertyIndex(id), -1) << id;
        EXPECT_EQ(kelvo::MethodIndex(id), -1) << id;
    }
    // Properties and methods are numbered apart, each from 0, so an index means nothing without
    // knowing which of the two it is for.
    EXPECT_EQ(kelvo::PropertyIndex(kelvo::prop::AttributeNumber), 0);
    EXPECT_EQ(kelvo::MethodIndex(kelvo::method::AddLD), 0);
    EXPECT_EQ(kelvo::MethodIndex(kelvo::prop::ResultCode), -1);
}

TEST(SimDriver, ExchangeAndResultTextsOfTheLastCall)
{
    struct Case {
        int Password;
        com::DispId Method;
        const char* Input;
        const char* Output;
    };
    // The command byte, the password lowest byte first; the command byte,
    // the result and the operator (the password when it is 1 to 30); a
    // method that failed has its code's text.
    const Case cases[] = {
        {30, kelvo::method::Beep, "13 1E 00 00 00", "13 00 1E"},
        {0x12345678, kelvo::method::Beep, "13 78 56 34 12", "13 00 01"},
        {-1, kelvo::method::GetECRStatus, "87 FF FF FF FF", "87 00 01"},
        // Work of the driver alone leaves the last exchange as it was.
        {5, kelvo::method::AddLD, "87 FF FF FF FF", "87 00 01"},
        {1, kelvo::method::Sale, nullptr, nullptr},
    };
    kelvo::SimDriver sim{kelvo::SimScript()};
    for (const Case& c : cases) {
        ASSERT_FALSE(sim.PutProperty(kelvo::prop::Password, int32_t{c.Password}).Failed());
        const int code = Call(sim, c.Method);
        const std::string description = Read(sim, kelvo::prop::ResultCodeDescription);
        EXPECT_EQ(description, kelvo::ResultCodeDescription(code));
        if (!c.Input)
            continue;
        EXPECT_EQ(Read(sim, kelvo::prop::ECRInput), c.Input) << c.Password;
        EXPECT_EQ(Read(sim, kelvo::prop::ECROutput), c.Output) << c.Password;
    }
}

// A deferred text stores a function and its numbers, and the text is built only when somebody
// reads it. The counter shows how often that happens.
TEST(PropertyBag, DeferredTextIsMadeOnReadAndYieldsToAWrite)
{
    kelvo::PropertyBag bag;
    // Static, so that the lambda can use it without a capture.
    static int made = 0;
    auto maker = [](const kelvo::DeferredText& t, std::string& out) {
        ++made;
        out = std::to_string(t.Args[0] + t.Args[1]);
    };
    bag.Defer(kelvo::prop::ECRInput, maker, 2, 3);
    bag.Defer(kelvo::prop::ECROutput, maker, 4, 5);
    EXPECT_EQ(made, 0);
    // Copied while both texts are still waiting, so the copy must be able to build its own later:
    // 4 + 5 gives 9, even after the original was overwritten.
    const kelvo::PropertyBag copy = bag;
    EXPECT_EQ(bag.Str(kelvo::prop::ECRInput), "5");
    // The second read returns the text already built, so the counter stays at 1.
    EXPECT_EQ(bag.Str(kelvo::prop::ECRInput), "5");
    EXPECT_EQ(made, 1);
    // A write replaces the waiting text, which is then never built for this bag.
    bag.Set(kelvo::prop::ECROutput, "written");
    EXPECT_EQ(bag.Str(kelvo::prop::ECROutput), "written");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(copy.Str(kelvo::prop::ECROutput), "9");   // a copy keeps its own
    // Several deferred texts at once, each its own.
    const com::DispId ids[] = {kelvo::prop::ECRInput, kelvo::prop::ECROutput, kelvo::prop::TableName,
                               kelvo::prop::FieldName, kelvo::prop::ErrorDescription};
    // All five are deferred before the first is read, so a shared slot would give a wrong sum. The
    // third one, for example, must read 2 + 10 = 12.
    for (int i = 0; i < 5; ++i)
        bag.Defer(ids[i], maker, i, 10);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bag.Str(ids[i]), std::to_string(i + 10)) << i;
    // ResultCode does not accept a deferred text.
    EXPECT_THROW(bag.Defer(kelvo::prop::ResultCode, maker), EOleException);
}

} // namespace
