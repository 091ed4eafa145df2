#include "platform/kelvo/KelvoTypeLib.h"
#include "platform/kelvo/SimDriver.h"

#include <gtest/gtest.h>

namespace {

using kelvo::method::Connect;

TEST(TypeLib, NamesAndIdsMatch)
{
    for (const kelvo::MemberInfo& m : kelvo::AllMembers()) {
        ASSERT_EQ(kelvo::FindMember(m.Name), &m);
        ASSERT_EQ(kelvo::MemberById(m.Id), &m);
    }
    EXPECT_EQ(kelvo::FindMember("resultcode")->Id, kelvo::prop::ResultCode);
    EXPECT_EQ(kelvo::FindMethod("ResultCode"), nullptr);
    EXPECT_EQ(kelvo::FindProperty("Sale"), nullptr);
    EXPECT_EQ(kelvo::MemberName(kelvo::method::Sale), "Sale");
    EXPECT_EQ(kelvo::MemberName(99999), "#99999");
}

int Call(kelvo::SimDriver& sim, com::DispId id)
{
    com::OleVariant result;
    EXPECT_FALSE(sim.Invoke(id, {}, result).Failed());
    return result.AsInt();
}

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
    EXPECT_EQ(answer.substr(2), " 50 01");   // the code 80 and operator 1
}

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
    for (const char* bad : {"Sale", "Sael=80", "Sale=8x", "Sale=", "ResultCode=1", "Sale=80,,80"})
        EXPECT_THROW(kelvo::SimScript::Parse(bad), EOleException) << bad;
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

TEST(SimDriver, ReadingsEndWithTheirEndCodes)
{
    kelvo::SimDriver sim{kelvo::SimScript()};
    using namespace kelvo;
    EXPECT_EQ(CountUntilEnd(sim, method::GetOperationReg, 51, prop::RegisterNumber), 212);
    ASSERT_FALSE(sim.PutProperty(prop::RowNumber, int32_t{1}).Failed());
    ASSERT_FALSE(sim.PutProperty(prop::FieldNumber, int32_t{1}).Failed());
    EXPECT_EQ(CountUntilEnd(sim, method::ReadTable, 93, prop::TableNumber, 1), 24);
    ASSERT_FALSE(sim.PutProperty(prop::DocumentNumber, int32_t{7}).Failed());
    EXPECT_EQ(CountUntilEnd(sim, method::FNReadFiscalDocumentTLV, 8), 3);
    EXPECT_EQ(sim.Props().Str(prop::TLVData), "");
    EXPECT_EQ(CountUntilEnd(sim, method::FNReadNotificationBlock, 8), 0);
    EXPECT_EQ(CountUntilEnd(sim, method::DBGetNextDocument, -41), 0);
    Call(sim, method::DBQueryDocumentsInSession);
    EXPECT_EQ(CountUntilEnd(sim, method::DBGetNextDocument, -41), 3);
}

} // namespace
