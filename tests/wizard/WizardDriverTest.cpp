// The wizard's driver object, its table and tag helpers and the
// registration write sequence, on the scripted driver.

#include "wizard/WizardDriver.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/Exception.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDriverInstall.h"
#include "wizard/RegParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Builds the text CheckDriverResult is expected to raise, so the tests can compare whole messages
// and tell one driver code from another.
std::string DriverError(int code)
{
    return "Ошибка " + std::to_string(code) + ", " + kelvo::ResultCodeDescription(code);
}

// The message of the Exception the call raises; "no error" when it raises none.
std::string RaisedMessage(const std::function<void()>& call)
{
    // Exceptions of other types pass through and fail the test, so a wrong kind of error is not
    // mistaken for a message.
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no error";
}

// Runs the wizard's driver functions against a scripted driver and reads the recorded property
// puts and calls back as text lines. A register call takes its arguments from properties set
// earlier, so the order of these lines is itself what many tests check.
class WizardDriverTest : public ScriptedDriverTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the later steps script and record through what it
        // provides. The answers for model and fields are in place before the driver object is
        // created.
        ScriptedDriverTest::SetUp();
        // Waiting is simulated: a pause moves the test's clock forward and is counted, so the busy
        // tests finish at once and can check exact times.
        SetBusyTiming({[this] { return FClock; }, [this](std::chrono::milliseconds ms) {
                           FClock += ms;
                           ++Pauses;
                       }});
        Model({});
        Fields({});
        CreateDriver();
        // Drops what creating the driver recorded, so a test's transcript starts with its own
        // first action.
        Recorder().Clear();
    }
    void TearDown() override
    {
        // The global object is freed before the base class tears down. The timing functions
        // capture this fixture and so must be removed before it is destroyed.
        FreeGlobalDriver();
        SetBusyTiming({});
        ScriptedDriverTest::TearDown();
    }

    // The model parameters 72, 73 and 75 name tables 18, 19 and 24; 28 says
    // whether the register is a cash core; others as given.
    void Model(std::map<int, com::OleVariant> values, bool cashCore = false)
    {
        // try_emplace keeps a value the caller gave, so these lines fill in just the missing
        // defaults. Model({{28, int32_t{1}}}) therefore keeps the integer 1 instead of the
        // Boolean.
        values.try_emplace(28, cashCore);
        values.try_emplace(72, int32_t{18});
        values.try_emplace(73, int32_t{19});
        values.try_emplace(75, int32_t{24});
        // The map is captured by copy because the handler runs long after this function has
        // returned. A parameter outside the map answers 87 and leaves the value property as it
        // was.
        Script().OnCall("ReadModelParamValue", [values](ScriptedDriver& d) {
            auto it = values.find(d.Int("ModelParamNumber"));
            if (it == values.end())
                return 87;
            d.Set("ModelParamValue", it->second);
            return 0;
        });
    }
    // The string fields (table, field); every other field holds a number.
    void Fields(std::vector<std::pair<int, int>> strings)
    {
        Script().OnCall("GetFieldStruct", [strings](ScriptedDriver& d) {
            const std::pair<int, int> cell {d.Int("TableNumber"), d.Int("FieldNumber")};
            // FieldType is true for a string field and false for a number. With the default empty
            // list, fields asked about count as numbers.
            d.Set("FieldType", std::find(strings.begin(), strings.end(), cell) != strings.end());
            return 0;
        });
    }

    // Keeps just the named properties and calls, in recorded order, so a test can check one part
    // of the traffic without listing the rest.
    Lines Only(std::vector<std::string> names)
    {
        TranscriptFilter filter;
        filter.Names = std::move(names);
        return Transcript(filter);
    }

    // The transcript in short: a table write as "write T.F=value", a tag as
    // "tag N=value", the registration's own values as puts, the other calls
    // as they are. Model-parameter reads and field structures are left out,
    // and so are the user fields 18.7 to 18.15 (UserFieldsInTheirOrder).
    Lines Summary()
    {
        static const std::vector<std::string> puts = {"Timeout", "ReportTypeInt", "INN", "KKTRegistrationNumber",
                                                      "TaxType", "WorkMode", "RegistrationReasonCode"};
        // The latest value put to a property, by name. When a call is reached, this map holds the
        // arguments it ran with.
        std::map<std::string, std::string> last;
        std::string value; // the value property put last
        Lines lines;
        for (const RecordingDriver::Record& r : Recorder().Records()) {
            if (r.What == RecordingDriver::Kind::Put) {
                last[r.Name] = r.Value;
                // The map alone could not tell which of the two value properties belongs to the
                // next write, because an older value of the other one stays in it. The one put
                // last is the one written.
                if (r.Name == "ValueOfFieldString" || r.Name == "ValueOfFieldInteger")
                    value = r.Value;
                if (std::find(puts.begin(), puts.end(), r.Name) != puts.end())
                    lines.push_back("put " + r.Name + "=" + r.Value);
                continue;
            }
            if (r.What != RecordingDriver::Kind::Call || r.Name == "ReadModelParamValue" || r.Name == "GetFieldStruct")
                continue;
            // For writes and tags a code is added on failure alone, which keeps the usual lines
            // short; other calls show their result in full.
            const std::string code = r.Value == "0" ? "" : " -> " + r.Value;
            if (r.Name == "WriteTable") {
                // Converting the field number raises when no field was set before a write, so such
                // a write cannot slip into the summary.
                const int field = std::stoi(last["FieldNumber"]);
                if (last["TableNumber"] != "18" || field < 7 || field > 15)
                    lines.push_back("write " + last["TableNumber"] + "." + last["FieldNumber"] + "=" + value + code);
            } else if (r.Name == "FNSendTag") {
                // TagType selects the property that carries the tag: 7 is text, other types are
                // read from the integer property.
                const std::string& tag = last["TagType"] == "7" ? last["TagValueStr"] : last["TagValueInt"];
                lines.push_back("tag " + last["TagNumber"] + "=" + tag + code);
            } else {
                lines.push_back("call " + r.Name + " -> " + r.Value);
            }
        }
        return lines;
    }

    // The simulated time. It moves in the pause function alone, so its final value is the total
    // time spent waiting.
    std::chrono::milliseconds FClock {0};
    // Counts the pauses; a call repeated until it ends has been made once more than this.
    int Pauses = 0;
};

