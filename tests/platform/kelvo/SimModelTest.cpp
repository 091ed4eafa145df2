// The simulated register's model parameters, settings tables and fonts.

#include "platform/kelvo/SimDriver.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace kelvo;

// Each test drives its own simulated driver through the dispatch interface: properties put by id
// are the inputs, an invoked method returns an integer code, and the answers are read back from
// the property bag. One bag serves both directions, so a value put for one call stays for the
// next, and an answer can replace the very property that selected it. That is why table tests go
// through Cell, which sets table, row and field again before every read. A code of 0 means
// success, while 87, 93 and the like are refusals the tests expect by value.
class SimModelTest : public ::testing::Test {
protected:
    // The expectation covers only the dispatch itself. A refusal by the register is not a failed
    // dispatch: it comes back as the returned code, for the test to judge.
    int Call(com::DispId id)
    {
        com::OleVariant result;
        EXPECT_FALSE(Sim.Invoke(id, {}, result).Failed());
        return result.AsInt();
    }
    // ASSERT in a helper leaves only the helper, so a refused put marks the test as failed but the
    // calling code runs on.
    void Put(com::DispId id, com::OleVariant value) { ASSERT_FALSE(Sim.PutProperty(id, value).Failed()); }
    PropertyBag& P() { return Sim.Props(); }
    // Returns the code of the read and leaves the value in the ValueOfField properties. The
    // selection stays in the bag too, so a WriteTable straight after goes to the same cell.
    int Cell(int table, int row, int field)
    {
        Put(prop::TableNumber, int32_t{table});
        Put(prop::RowNumber, int32_t{row});
        Put(prop::FieldNumber, int32_t{field});
        return Call(method::ReadTable);
    }

    SimDriver Sim {SimScript()};
};

TEST_F(SimModelTest, ModelParametersByNumber)
{
    const struct {
        int number;
        com::OleVariant value;
    } cases[] = {
        {27, int32_t{1}},  {28, false},        {31, int32_t{1}},  {32, int32_t{16}}, {53, int32_t{250}},
        {55, int32_t{72}}, {71, true},         {72, int32_t{18}}, {73, int32_t{19}}, {75, int32_t{24}},
    };
    for (const auto& c : cases) {
        Put(prop::ModelParamNumber, int32_t{c.number});
        ASSERT_EQ(Call(method::ReadModelParamValue), 0) << c.number;
        EXPECT_EQ(P().Value(prop::ModelParamValue), c.value) << c.number;
        EXPECT_FALSE(P().Str(prop::ModelParamDescription).empty()) << c.number;
    }
    Put(prop::ModelParamNumber, int32_t{999});
    EXPECT_EQ(Call(method::ReadModelParamValue), 87);
}

TEST_F(SimModelTest, ModelParametersByIndex)
{
    const int count = P().Int(prop::ModelParamCount);
    EXPECT_GE(count, 55);
    // Starting from 0 requires the first number to be positive, and the strict comparison below
    // rules out duplicates as well as disorder.
    int previous = 0;
    for (int i = 0; i < count; ++i) {
        Put(prop::ModelParamIndex, int32_t{i});
        ASSERT_EQ(Call(method::ReadModelParam), 0) << i;
        EXPECT_GT(P().Int(prop::ModelParamNumber), previous);
        previous = P().Int(prop::ModelParamNumber);
    }
    // Indexes count from 0, so the count itself is the first index past the end.
    Put(prop::ModelParamIndex, int32_t{count});
    EXPECT_EQ(Call(method::ReadModelParam), 87);
}

