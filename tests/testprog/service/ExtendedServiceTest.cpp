/*
 * Tests the extended service page by what its buttons send to a scripted driver. Clicks lead to
 * table writes, raw byte commands or queries, and the transcript of property puts and calls is
 * compared in order. Some buttons also need a value from the configuration, which the tests supply
 * through environment variables held by ScopedEnv for the length of a scope. A non-zero result
 * code ends an action without an error message, while a bad configuration value gives a message
 * and sends nothing.
 */
#include "testprog/service/fmuExtendedService.h"
#include "tests/support/PageFixture.h"
#include "tests/support/ScopedEnv.h"

#include <QComboBox>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

// Adds a view of the transcript that reduces it to table cells, so a preset can be compared as a
// plain list.
class ExtendedServiceTest : public PageTest<TfmExtendedService> {
protected:
    // The cells written, "table.field=value", in order.
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> cells;
        // These keep their last value from line to line, as the driver's properties do. After puts
        // of table 8, field 18 and value 2, a successful write adds "8.18=2"; a following write
        // that puts just a new field would still count for table 8. A failed write adds nothing.
        std::string table, field, value;
        for (const std::string& line : Transcript()) {
            auto after = [&line](const char* prefix) { return line.substr(std::string(prefix).size()); };
            if (line.starts_with("put TableNumber="))
                table = after("put TableNumber=");
            else if (line.starts_with("put FieldNumber="))
                field = after("put FieldNumber=");
            else if (line.starts_with("put ValueOfFieldInteger="))
                value = after("put ValueOfFieldInteger=");
            else if (line.starts_with("call WriteTable -> 0"))
                cells.push_back(table + "." + field + "=" + value);
        }
        return cells;
    }
};

TEST_F(ExtendedServiceTest, AtRest)
{
    EXPECT_EQ(PageWidget()->windowTitle(), "Расширенное");
    EXPECT_EQ(PageWidget()->findChildren<QPushButton*>().size(), 18);
    EXPECT_EQ(Control<QComboBox>("cbLogSettings")->count(), 4);
    // With free text ruled out, the selection is always one of the list entries, and its index can
    // be written to the table as it is.
    EXPECT_FALSE(Control<QComboBox>("cbLogSettings")->isEditable());
    EXPECT_EQ(Control<QPushButton>("btnFNTimeout2")->toolTip(), "Для быстрой работы аппарата без ФН");
}