// The base data for the registration tests: reason 3, with neither FirstTime nor NewFN set here,
// so without further changes it counts as changed data. The values differ from one another, so a
// value written to the wrong field shows. The extended reasons have the top bit set to cover the
// conversion to a signed number.
TRegParams Record()
{
    TRegParams R;
    R.INN = "7707083893";
    R.RNM = "0000000001002345";
    R.User = "ООО \"Ромашка\"";
    R.Cashier = "Петрова А. И.";
    R.Address = "г. Тверь, ул. Советская, 5";
    R.OFDName = "ОФД Пример";
    R.OFDUrl = "www.ofd.example.ru";
    R.OFDINN = "7704358518";
    R.TaxOfficeURL = "www.nalog.gov.ru";
    R.PayPlace = "Касса 1";
    R.SenderEmail = "kassa@romashka.example";
    R.TaxSystem = 1;
    R.WorkMode = 0;
    R.WorkModeEx = 16;
    R.AutomatNumber = "A-17";
    R.OFDServer = "ofd.example.ru";
    R.OFDPort = 7777;
    R.ServerKM = "km.example.ru";
    R.PortKM = 7790;
    R.ReasonCode = 3;
    // Bits 31, 2 and 0. Written through the signed integer property this appears as -2147483643 in
    // the expected lines.
    R.ReasonCodesEx = 0x80000005u;
    return R;
}

} // namespace

// Driver object and error check

TEST_F(WizardDriverTest, CreateDriverSuspendsTheOFDExchangeOnceAndKeepsTheObject)
{
    TKelvo* first = WizardDriver;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->OFDExchangeSuspended());
    // Turned off by hand so that the second CreateDriver would show if it set the flag again; a
    // flag still on would prove nothing.
    first->setOFDExchangeSuspended(false);
    CreateDriver();
    EXPECT_EQ(WizardDriver, first);
    EXPECT_FALSE(WizardDriver->OFDExchangeSuspended());
    EXPECT_EQ(Install().Creations(), 1);
    EXPECT_EQ(Only({"OFDExchangeSuspended"}), (Lines {"put OFDExchangeSuspended=false"}));
}