TEST_F(SimModelTest, TableAndFieldStructures)
{
    Put(prop::TableNumber, int32_t{18});
    ASSERT_EQ(Call(method::GetTableStruct), 0);
    EXPECT_EQ(P().Str(prop::TableName), "Фискальный накопитель");
    // The answer reuses the selecting properties: RowNumber now holds how many rows the table has
    // and FieldNumber how many fields, not a position.
    EXPECT_EQ(P().Int(prop::RowNumber), 1);
    EXPECT_EQ(P().Int(prop::FieldNumber), 22);

    // FieldNumber still holds the 22 from the answer above, so the field must be chosen anew
    // before asking for its structure.
    Put(prop::FieldNumber, int32_t{4});
    ASSERT_EQ(Call(method::GetFieldStruct), 0);
    EXPECT_EQ(P().Str(prop::FieldName), "Заводской номер ФН");
    // True marks a string field, whose size is a length in characters: the 16 here fits the
    // 16-digit value that cell 18.1.4 holds.
    EXPECT_TRUE(P().Bool(prop::FieldType));
    EXPECT_EQ(P().Int(prop::FieldSize), 16);

    Put(prop::TableNumber, int32_t{17});
    Put(prop::FieldNumber, int32_t{28});
    ASSERT_EQ(Call(method::GetFieldStruct), 0);
    EXPECT_FALSE(P().Bool(prop::FieldType));
    // For a number the size is in bytes. Four bytes reach 256^4 - 1, which does not fit the signed
    // 32-bit property and so reads as -1.
    EXPECT_EQ(P().Int(prop::FieldSize), 4);
    EXPECT_EQ(P().Int(prop::MAXValueOfField), -1); // 4294967295 unsigned

    Put(prop::TableNumber, int32_t{25});
    EXPECT_EQ(Call(method::GetTableStruct), 93);
}

TEST_F(SimModelTest, EveryFieldOfEveryTableReads)
{
    // The first number answered with 93 ends the walk, so tables must run from 1 to 24 without a
    // gap. Were table 10 missing, the loop would stop there and the comparison with 25 would fail.
    for (int table = 1;; ++table) {
        Put(prop::TableNumber, int32_t{table});
        if (Call(method::GetTableStruct) == 93) {
            EXPECT_EQ(table, 25);
            break;
        }
        // Both counts are copied before the inner loops because Cell overwrites RowNumber and
        // FieldNumber with its own selection.
        const int rows = P().Int(prop::RowNumber);
        const int fields = P().Int(prop::FieldNumber);
        for (int row = 1; row <= rows; ++row)
            for (int field = 1; field <= fields; ++field)
                ASSERT_EQ(Cell(table, row, field), 0) << table << "." << row << "." << field;
    }
}

TEST_F(SimModelTest, ReadTableGivesTheCellAndMissingCellsAnswer93)
{
    ASSERT_EQ(Cell(18, 1, 4), 0);
    EXPECT_EQ(P().Str(prop::ValueOfFieldString), "7380440800012345");
    ASSERT_EQ(Cell(19, 1, 2), 0);
    // Reading a number fills both value properties, the integer and its decimal text.
    EXPECT_EQ(P().Int(prop::ValueOfFieldInteger), 7777);
    EXPECT_EQ(P().Str(prop::ValueOfFieldString), "7777");
    ASSERT_EQ(Cell(2, 30, 2), 0);
    EXPECT_EQ(P().Str(prop::ValueOfFieldString), "СИС. АДМИНИСТРАТОР");
    // Each of these three reads is wrong in one coordinate only: table 18 has one row, it has 22
    // fields, and the last table is 24.
    EXPECT_EQ(Cell(18, 2, 1), 93);
    EXPECT_EQ(Cell(18, 1, 23), 93);
    EXPECT_EQ(Cell(25, 1, 1), 93);
}

