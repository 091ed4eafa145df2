// The simulated register's tables file: export, import and the reader.

#include "platform/kelvo/SimDriver.h"
#include "platform/kelvo/SimTablesFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace kelvo;

// Every test starts with its own simulated driver and an empty scratch folder. The helpers work
// through the driver's properties: inputs are put first, a method is invoked, and outputs are read
// back from the same property bag, so a value stays set for later calls until something replaces
// it.
class SimTablesFileTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side out of each other's folder. Tests
    // within one process reuse the path, which works because TearDown removes it each time.
    void SetUp() override
    {
        FDir = std::filesystem::temp_directory_path() / ("simtables-" + std::to_string(::getpid()));
        std::filesystem::create_directories(FDir);
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }

    // Two kinds of failure are kept apart: a failed Invoke is reported here, while the driver's
    // own result code is returned for the test to compare. EXPECT is used because ASSERT macros
    // need a void function.
    int Call(com::DispId id)
    {
        com::OleVariant result;
        EXPECT_FALSE(Sim.Invoke(id, {}, result).Failed());
        return result.AsInt();
    }
    void Put(com::DispId id, com::OleVariant value) { ASSERT_FALSE(Sim.PutProperty(id, value).Failed()); }
    PropertyBag& P() { return Sim.Props(); }
    void Select(int table, int row, int field)
    {
        Put(prop::TableNumber, int32_t{table});
        Put(prop::RowNumber, int32_t{row});
        Put(prop::FieldNumber, int32_t{field});
    }
    // ReadTable fills ValueOfFieldString itself, so the new text has to be put after the read; the
    // other way round it would be replaced before WriteTable runs.
    int WriteText(int table, int row, int field, const std::string& text)
    {
        Select(table, row, field);
        EXPECT_EQ(Call(method::ReadTable), 0);
        Put(prop::ValueOfFieldString, text);
        return Call(method::WriteTable);
    }
    std::string ReadText(int table, int row, int field)
    {
        Select(table, row, field);
        EXPECT_EQ(Call(method::ReadTable), 0);
        return P().Str(prop::ValueOfFieldString);
    }
    std::string Path(const char* name) const { return (FDir / name).string(); }
    static std::string FileText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before an import opens it.
    static void WriteFile(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    SimDriver Sim {SimScript()};
    std::filesystem::path FDir;
};

TEST_F(SimTablesFileTest, ExportAndImportRoundTrip)
{
    // The comma and the quotes force the exporter to quote the value and double the inner quotes.
    ASSERT_EQ(WriteText(4, 2, 1, "Текст, с \"кавычками\""), 0);
    ASSERT_EQ(WriteText(17, 1, 28, "4294967295"), 0);
    Put(prop::FileName, Path("tables.csv"));
    ASSERT_EQ(Call(method::ExportTables), 0);
    const std::string exported = FileText(Path("tables.csv"));
    // The header is 21 characters and its line break makes 22.
    EXPECT_EQ(exported.substr(0, 22), "table,row,field,value\n");
    EXPECT_NE(exported.find("4,2,1,\"Текст, с \"\"кавычками\"\"\"\n"), std::string::npos);
    EXPECT_NE(exported.find("17,1,28,4294967295\n"), std::string::npos);

    // InitTable runs with table 1 selected, yet the cell in table 4 is empty afterwards, which
    // gives the import something to restore.
    Put(prop::TableNumber, int32_t{1});
    ASSERT_EQ(Call(method::InitTable), 0);
    EXPECT_EQ(ReadText(4, 2, 1), "");
    // FileName still holds the path put for the export.
    ASSERT_EQ(Call(method::ImportTables), 0);
    EXPECT_EQ(ReadText(4, 2, 1), "Текст, с \"кавычками\"");
    EXPECT_EQ(ReadText(17, 1, 28), "4294967295");
    // 4294967295 has all 32 bits set, so the same cell read as a signed integer is -1.
    EXPECT_EQ(P().Int(prop::ValueOfFieldInteger), -1);
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FDir), {}), 1);
}

TEST_F(SimTablesFileTest, ABadRecordChangesNothing)
{
    // Quotes in the file carry the type: a bare 12 is refused for a text field and a quoted "1"
    // for a numeric one. Fault is a fragment looked for in the description, not the whole message.
    const struct {
        const char* Record;
        const char* Fault;
    } cases[] = {
        {"4,1,1,12", "поле текстовое"},
        {"1,1,1,\"1\"", "поле числовое"},
        {"1,1,1,256", "значение больше"},
        {"99,1,1,1", "нет такой ячейки"},
        {"4,9,1,\"\"", "нет такой ячейки"},
        {"1,1,1", "четыре поля"},
        {"1,1,x,1", "не число"},
        {"4,1,1,\"open", "незакрытая кавычка"},
    };
    for (const auto& c : cases) {
        // A good record for cell 4,2,1 precedes each bad one. The cell must still be empty
        // afterwards, so an import that wrote records as it read them would fail here.
        WriteFile(Path("bad.csv"), std::string("table,row,field,value\n4,2,1,\"changed\"\n") + c.Record + "\n");
        Put(prop::FileName, Path("bad.csv"));
        EXPECT_EQ(Call(method::ImportTables), -30) << c.Record;
        // The description is checked before ReadText, whose own driver call may replace it.
        EXPECT_NE(P().Str(prop::ResultCodeDescription).find(c.Fault), std::string::npos)
            << c.Record << ": " << P().Str(prop::ResultCodeDescription);
        EXPECT_EQ(ReadText(4, 2, 1), "") << c.Record;
    }
}

TEST_F(SimTablesFileTest, FilesThatCannotBeReadOrWritten)
{
    Put(prop::FileName, Path("missing.csv"));
    EXPECT_EQ(Call(method::ImportTables), -30);
    // One byte over the limit, and only line breaks.
    WriteFile(Path("big.csv"), std::string(MaxTablesFileSize + 1, '\n'));
    Put(prop::FileName, Path("big.csv"));
    EXPECT_EQ(Call(method::ImportTables), -30);
    Put(prop::FileName, Path("no/such/folder.csv"));
    EXPECT_EQ(Call(method::ExportTables), -30);
    Put(prop::FileName, std::string());
    EXPECT_EQ(Call(method::ExportTables), -30);
}

TEST(SimTablesFile, FormatAndParseAgree)
{
    // A zero, a text with comma, quotes and a line break, and the largest 32-bit number. The
    // second makes the parser carry a quoted value across lines.
    const std::vector<TableFileCell> cells = {{1, 1, 1, false, 0, ""},
                                              {4, 1, 1, true, 0, "a,\"b\"\nc"},
                                              {17, 1, 28, false, 0xFFFFFFFFu, ""}};
    const TableFileContent content = ParseTablesFile(FormatTablesFile(cells));
    EXPECT_EQ(content.Error, "");
    EXPECT_EQ(content.Cells, cells);
    // CRLF endings are accepted and the blank line yields no cell, leaving one.
    EXPECT_EQ(ParseTablesFile("table,row,field,value\r\n1,1,1,7\r\n\r\n").Cells.size(), 1u);
    EXPECT_EQ(ParseTablesFile("").Error, "строка 1: нет заголовка");
    EXPECT_EQ(ParseTablesFile("table,row,field,value\n1,1,1,4294967296\n").Error.rfind("строка 2: ", 0), 0u);
}

} // namespace