TEST_F(WizardDriverTest, FailedCreationRaisesAndStoresNothing)
{
    // SetUp has already created a driver, and CreateDriver keeps an existing one, so it must go
    // before a creation can fail.
    FreeGlobalDriver();
    EXPECT_EQ(WizardDriver, nullptr);
    Install().FailCreation("Класс не зарегистрирован");
    EXPECT_THROW(CreateDriver(), Exception);
    EXPECT_EQ(WizardDriver, nullptr);
    EXPECT_THROW(CheckDriverResult(1), EInvalidOperation); // no object to ask
    // Clears the scripted failure. The next attempt must succeed, which shows that the failed one
    // left nothing behind.
    Install().FailCreation(std::nullopt);
    CreateDriver();
    ASSERT_NE(WizardDriver, nullptr);
    EXPECT_TRUE(WizardDriver->OFDExchangeSuspended());
}

TEST_F(WizardDriverTest, CheckDriverResultNamesCodeAndDescription)
{
    EXPECT_NO_THROW(CheckDriverResult(0));
    // Beep stands for a call that fails with 115, so the driver object has met the same code that
    // is then passed to the check.
    Script().Results("Beep", {115});
    WizardDriver->Beep();
    try {
        CheckDriverResult(115);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), DriverError(115));
        EXPECT_EQ(dynamic_cast<const EAbort*>(&e), nullptr); // shown, not silent
    }
}

// Tables

