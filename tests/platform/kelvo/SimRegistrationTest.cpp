// The simulated FN's registration and the table fields a registration
// writes.

#include "platform/com/ComError.h"
#include "platform/kelvo/SimDriver.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

namespace {

using namespace kelvo;

// Sim stays empty until Start is called, so Start has to come before any other helper. Calling it
// again replaces the register with a new one, which the table-driven test uses to begin each row
// from a clean state.
class SimRegistrationTest : public ::testing::Test {
protected:
    // A register whose FN starts "fiscal" or "ready".
    void Start(const char* fnState)
    {
        // The variable is read while the driver is being constructed, so it needs to be set just
        // until Start returns; ScopedEnv then puts the environment back.
        ScopedEnv env("KELVO_SIMFNSTATE", fnState);
        Sim = std::make_unique<SimDriver>(SimScript());
    }
    int Call(com::DispId id)
    {
        com::OleVariant result;
        EXPECT_FALSE(Sim->Invoke(id, {}, result).Failed());
        return result.AsInt();
    }
    void Put(com::DispId id, com::OleVariant value) { ASSERT_FALSE(Sim->PutProperty(id, value).Failed()); }
    PropertyBag& P() { return Sim->Props(); }
    // Selects a cell by leaving its address in the properties that GetFieldStruct, WriteTable and
    // ReadTable use. The row is always 1.
    void Cell(int table, int field)
    {
        Put(prop::TableNumber, int32_t{table});
        Put(prop::RowNumber, int32_t{1});
        Put(prop::FieldNumber, int32_t{field});
    }
    // The values a registration hands the FN.
    void Values(const char* inn, int taxType, int workMode, int reason)
    {
        // The values wait in the properties until a build call takes them. The registration number
        // is the same for all tests; the rest varies.
        Put(prop::INN, inn);
        Put(prop::KKTRegistrationNumber, "0000000002004567");
        Put(prop::TaxType, int32_t{taxType});
        Put(prop::WorkMode, int32_t{workMode});
        Put(prop::RegistrationReasonCode, int32_t{reason});
    }

