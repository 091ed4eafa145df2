// The simulated driver's receipt database.

#include "platform/kelvo/SimDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kelvo;

// Looks up documents in the simulated receipt database, both by number and by walking a shift.
// Earlier shifts are made up by the simulation and must repeat exactly, while receipts closed
// during the test join the current shift. SerialNumber and DBFilePath select the database for
// every query, and SetUp puts the first of them before each test. Shift starts a query and then
// steps through it, so no other query should come between those calls.
class SimReceiptDBTest : public ::testing::Test {
protected:
    // As the pages leave them: the connected FN's database.
    void SetUp() override { Put(prop::SerialNumber, std::string()); }
    int Call(com::DispId id)
    {
        com::OleVariant result;
        EXPECT_FALSE(Sim.Invoke(id, {}, result).Failed());
        return result.AsInt();
    }
    void Put(com::DispId id, com::OleVariant value) { ASSERT_FALSE(Sim.PutProperty(id, value).Failed()); }
    PropertyBag& P() { return Sim.Props(); }
    // The types of one shift's documents, walked to the end.
    std::vector<int> Shift(int session)
    {
        Put(prop::SessionNumber, int32_t{session});
        EXPECT_EQ(Call(method::DBQueryDocumentsInSession), 0);
        std::vector<int> types;
        // Any nonzero code ends the loop, so the check after it makes sure that the end was
        // reached (-41) and not some other failure.
        while (Call(method::DBGetNextDocument) == 0)
            types.push_back(P().Int(prop::DBDocType));
        EXPECT_EQ(P().Int(prop::ResultCode), -41);
        Call(method::ClearResult);
        return types;
    }

    SimDriver Sim {SimScript()};
};

TEST_F(SimReceiptDBTest, EarlierShiftsAreTheSameEveryTime)
{
    const std::vector<int> shift = Shift(12);
    ASSERT_EQ(shift.size(), 9u);
    EXPECT_EQ(shift.front(), 0);
    EXPECT_EQ(shift.back(), 0);
    EXPECT_EQ(Shift(12), shift);
    // A shift that does not exist is no error for the query itself, which still returns 0. The
    // walk just ends at once.
    EXPECT_TRUE(Shift(99).empty());

    // With nine documents to a shift and numbers running on from 1, this is 11 * 9 + 3 = 102, the
    // third document of shift 12.
    Put(prop::DocumentNumber, int32_t{(12 - 1) * 9 + 3});
    ASSERT_EQ(Call(method::DBFindDocument), 0);
    EXPECT_EQ(P().Int(prop::SessionNumber), 12);
    EXPECT_FALSE(P().Str(prop::FiscalSignAsString).empty());
    EXPECT_NE(P().Str(prop::StringForPrinting).find("СМЕНА 12"), std::string::npos);
    Put(prop::DocumentNumber, int32_t{99999});
    EXPECT_EQ(Call(method::DBFindDocument), -30);
}

TEST_F(SimReceiptDBTest, SerialAndFolderChooseTheDatabase)
{
    const struct {
        const char* Serial;
        const char* Folder;
        int Code;
    } cases[] = {{"", "", 0}, {"7380440800012345", "", 0}, {"1111", "", -30}, {"", "/tmp/elsewhere", -30}};
    for (const auto& c : cases) {
        // Both properties are put in every round, as the values of the previous case would
        // otherwise still apply. Document 1 and shift 1 exist in the right database, so -30 can
        // only come from the choice of database.
        Put(prop::SerialNumber, std::string(c.Serial));
        Put(prop::DBFilePath, std::string(c.Folder));
        Put(prop::DocumentNumber, int32_t{1});
        EXPECT_EQ(Call(method::DBFindDocument), c.Code) << c.Serial << c.Folder;
        Put(prop::SessionNumber, int32_t{1});
        EXPECT_EQ(Call(method::DBQueryDocumentsInSession), c.Code) << c.Serial << c.Folder;
    }
}

TEST_F(SimReceiptDBTest, ThisRunsReceiptsJoinTheirShift)
{
    Put(prop::CheckType, int32_t{0});
    ASSERT_EQ(Call(method::OpenCheck), 0);
    Put(prop::Price, Currency::FromCount(1500000));
    Put(prop::Quantity, 1.0);
    ASSERT_EQ(Call(method::Sale), 0);
    // One unit at this price makes the total equal to the payment, so the receipt closes with
    // nothing owed and no change.
    Put(prop::Summ1, Currency::FromCount(1500000));
    ASSERT_EQ(Call(method::CloseCheck), 0);
    // Both numbers are saved at once, since the lookups below use SessionNumber and DocumentNumber
    // for their own input.
    const int session = P().Int(prop::SessionNumber);
    const int number = P().Int(prop::OpenDocumentNumber);
    // The receipt opened with CheckType 0 is listed as type 1, so the two properties number their
    // kinds differently. It is also the only document in its shift.
    EXPECT_EQ(Shift(session), std::vector<int>({1}));
    Put(prop::DocumentNumber, int32_t{number});
    ASSERT_EQ(Call(method::DBFindDocument), 0);
    EXPECT_EQ(P().Value(prop::Summ1).AsCurrency(), Currency::FromCount(1500000));
}

} // namespace