TEST_F(SimModelTest, WriteTableTakesTheValueTheCallerChanged)
{
    ASSERT_EQ(Cell(17, 1, 28), 0);
    // After this put the two value properties disagree: the string says 12 while the integer still
    // holds what the read left. The write must take the one put since the read.
    Put(prop::ValueOfFieldString, "12"); // as the tables page writes any field
    ASSERT_EQ(Call(method::WriteTable), 0);
    ASSERT_EQ(Cell(17, 1, 28), 0);
    EXPECT_EQ(P().Int(prop::ValueOfFieldInteger), 12);

    Put(prop::ValueOfFieldInteger, int32_t{4099}); // as WriteTableInt does
    ASSERT_EQ(Call(method::WriteTable), 0);
    ASSERT_EQ(Cell(17, 1, 28), 0);
    EXPECT_EQ(P().Str(prop::ValueOfFieldString), "4099");

    // The signed property carries the top of the unsigned range as a negative number, so -1 is
    // stored as 4294967295, the same mapping as for the field's maximum.
    Put(prop::ValueOfFieldInteger, int32_t{-1});
    ASSERT_EQ(Call(method::WriteTable), 0);
    ASSERT_EQ(Cell(17, 1, 28), 0);
    EXPECT_EQ(P().Str(prop::ValueOfFieldString), "4294967295");
}

TEST_F(SimModelTest, WriteTableRefusesWhatTheFieldCannotHold)
{
    // Field 17.17 refuses both 256 and -1, though the wider field 17.28 takes -1 as an unsigned
    // value. The other two rows are text for a number field and a 13-character string for field
    // 18.2.
    const struct {
        int table, field;
        com::DispId prop;
        com::OleVariant value;
    } cases[] = {
        {17, 17, prop::ValueOfFieldInteger, int32_t{256}},
        {17, 17, prop::ValueOfFieldInteger, int32_t{-1}},
        {17, 17, prop::ValueOfFieldString, "abc"},
        {18, 2, prop::ValueOfFieldString, "1234567890123"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Cell(c.table, 1, c.field), 0);
        // Saved before the put, which may overwrite this same property. The second Cell call then
        // fetches the stored value, so the comparison is with the table and not with the rejected
        // input.
        const std::string before = P().Str(prop::ValueOfFieldString);
        Put(c.prop, c.value);
        EXPECT_EQ(Call(method::WriteTable), 87) << c.table << "." << c.field;
        ASSERT_EQ(Cell(c.table, 1, c.field), 0);
        EXPECT_EQ(P().Str(prop::ValueOfFieldString), before);
    }
}

TEST_F(SimModelTest, ServiceFieldsTakeOnlyTheServicePassword)
{
    // The fixture's driver already exists when this variable is set, so the password has to be
    // looked up at the write, not in the constructor.
    const ScopedEnv servicePassword("KELVO_SERVICEPASSWORD", "4711");
    // The refused password goes first, so the 50 found afterwards comes from the accepted write.
    for (const auto& [password, expected] : {std::pair{30, 0x4F}, std::pair{4711, 0}}) {
        ASSERT_EQ(Cell(10, 1, 11), 0);
        Put(prop::ValueOfFieldInteger, int32_t{50});
        Put(prop::Password, int32_t{password});
        EXPECT_EQ(Call(method::WriteTable), expected) << password;
    }
    Put(prop::Password, int32_t{30});
    ASSERT_EQ(Cell(10, 1, 11), 0);
    EXPECT_EQ(P().Int(prop::ValueOfFieldInteger), 50);
    // An ordinary field of the same table needs no service password.
    ASSERT_EQ(Cell(10, 1, 4), 0);
    // Nothing was put after the read, so the write hands the cell its own value back, with
    // password 30 still in the bag.
    EXPECT_EQ(Call(method::WriteTable), 0);
}