TEST_F(ExtendedServiceTest, OsuSupportTexts)
{
    const std::vector<std::pair<int, QString>> cases = {
        {0, "0x00, ФН поддерживает ОСУ, режим ОСУ не активен"},
        {1, "0x01, ФН поддерживает ОСУ и ОСУ активна"},
        {255, "0xFF, ФН не поддерживает ОСУ"},
        {2, "2, Неизвестное значение"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(OsuSupportValueToString(value), text) << value;
}

TEST_F(ExtendedServiceTest, OsuQueryShowsNothingOnAFailure)
{
    // The status property keeps 255 for both clicks, but the second call returns 2. The field has
    // to be cleared then, as it would otherwise show an old answer as a new one.
    Script().Set("FNOSUSupportStatus", 255).Results("FNGetOSUSupportStatus", {0, 2});
    Click("btnOSUSupport");
    EXPECT_EQ(Text("edtOSUSupport"), "0xFF, ФН не поддерживает ОСУ");
    Click("btnOSUSupport");
    EXPECT_EQ(Text("edtOSUSupport"), "");
}

TEST_F(ExtendedServiceTest, ClassicPresetWritesTheCellsInOrder)
{
    Click("btnClassicForm");
    // Five single cells are followed by fields 2 to 24 of table 8, 28 cells in all. Within table 8
    // the values are 1, except for field 18 with 2 and field 24 with 5.
    std::vector<std::string> expected = {"1.16=1", "1.29=4", "17.18=0", "17.56=0", "8.1=1"};
    for (int field = 2; field <= 17; ++field)
        expected.push_back("8." + std::to_string(field) + "=1");
    expected.push_back("8.18=2");
    for (int field = 19; field <= 24; ++field)
        expected.push_back("8." + std::to_string(field) + (field == 24 ? "=5" : "=1"));
    EXPECT_EQ(Writes(), expected);
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(ExtendedServiceTest, CompactPresetValues)
{
    Click("btnCompactForm");
    const std::vector<std::string> cells = Writes();
    // Both presets write 28 cells. Index 21 follows from the order: 5 leading cells and the 16
    // fields from 2 to 17 come before field 18.
    ASSERT_EQ(cells.size(), 28u);
    EXPECT_EQ(cells[0], "1.16=3");
    EXPECT_EQ(cells[3], "17.56=6");
    EXPECT_EQ(cells[21], "8.18=4");
    EXPECT_EQ(cells[27], "8.24=5");
}

TEST_F(ExtendedServiceTest, PresetStopsAtTheFirstFailure)
{
    // The fourth write fails, so three cells are done and they stay written. The failed call must
    // be the last line of the transcript, with no later cell tried.
    Script().Results("WriteTable", {0, 0, 0, 3});
    Click("btnClassicForm");
    EXPECT_EQ(Writes(), (std::vector<std::string>{"1.16=1", "1.29=4", "17.18=0"}));
    EXPECT_EQ(Transcript().back(), "call WriteTable -> 3");
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(ExtendedServiceTest, ServiceWriteRestoresThePassword)
{
    const ScopedEnv password("KELVO_SERVICEPASSWORD", "4711");
    // The password has to be put back after a failed write too, so both outcomes are tested. The
    // field description is read under the user's password, and the service password is in force
    // for the write alone; left in place, it would be used by later commands.
    for (int code : {0, 3}) {
        Recorder().Clear();
        Script().Set("Password", 30).Results("WriteTable", {code});
        Click("btnNarrowPaper");
        EXPECT_EQ(Transcript(), Lines({"put TableNumber=10", "put RowNumber=1", "put FieldNumber=7",
                                       "put ValueOfFieldInteger=1", "call GetFieldStruct -> 0", "put Password=4711",
                                       "call WriteTable -> " + std::to_string(code), "put Password=30"}))
            << code;
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(ExtendedServiceTest, LogSettingWritesTheSelectedIndex)
{
    const ScopedEnv password("KELVO_SERVICEPASSWORD", "1");
    Control<QComboBox>("cbLogSettings")->setCurrentIndex(3);
    Click("btnLogSettings");
    EXPECT_EQ(Writes(), (std::vector<std::string>{"10.15=3"}));
}

TEST_F(ExtendedServiceTest, UnsetOrMalformedConfigValuesSendNothing)
{
    // A button, the variable it depends on, a bad value for it, and the setting name that the
    // message must contain.
    struct TCase {
        const char* Button;
        const char* Variable;
        const char* Value;
        const char* Name;
    };
    // The password has to be a whole number, so "12ab" fails as a whole and is not read as 12. The
    // access field needs exactly eight hex digits: one value is a digit short, the other ends in
    // G.
    for (const TCase& c : {TCase{"btnFNBugOn", "KELVO_SERVICEPASSWORD", "", "ServicePassword"},
                           TCase{"btnFNBugOn", "KELVO_SERVICEPASSWORD", "12ab", "ServicePassword"},
                           TCase{"btnLastFDDate", "KELVO_LASTFDDATEACCESSFIELD", "", "LastFDDateAccessField"},
                           TCase{"btnLastFDDate", "KELVO_LASTFDDATEACCESSFIELD", "0102030", "LastFDDateAccessField"},
                           TCase{"btnLastFDDate", "KELVO_LASTFDDATEACCESSFIELD", "0102030G", "LastFDDateAccessField"}}) {
        Recorder().Clear();
        // Messages add up over the cases, so each case checks for one more than before.
        const qsizetype before = Errors().size();
        const ScopedEnv value(c.Variable, c.Value);
        Click(c.Button);
        EXPECT_TRUE(Transcript().empty()) << c.Value;
        ASSERT_EQ(Errors().size(), before + 1) << c.Value;
        EXPECT_TRUE(Errors().last().contains(c.Name)) << c.Value;
    }
}

TEST_F(ExtendedServiceTest, ServiceCommandsSendTheirBytes)
{
    // Mixed case in the setting must come out as upper-case byte pairs: "a1B2c3D4" becomes A1 B2
    // C3 D4, the last four of the six bytes sent.
    const ScopedEnv access("KELVO_LASTFDDATEACCESSFIELD", "a1B2c3D4");
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"btnDFUMode", "FE ED 00 00 00 00"},        {"btnFormatSD", "FE 04 00 00 00 00"},
        {"btnFastEthernetOn", "FE 0E 01 01 00 00"}, {"btnFastEthernetOff", "FE 0E 01 00 00 00"},
        {"btnLastFDDate", "FE E2 A1 B2 C3 D4"},
    };
    for (const auto& [button, bytes] : cases) {
        Recorder().Clear();
        Click(button);
        EXPECT_EQ(Transcript(), Lines({"put BinaryConversion=1", "put TransferBytes=" + bytes, "call ExchangeBytes -> 0"}))
            << button;
    }
}

TEST_F(ExtendedServiceTest, BoardVersionIsTheAnswerAfterTwoBytes)
{
    // The first two bytes are dropped and the rest is read as Windows-1251. In the first case 20
    // 56 31 2E 32 0D 00 gives " V1.2" with a line end and a zero, and trimming leaves "V1.2". An
    // answer of two bytes or fewer gives an empty text.
    const std::vector<std::pair<std::string, QString>> cases = {
        {"00 EB 20 56 31 2E 32 0D 00", "V1.2"},
        {"00 EB C0 E1", "Аб"},
        {"00 EB", ""},
        {"00", ""},
        {"", ""},
    };
    for (const auto& [answer, text] : cases) {
        // The handler is stored and runs at the click, so it takes its own copy of the answer.
        Script().OnCall("ExchangeBytes", [answer = answer](ScriptedDriver& d) {
            d.Set("TransferBytes", answer);
            return 0;
        });
        Click("btnFwVersion");
        EXPECT_EQ(Text("edtFwVersion"), text) << answer;
    }
    Script().Results("ExchangeBytes", {5});
    Click("btnFwVersion");
    EXPECT_EQ(Text("edtFwVersion"), "");
}

} // namespace