TEST_F(WizardDriverTest, CorrectTableNumberMapsTheLogicalTables)
{
    // Table 18 maps to 0 here, which shows that the answer is passed on as it is, not replaced by
    // 18. Tables 17 and 20 have no model parameter and come back unchanged.
    Model({{72, int32_t{0}}, {73, int32_t{21}}, {75, int32_t{23}}});
    const struct {
        int table, expected;
    } cases[] = {{18, 0}, {19, 21}, {24, 23}, {17, 17}, {20, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(CorrectTableNumber(c.table), c.expected) << c.table;
    // Three reads for five lookups: the unmapped tables do not ask the register.
    EXPECT_EQ(Only({"ModelParamNumber"}),
              (Lines {"put ModelParamNumber=72", "put ModelParamNumber=73", "put ModelParamNumber=75"}));

    // When the parameter cannot be read, the lookup raises instead of falling back to the logical
    // number.
    Script().Results("ReadModelParamValue", {87});
    EXPECT_EQ(RaisedMessage([&] { CorrectTableNumber(18); }), DriverError(87));
}

TEST_F(WizardDriverTest, WriteTableIntAsksTheFieldsType)
{
    // Field 18.12 is text and 18.21 a number, so the same 42 must go through a different value
    // property in each write. Table, row and field have to be set before GetFieldStruct, which
    // reads two of them.
    Fields({{18, 12}});
    WriteTableInt(18, 1, 12, 42);
    WriteTableInt(18, 1, 21, 42);
    EXPECT_EQ(Only({"TableNumber", "RowNumber", "FieldNumber", "GetFieldStruct", "ValueOfFieldString",
                    "ValueOfFieldInteger", "WriteTable"}),
              (Lines {"put TableNumber=18", "put RowNumber=1", "put FieldNumber=12", "call GetFieldStruct -> 0",
                      "put ValueOfFieldString=42", "call WriteTable -> 0", "put TableNumber=18", "put RowNumber=1",
                      "put FieldNumber=21", "call GetFieldStruct -> 0", "put ValueOfFieldInteger=42",
                      "call WriteTable -> 0"}));
}

TEST_F(WizardDriverTest, WriteTableStrAndRow1WriteWithoutAsking)
{
    WriteTableStr(24, 1, 1, "A-17");
    // The value property is a signed 32-bit number, so 0x80000000 is recorded as -2147483648: the
    // bits are kept, the sign is not. GetFieldStruct is in the filter below, so its absence from
    // the lines is part of the check.
    WriteTableIntRow1(13, 22, 0x80000000u);
    EXPECT_EQ(Only({"TableNumber", "RowNumber", "FieldNumber", "GetFieldStruct", "ValueOfFieldString",
                    "ValueOfFieldInteger", "WriteTable"}),
              (Lines {"put TableNumber=24", "put RowNumber=1", "put FieldNumber=1", "put ValueOfFieldString=A-17",
                      "call WriteTable -> 0", "put TableNumber=13", "put RowNumber=1", "put FieldNumber=22",
                      "put ValueOfFieldInteger=-2147483648", "call WriteTable -> 0"}));
}

TEST_F(WizardDriverTest, ReadsAndTheirDefaults)
{
    Script().Set("ValueOfFieldString", "ofd.example.ru").Set("ValueOfFieldInteger", 7777);
    const struct {
        int code;
        QString text;
        int number;
        bool raises;
    } cases[] = {
        {0, "ofd.example.ru", 7777, false},
        {93, "", 0, false},
        {5, "", 0, true},
    };
    for (const auto& c : cases) {
        // Four answers are queued because a round makes four reads, two with a default and two
        // without.
        Script().Results("ReadTable", {c.code, c.code, c.code, c.code});
        if (c.raises) {
            EXPECT_THROW(ReadTableStrDef(19, 1, 1), Exception);
            EXPECT_THROW(ReadTableIntDef(19, 1, 2), Exception);
        } else {
            EXPECT_EQ(ReadTableStrDef(19, 1, 1), c.text) << c.code;
            EXPECT_EQ(ReadTableIntDef(19, 1, 2), c.number) << c.code;
        }
        // The plain reads raise for every failure, 93 included.
        if (c.code == 0) {
            EXPECT_EQ(ReadTableStr(19, 1, 1), c.text);
            EXPECT_EQ(ReadTableInt(19, 1, 2), c.number);
        } else {
            EXPECT_THROW(ReadTableStr(19, 1, 1), Exception) << c.code;
            EXPECT_THROW(ReadTableInt(19, 1, 2), Exception) << c.code;
        }
    }
}

// Capabilities

TEST_F(WizardDriverTest, CashCoreAndModel19)
{
    Model({}, true);
    Script().Set("UModel", 19);
    EXPECT_TRUE(CapCashCore());
    EXPECT_TRUE(IsCashCore());
    EXPECT_TRUE(IsModel19());
    // Together the three questions read parameter 28 twice and the device metrics twice. The
    // answers are not remembered between calls.
    EXPECT_EQ(Only({"GetDeviceMetrics", "ModelParamNumber", "ReadModelParamValue"}),
              (Lines {"put ModelParamNumber=28", "call ReadModelParamValue -> 0", "call GetDeviceMetrics -> 0",
                      "put ModelParamNumber=28", "call ReadModelParamValue -> 0", "call GetDeviceMetrics -> 0"}));

    // Only the Boolean true counts, and a failed read is no cash core even
    // when an earlier read left true behind.
    Model({{28, int32_t{1}}});
    EXPECT_FALSE(CapCashCore());
    // Stale data is arranged on purpose: the value property already holds true while the read
    // fails, so the function must look at the result code first.
    Script().OnCall("ReadModelParamValue", [](ScriptedDriver&) { return 87; }).Set("ModelParamValue", true);
    EXPECT_FALSE(CapCashCore());

    // Unlike the cash core question, a failed metrics call is raised and not taken for "no".
    Script().Results("GetDeviceMetrics", {1});
    EXPECT_THROW(IsModel19(), Exception);
}

TEST_F(WizardDriverTest, ReadFFDAndWriteFFD)
{
    Script().OnCall("ReadTable", [](ScriptedDriver& d) {
        // The handler encodes the cell that was read into its value: table 17, field 17 gives
        // 1717, and table 10, field 4 gives 1004. One number thus shows which cell ReadFFD chose.
        d.Set("ValueOfFieldInteger", d.Int("TableNumber") * 100 + d.Int("FieldNumber"));
        return 0;
    });
    EXPECT_EQ(ReadFFD(), 1717);
    Model({}, true);
    EXPECT_EQ(ReadFFD(), 1004);

    // A cash core gets one write to 10.29, with FFD 1 stored as 0 and 4 kept as 4. An ordinary
    // register gets 17.17, and for FFD 2 also 17.3=2. Reading and writing use different cells on a
    // cash core, 10.4 and 10.29.
    const struct {
        bool cashCore;
        int ffd;
        Lines writes;
    } cases[] = {
        {true, 1, {"write 10.29=0"}},
        {true, 4, {"write 10.29=4"}},
        {false, 0, {"write 17.17=0"}},
        {false, 2, {"write 17.17=2", "write 17.3=2"}},
    };
    for (const auto& c : cases) {
        Model({}, c.cashCore);
        // Model reads and earlier rows must not show up in this row's writes.
        Recorder().Clear();
        WriteFFD(c.ffd);
        EXPECT_EQ(Summary(), c.writes) << c.cashCore << " " << c.ffd;
    }
}

// Tags and busy answers

TEST_F(WizardDriverTest, TagHelpers)
{
    SendTagStr(1203, "500100732259");
    SendTagByte(1057, 4);
    // The tag number, type and value must be in place before FNSendTag. A text goes out as type 7
    // and a byte as type 0, through different value properties.
    EXPECT_EQ(Transcript(), (Lines {"put TagNumber=1203", "put TagType=7", "put TagValueStr=500100732259",
                                    "call FNSendTag -> 0", "put TagNumber=1057", "put TagType=0",
                                    "put TagValueInt=4", "call FNSendTag -> 0"}));
}

TEST_F(WizardDriverTest, BusyAnswersAreRepeatedAfterAPause)
{
    // 80 and 75 both mean "try again" and may alternate. The fourth answer, 0, ends the loop.
    Script().Results("FNBeginRegistrationReport", {80, 75, 80, 0});
    BeginRegistrationReport();
    EXPECT_EQ(Transcript(),
              (Lines {"call FNBeginRegistrationReport -> 80", "call FNBeginRegistrationReport -> 75",
                      "call FNBeginRegistrationReport -> 80", "call FNBeginRegistrationReport -> 0"}));
    EXPECT_EQ(Pauses, 3);
    // Three pauses of 50 ms. No pause follows the successful answer.
    EXPECT_EQ(FClock, std::chrono::milliseconds(150));
}

TEST_F(WizardDriverTest, EachReportCallRetriesAndChecks)
{
    const struct {
        const char* method;
        void (*call)();
    } cases[] = {
        {"FNBeginRegistrationReport", BeginRegistrationReport},
        {"FNBuildRegistrationReport", BuildRegistrationReport},
        {"FNBuildReregistrationReport", BuildReregistrationReport},
        {"FNSendTag", SendTag},
    };
    for (const auto& c : cases) {
        Recorder().Clear();
        // The 75 is retried and the 2 is not: two calls show that an ordinary error ends the loop
        // at once and reaches the caller.
        Script().Results(c.method, {75, 2});
        EXPECT_EQ(RaisedMessage([&] { c.call(); }), DriverError(2)) << c.method;
        const std::string name = c.method;
        EXPECT_EQ(Transcript(), (Lines {"call " + name + " -> 75", "call " + name + " -> 2"}));
    }
}

TEST_F(WizardDriverTest, ARegisterBusyForEverEndsInAnErrorAtTheBound)
{
    // A fixed handler is used here instead of a queue, since the number of attempts depends on the
    // time bound.
    Script().OnCall("FNBeginRegistrationReport", [](ScriptedDriver&) { return 80; });
    EXPECT_EQ(RaisedMessage([&] { WriteRegistration(Record()); }), DriverError(80));
    // The retries may pass the bound by less than 100 ms, so the wait neither stops early nor runs
    // on. One more call than pauses means the last pause was followed by another attempt.
    EXPECT_GE(FClock, BusyRetryBound);
    EXPECT_LT(FClock, BusyRetryBound + std::chrono::milliseconds(100));
    EXPECT_EQ(Script().Calls("FNBeginRegistrationReport"), Pauses + 1);
    const Lines tail = Only({"FNBeginRegistrationReport", "FNCancelDocument"});
    // The next line steps back two places from the end, which needs at least two lines.
    ASSERT_GE(tail.size(), 2u);
    // The report is cancelled even though the call to begin it was the one that failed.
    EXPECT_EQ(Lines(tail.end() - 2, tail.end()),
              (Lines {"call FNBeginRegistrationReport -> 80", "call FNCancelDocument -> 0"}));
}

// Registration

TEST_F(WizardDriverTest, UserFieldsInTheirOrder)
{
    WriteRegistration(Record());
    Lines fields;
    // A table number stays in force until the next one is put, so this flag tells whether a field
    // number belongs to table 18.
    bool table18 = false;
    for (const RecordingDriver::Record& r : Recorder().Records()) {
        if (r.Name == "TableNumber")
            table18 = r.Value == "18";
        // Values are indented by two spaces to tell them from field numbers. Field 21 ends the
        // list without a value, because it is written through the integer property.
        if (table18 && r.What == RecordingDriver::Kind::Put && (r.Name == "FieldNumber" || r.Name == "ValueOfFieldString"))
            fields.push_back(r.Name == "FieldNumber" ? r.Value : "  " + r.Value);
    }
    EXPECT_EQ(fields, (Lines {"7",  "  ООО \"Ромашка\"",         "8",  "  Петрова А. И.",
                              "9",  "  г. Тверь, ул. Советская, 5", "10", "  ОФД Пример",
                              "11", "  www.ofd.example.ru",      "12", "  7704358518",
                              "13", "  www.nalog.gov.ru",        "14", "  Касса 1",
                              "15", "  kassa@romashka.example",  "21"}));
}

TEST_F(WizardDriverTest, WriteRegistrationScenarios)
{
    // The fill function changes a fresh copy of the base data, so a case states just what sets it
    // apart from a change of data. The summary must match as a whole, in order, which also proves
    // that nothing else was written.
    struct Case {
        const char* name;
        bool cashCore;
        void (*fill)(TRegParams&);
        Lines summary;
    };
    const Case cases[] = {
        {"first registration, FFD 1.2, OFD, automatic mode", false,
         [](TRegParams& R) {
             // A first registration uses report type 0 and reason 0. Automatic mode turns WorkMode
             // 0 into 4 and causes the automat number to be written, to table 24 here. FFD 4
             // brings in the two fields for the KM server, 19.5 and 19.6.
             R.FirstTime = true;
             R.OFDEnabled = true;
             R.FFD = 4;
             R.ReasonCode = 0;
             SetWorkModeAutomatic(R.WorkMode);
         },
         {"put Timeout=10000", "call GetDeviceMetrics -> 0", "write 17.17=4", "write 17.3=2", "write 18.21=16",
          "write 24.1=A-17", "write 19.1=ofd.example.ru", "write 19.2=7777", "write 19.5=km.example.ru",
          "write 19.6=7790", "put ReportTypeInt=0", "call FNBeginRegistrationReport -> 0",
          "put INN=7707083893", "put KKTRegistrationNumber=0000000001002345", "put TaxType=1", "put WorkMode=4",
          "put RegistrationReasonCode=0", "call WaitForPrinting -> 0", "call FNBuildRegistrationReport -> 0"}},
        {"new FN, FFD 1.05, cash core, agent, cashier INN, automatic mode", true,
         [](TRegParams& R) {
             // The base data says reason 3, but with a new FN the reason sent is 1. On a cash core
             // the agent travels as tag 1057 and the cashier INN as tag 1203, and tags can be sent
             // only inside the report, so they come after FNBeginRegistrationReport.
             R.NewFN = true;
             R.FFD = 2;
             R.Agent = 4;
             R.CashierINN = "500100732259";
             SetWorkModeAutomatic(R.WorkMode);
         },
         {"put Timeout=10000", "call GetDeviceMetrics -> 0", "write 10.32=1", "write 10.29=2", "write 13.21=16",
          "write 16.1=A-17", "put ReportTypeInt=1", "call FNBeginRegistrationReport -> 0",
          "tag 1203=500100732259", "tag 1057=4", "put INN=7707083893",
          "put KKTRegistrationNumber=0000000001002345", "put TaxType=1", "put WorkMode=4",
          "put RegistrationReasonCode=1", "call WaitForPrinting -> 0", "call FNBuildReregistrationReport -> 0"}},
        {"new FN, FFD 1.05, ordinary register: the agent goes to table 18", false,
         [](TRegParams& R) {
             // The same new FN and agent on an ordinary register: the agent is a table field,
             // 18.16, written before the report begins. The report is also built by
             // FNBuildRegistrationReport here, where the cash core uses
             // FNBuildReregistrationReport.
             R.NewFN = true;
             R.FFD = 2;
             R.Agent = 4;
         },
         {"put Timeout=10000", "call GetDeviceMetrics -> 0", "write 17.17=2", "write 17.3=2", "write 18.16=4",
          "write 18.21=16", "put ReportTypeInt=1", "call FNBeginRegistrationReport -> 0", "put INN=7707083893",
          "put KKTRegistrationNumber=0000000001002345", "put TaxType=1", "put WorkMode=0",
          "put RegistrationReasonCode=1", "call WaitForPrinting -> 0", "call FNBuildRegistrationReport -> 0"}},
        {"changed data, FFD 1.1, OFD, extended reasons", false,
         [](TRegParams& R) {
             // From FFD 3 on, a change of data also carries the extended reasons. They are written
             // to 18.22 after the report has begun, unlike the other table fields. The OFD server
             // goes out because OFD is enabled.
             R.OFDEnabled = true;
             R.FFD = 3;
         },
         {"put Timeout=10000", "call GetDeviceMetrics -> 0", "write 17.17=3", "write 17.3=2", "write 18.21=16",
          "write 19.1=ofd.example.ru", "write 19.2=7777", "put ReportTypeInt=2",
          "call FNBeginRegistrationReport -> 0", "write 18.22=-2147483643", "put INN=7707083893",
          "put KKTRegistrationNumber=0000000001002345", "put TaxType=1", "put WorkMode=0",
          "put RegistrationReasonCode=3", "call WaitForPrinting -> 0", "call FNBuildReregistrationReport -> 0"}},
        {"changed data, cash core, agent 0, no cashier INN", true,
         [](TRegParams& R) {
             // Agent 0 produces no tag, and without a cashier INN nothing is sent for it either.
             // FFD 2 has no extended reasons, so 13.22 stays unwritten although the base data
             // holds some.
             R.FFD = 2;
             R.Agent = 0;
         },
         {"put Timeout=10000", "call GetDeviceMetrics -> 0", "write 10.32=1", "write 10.29=2", "write 13.21=16",
          "put ReportTypeInt=2", "call FNBeginRegistrationReport -> 0", "put INN=7707083893",
          "put KKTRegistrationNumber=0000000001002345", "put TaxType=1", "put WorkMode=0",
          "put RegistrationReasonCode=3", "call WaitForPrinting -> 0", "call FNBuildReregistrationReport -> 0"}},
        {"changed data, cash core, FFD 1.2: the extended reasons go to table 13", true,
         [](TRegParams& R) { R.FFD = 4; },
         {"put Timeout=10000", "call GetDeviceMetrics -> 0", "write 10.32=1", "write 10.29=4", "write 13.21=16",
          "write 19.5=km.example.ru", "write 19.6=7790", "put ReportTypeInt=2",
          "call FNBeginRegistrationReport -> 0", "write 13.22=-2147483643", "put INN=7707083893",
          "put KKTRegistrationNumber=0000000001002345", "put TaxType=1", "put WorkMode=0",
          "put RegistrationReasonCode=3", "call WaitForPrinting -> 0", "call FNBuildReregistrationReport -> 0"}},
    };
    for (const Case& c : cases) {
        // The answer about the cash core changes from case to case, so it is scripted anew before
        // the record is cleared.
        Model({}, c.cashCore);
        Recorder().Clear();
        TRegParams R = Record();
        c.fill(R);
        WriteRegistration(R);
        EXPECT_EQ(Summary(), c.summary) << c.name;
    }
}

TEST_F(WizardDriverTest, AFailedTableWriteRaisesWithoutCancelling)
{
    // The third table write fails. That is before the report begins, so there is no document to
    // cancel and the filter must find neither call.
    Script().Results("WriteTable", {0, 0, 93});
    EXPECT_EQ(RaisedMessage([&] { WriteRegistration(Record()); }), DriverError(93));
    EXPECT_EQ(Only({"FNBeginRegistrationReport", "FNCancelDocument"}), Lines {});
}

TEST_F(WizardDriverTest, AFailureAfterTheReportBeganCancelsAndRaisesTheSameError)
{
    const struct {
        const char* method;
        int code;
    } cases[] = {
        {"FNSendTag", 2},
        {"FNBuildReregistrationReport", 0x19},
    };
    // A tag fails while the report is being filled, and the build fails at its end; both must lead
    // to the same clean-up.
    for (const auto& c : cases) {
        Recorder().Clear();
        Script().Results(c.method, {c.code});
        TRegParams R = Record();
        // The cashier INN is what causes a tag to be sent; without it the FNSendTag case would
        // have nothing to fail.
        R.CashierINN = "500100732259";
        EXPECT_EQ(RaisedMessage([&] { WriteRegistration(R); }), DriverError(c.code)) << c.method;
        const std::string failed = std::string("call ") + c.method + " -> " + std::to_string(c.code);
        const Lines calls = Only({"FNBeginRegistrationReport", c.method, "FNCancelDocument"});
        EXPECT_EQ(calls.front(), "call FNBeginRegistrationReport -> 0") << c.method;
        // The failing call must be followed directly by the cancel: no further tag or build in
        // between.
        EXPECT_EQ(Lines(calls.end() - 2, calls.end()), (Lines {failed, "call FNCancelDocument -> 0"})) << c.method;
    }
}

TEST_F(WizardDriverTest, AFailingCancelDoesNotHideTheError)
{
    // The cancel itself raises here. The caller must still see error 2, the reason for the
    // failure, and not the closed port.
    Script().Results("FNBuildReregistrationReport", {2}).FailCall("FNCancelDocument", "Порт закрыт");
    EXPECT_EQ(RaisedMessage([&] { WriteRegistration(Record()); }), DriverError(2));
}

// On the simulated driver

namespace {

// Runs the same functions on the simulated register, where values written can be read back. The
// driver is freed after a test so that the next CreateDriver makes a new one in its starting
// state.
class WizardDriverOnSimulator : public ::testing::Test {
protected:
    void TearDown() override { FreeGlobalDriver(); }
};

} // namespace

TEST_F(WizardDriverOnSimulator, AReregistrationIsReadBack)
{
    CreateDriver();
    TRegParams R = Record();
    R.OFDEnabled = true;
    R.FFD = 4;
    R.TaxSystem = 2;
    R.WorkMode = 1;
    R.ReasonCode = 4;
    R.ReasonCodesEx = 0x80000000u;
    R.CashierINN = "500100732259";
    WriteRegistration(R);

    // Asks for the data of the last registration, which the property checks below then read. If it
    // fails they would compare old values, hence the ASSERT.
    ASSERT_EQ(WizardDriver->FNGetFiscalizationResult(), 0);
    EXPECT_EQ(WizardDriver->INN(), R.INN);
    EXPECT_EQ(WizardDriver->KKTRegistrationNumber(), R.RNM);
    EXPECT_EQ(WizardDriver->TaxType(), 2);
    EXPECT_EQ(WizardDriver->WorkMode(), 1);
    EXPECT_EQ(WizardDriver->RegistrationReasonCode(), 4);
    EXPECT_EQ(WizardDriver->DocumentNumber(), 13); // the FN's next document
    EXPECT_FALSE(WizardDriver->FiscalSignAsString().isEmpty());
    EXPECT_EQ(WizardDriver->Timeout(), 10000);

    EXPECT_EQ(ReadTableStr(18, 1, 7), R.User);
    EXPECT_EQ(ReadTableStr(18, 1, 13), R.TaxOfficeURL);
    // FFD 4 was stored in two cells: the version itself in 17.17 and the 2 in 17.3.
    EXPECT_EQ(ReadTableInt(17, 1, 17), 4);
    EXPECT_EQ(ReadTableInt(17, 1, 3), 2);
    EXPECT_EQ(ReadTableStr(19, 1, 5), R.ServerKM);
    // The value was put as a signed number, but the register returns it unsigned: bit 31 alone
    // reads as 2147483648.
    EXPECT_EQ(ReadTableStr(18, 1, 22), "2147483648");
    EXPECT_EQ(ReadTableStrDef(18, 1, 30), ""); // the register has no such field
}

TEST_F(WizardDriverOnSimulator, AFirstRegistrationNeedsAnFNNotYetFiscal)
{
    CreateDriver();
    TRegParams R = Record();
    R.FirstTime = true;
    R.FFD = 2;
    R.Agent = 4;
    // In its default state the simulated FN has been registered already, so a first registration
    // is refused with error 2.
    EXPECT_EQ(RaisedMessage([&] { WriteRegistration(R); }), DriverError(2));
    FreeGlobalDriver();

    // Set before the driver is created, and after the old one is freed, so that the new simulated
    // register starts with an FN that is ready for its first registration.
    ScopedEnv env("KELVO_SIMFNSTATE", "ready");
    CreateDriver();
    WriteRegistration(R);
    ASSERT_EQ(WizardDriver->FNGetFiscalizationResult(), 0);
    EXPECT_EQ(WizardDriver->DocumentNumber(), 1);
    // The base data still holds reason 3; a first registration sends 0 instead.
    EXPECT_EQ(WizardDriver->RegistrationReasonCode(), 0);
    EXPECT_EQ(ReadTableInt(18, 1, 16), 4);
}