TEST_F(SimModelTest, ServiceCommands)
{
    // FE E2 must carry these same four bytes. The case ending in D5 differs in the last one and
    // gets 0x4F.
    const ScopedEnv access("KELVO_LASTFDDATEACCESSFIELD", "A1B2C3D4");
    // An answer is FE and then the code in hex, so decimal 55 shows as 37. Length and argument are
    // both checked: FE ED with five bytes instead of six gets 0x36, as does FE 0E with 02 where 00
    // and 01 are accepted.
    const struct {
        const char* sent;
        int code;
        const char* answer;
    } cases[] = {
        {"FE ED 00 00 00 00", 0, "FE 00"},
        {"FE 04 00 00 00 00", 0, "FE 00"},
        {"FE 0E 01 01 00 00", 0, "FE 00"},
        {"FE 0E 01 00 00 00", 0, "FE 00"},
        {"FE 0E 01 02 00 00", 0x36, "FE 36"},
        {"FE ED 00 00 00", 0x36, "FE 36"},
        {"FE E2 A1 B2 C3 D4", 0, "FE 00"},
        {"FE E2 A1 B2 C3 D5", 0x4F, "FE 4F"},
        {"FE EB 00 00 00 00", 0, "FE 00 55 4D 20 31 2E 30 37 2E 33"},
        {"FE 99 00 00 00 00", 55, "FE 37"},
    };
    Put(prop::BinaryConversion, int32_t{1});
    for (const auto& c : cases) {
        // TransferBytes carries the command out and the answer back, so it is filled again for
        // each case.
        Put(prop::TransferBytes, c.sent);
        EXPECT_EQ(Call(method::ExchangeBytes), c.code) << c.sent;
        EXPECT_EQ(P().Str(prop::TransferBytes), c.answer) << c.sent;
    }
}

TEST_F(SimModelTest, FormatEmptiesTheSDCard)
{
    Put(prop::FileType, int32_t{1});
    Put(prop::BlockNumber, int32_t{0});
    Put(prop::BlockData, "abc");
    ASSERT_EQ(Call(method::LoadBlockOnSDCard), 0);
    Put(prop::BinaryConversion, int32_t{1});
    Put(prop::TransferBytes, "FE 04 00 00 00 00");
    ASSERT_EQ(Call(method::ExchangeBytes), 0);
    // The upload begun before the format is gone.
    Put(prop::BlockNumber, int32_t{1});
    // FileType and BlockData are unchanged since the first upload. Block 1 fails only because no
    // block 0 precedes it any more, and sending block 0 next shows that the card accepts a new
    // upload.
    EXPECT_EQ(Call(method::LoadBlockOnSDCard), 0x33);
    Put(prop::BlockNumber, int32_t{0});
    EXPECT_EQ(Call(method::LoadBlockOnSDCard), 0);
}

TEST_F(SimModelTest, InitTableRestoresTheDefaults)
{
    ASSERT_EQ(Cell(18, 1, 8), 0);
    Put(prop::ValueOfFieldString, "Петров");
    ASSERT_EQ(Call(method::WriteTable), 0);
    ASSERT_EQ(Call(method::InitTable), 0);
    // Until this read the string property still holds the name put above, so the default can be
    // seen only after reading the cell again.
    ASSERT_EQ(Cell(18, 1, 8), 0);
    EXPECT_EQ(P().Str(prop::ValueOfFieldString), "Кассир Иванова");
}

TEST_F(SimModelTest, FontMetrics)
{
    const struct {
        int font, charWidth;
    } cases[] = {{1, 12}, {2, 16}, {3, 8}, {7, 16}};
    // The print width is the same for every font, so the character width sets the line length: 576
    // / 12 = 48 characters in font 1, 36 in fonts 2 and 7, and 72 in font 3.
    for (const auto& c : cases) {
        Put(prop::FontType, int32_t{c.font});
        ASSERT_EQ(Call(method::GetFontMetrics), 0);
        EXPECT_EQ(P().Int(prop::CharWidth), c.charWidth) << c.font;
        EXPECT_EQ(P().Int(prop::PrintWidth), 576);
        EXPECT_EQ(P().Int(prop::FontCount), 7);
    }
    Put(prop::FontType, int32_t{8});
    EXPECT_EQ(Call(method::GetFontMetrics), 87);
}

} // namespace