    std::unique_ptr<SimDriver> Sim;
};

TEST_F(SimRegistrationTest, TheFieldsARegistrationWritesReadBack)
{
    Start("fiscal");
    // Numbers go in as signed 32-bit values but read back as unsigned text. For example
    // -2147483643 + 4294967296 = 2147483653, which is bit 31 plus 5, and -2147483648 becomes
    // 2147483648, bit 31 alone.
    const struct {
        int table, field;
        bool isString;
        com::OleVariant value;
        std::string text;
    } cases[] = {
        {10, 29, false, int32_t{2}, "2"},
        {10, 32, false, int32_t{1}, "1"},
        {13, 21, false, int32_t{16}, "16"},
        {13, 22, false, int32_t{-2147483643}, "2147483653"}, // bit 31 as the register holds it
        {17, 3, false, int32_t{2}, "2"},
        {17, 17, false, int32_t{4}, "4"},
        {18, 7, true, "ООО \"Ромашка\"", "ООО \"Ромашка\""},
        {18, 11, true, "www.ofd.example.ru", "www.ofd.example.ru"},
        {18, 13, true, "www.nalog.gov.ru", "www.nalog.gov.ru"},
        {18, 15, true, "kassa@romashka.example", "kassa@romashka.example"},
        {18, 16, false, int32_t{4}, "4"},
        {18, 21, false, int32_t{16}, "16"},
        {18, 22, false, int32_t{-2147483648}, "2147483648"},
        {19, 5, true, "km.example.ru", "km.example.ru"},
        {19, 6, false, int32_t{7790}, "7790"},
        {24, 1, true, "A-17", "A-17"},
    };
    for (const auto& c : cases) {
        Cell(c.table, c.field);
        // GetFieldStruct reports in FieldType whether the cell holds a string, and that decides
        // which of the two value properties WriteTable is to be given.
        ASSERT_EQ(Call(method::GetFieldStruct), 0) << c.table << "." << c.field;
        EXPECT_EQ(P().Bool(prop::FieldType), c.isString) << c.table << "." << c.field;
        Put(c.isString ? prop::ValueOfFieldString : prop::ValueOfFieldInteger, c.value);
        ASSERT_EQ(Call(method::WriteTable), 0) << c.table << "." << c.field;
        // The cell is selected again so that the read does not depend on what the write left in
        // the address properties. ReadTable fills the string property for numeric fields too, so
        // one comparison serves both kinds.
        Cell(c.table, c.field);
        ASSERT_EQ(Call(method::ReadTable), 0);
        EXPECT_EQ(P().Str(prop::ValueOfFieldString), c.text) << c.table << "." << c.field;
    }
}

TEST_F(SimRegistrationTest, WhichFNTakesWhichRegistration)
{
    // begun is the expected answer of FNBeginRegistrationReport and built that of the build
    // method. When begun is not 0 no document is open, so the build method is not called and built
    // has no meaning.
    const struct {
        const char* fnState;
        int type; // ReportTypeInt: 0 first, 1 new FN, 2 changed data
        com::DispId build;
        int begun, built;
    } cases[] = {
        {"fiscal", 2, method::FNBuildReregistrationReport, 0, 0},
        {"fiscal", 0, method::FNBuildRegistrationReport, 2, 0},
        {"fiscal", 1, method::FNBuildRegistrationReport, 2, 0},
        {"ready", 0, method::FNBuildRegistrationReport, 0, 0},
        {"ready", 1, method::FNBuildRegistrationReport, 0, 0},
        {"ready", 1, method::FNBuildReregistrationReport, 0, 0}, // a cash core's new FN
        {"ready", 2, method::FNBuildReregistrationReport, 2, 0},
        {"ready", 0, method::FNBuildReregistrationReport, 0, 2}, // the wrong report
        {"Ready", 3, method::FNBuildRegistrationReport, 87, 0},
    };
    for (const auto& c : cases) {
        // A new register for each row, since a document left open by one row would make the next
        // begin fail. The last row spells the state "Ready" and still gets a register, so letter
        // case does not matter there.
        Start(c.fnState);
        Values("7707083893", 1, 0, 3);
        Put(prop::ReportTypeInt, int32_t{c.type});
        EXPECT_EQ(Call(method::FNBeginRegistrationReport), c.begun) << c.fnState << " " << c.type;
        if (c.begun == 0) {
            EXPECT_EQ(Call(c.build), c.built) << c.fnState << " " << c.type;
        }
    }
}

TEST_F(SimRegistrationTest, TheDocumentTakesTagsUntilBuiltOrCancelled)
{
    // Traces the document through its states: tags and builds answer 2 while none is open, begin
    // opens it, a second begin answers 2, and cancelling brings back the first state.
    Start("fiscal");
    EXPECT_EQ(Call(method::FNSendTag), 2); // no document open
    EXPECT_EQ(Call(method::FNBuildReregistrationReport), 2);
    Put(prop::ReportTypeInt, int32_t{2});
    ASSERT_EQ(Call(method::FNBeginRegistrationReport), 0);
    EXPECT_EQ(Call(method::FNBeginRegistrationReport), 2); // one at a time
    EXPECT_EQ(Call(method::FNSendTag), 0);
    EXPECT_EQ(Call(method::FNCancelDocument), 0);
    EXPECT_EQ(Call(method::FNSendTag), 2);
    EXPECT_EQ(Call(method::FNBuildReregistrationReport), 2);

    // The open session is the sole obstacle here, because the earlier document was cancelled and
    // would otherwise not stand in the way.
    ASSERT_EQ(Call(method::OpenSession), 0);
    EXPECT_EQ(Call(method::FNBeginRegistrationReport), 0x3C); // not in an open session
}

TEST_F(SimRegistrationTest, FiscalizationResultReportsTheLastRegistration)
{
    Start("ready");
    EXPECT_EQ(P().Int(prop::FNLifeState), 1);
    EXPECT_EQ(Call(method::FNGetFiscalizationResult), 2);

    // The first registration is given reason 3 but must report 0, because a reason belongs to a
    // re-registration; the later steps return the reason they were given. The last column is the
    // document number, which grows by one with each registration.
    const struct {
        int type;
        com::DispId build;
        const char* inn;
        int taxType, workMode, reason;
        int expectedReason, document;
    } steps[] = {
        {0, method::FNBuildRegistrationReport, "7707083893", 1, 4, 3, 0, 1},
        {2, method::FNBuildReregistrationReport, "7707083893", 2, 0, 4, 4, 2},
        {2, method::FNBuildReregistrationReport, "500100732259", 32, 1, 3, 3, 3},
    };
    uint32_t previousSign = 0;
    for (const auto& s : steps) {
        Put(prop::ReportTypeInt, int32_t{s.type});
        ASSERT_EQ(Call(method::FNBeginRegistrationReport), 0) << s.document;
        // Put after the begin call and before the build, which shows that the build is what picks
        // the values up.
        Values(s.inn, s.taxType, s.workMode, s.reason);
        ASSERT_EQ(Call(s.build), 0) << s.document;
        EXPECT_EQ(P().Int(prop::FNLifeState), 3);
        // Blanks the properties the build was fed from, so the values checked next must have been
        // returned by FNGetFiscalizationResult and are not leftovers.
        Values("", 0, 0, 0);
        ASSERT_EQ(Call(method::FNGetFiscalizationResult), 0);
        EXPECT_EQ(P().Str(prop::INN), s.inn);
        EXPECT_EQ(P().Str(prop::KKTRegistrationNumber), "0000000002004567");
        EXPECT_EQ(P().Int(prop::TaxType), s.taxType);
        EXPECT_EQ(P().Int(prop::WorkMode), s.workMode);
        EXPECT_EQ(P().Int(prop::RegistrationReasonCode), s.expectedReason);
        EXPECT_EQ(P().Int(prop::DocumentNumber), s.document);
        // The property holds the sign as a signed 32-bit number, while the string shows it
        // unsigned. The cast restores the unsigned value, so a stored -1 would compare as
        // 4294967295.
        const auto sign = static_cast<uint32_t>(P().Int(prop::FiscalSign));
        EXPECT_EQ(P().Str(prop::FiscalSignAsString), std::to_string(sign));
        EXPECT_NE(sign, previousSign);
        previousSign = sign;
        ASSERT_EQ(Call(method::FNGetStatus), 0);
        EXPECT_EQ(P().Int(prop::DocumentNumber), s.document);
        // The register's table holds the registration's INN and RNM.
        Cell(18, 2);
        ASSERT_EQ(Call(method::ReadTable), 0);
        EXPECT_EQ(P().Str(prop::ValueOfFieldString), s.inn);
        Cell(18, 3);
        ASSERT_EQ(Call(method::ReadTable), 0);
        EXPECT_EQ(P().Str(prop::ValueOfFieldString), "0000000002004567");
    }
    // The date is expected to be the local day without a time of day. The C library counts years
    // from 1900 and months from 0, hence the two corrections.
    const std::time_t t = std::time(nullptr);
    std::tm local {};
    localtime_r(&t, &local);
    EXPECT_EQ(P().Value(prop::Date), com::OleVariant(CalendarDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)));
}

TEST_F(SimRegistrationTest, TheDeliveredRegistrationAndABadFNState)
{
    Start("fiscal");
    // Registered as document 1, re-registered as document 7 since.
    Put(prop::RegistrationNumber, int32_t{1});
    ASSERT_EQ(Call(method::FNGetFiscalizationResultByNumber), 0);
    EXPECT_EQ(P().Int(prop::DocumentNumber), 1);
    EXPECT_EQ(P().Str(prop::FiscalSignAsString), "1874631952");
    EXPECT_EQ(P().Str(prop::INN), "7712345671");
    ASSERT_EQ(Call(method::FNGetFiscalizationResult), 0);
    EXPECT_EQ(P().Int(prop::DocumentNumber), 7);
    EXPECT_EQ(P().Int(prop::RegistrationReasonCode), 4);
    EXPECT_EQ(P().Str(prop::INN), "7712345671");

    ScopedEnv env("KELVO_SIMFNSTATE", "closed");
    // The exception's message is compared as well as its type, so it is caught by hand. FAIL
    // covers the case where the constructor accepts the bad state and returns.
    try {
        SimDriver sim {SimScript()};
        FAIL() << "created";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), "Неверное значение SimFNState: \"closed\" (fiscal или ready)");
    }
}

} // namespace
