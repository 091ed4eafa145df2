/*
 * Runs the simulated register through its method and property calls and then looks up by number
 * what its FN has stored. A search takes DocumentNumber from the property bag and writes the type,
 * session and sum back into the same bag, so an answer stands only until the next call that uses
 * its property. The fixture starts with twelve stored documents, and new ones are numbered from
 * 13. The last test works on an FN that is ready but not registered, and therefore builds its own
 * driver after setting the environment variable.
 */
#include "platform/kelvo/KelvoTypeLib.h"
#include "platform/kelvo/SimDriver.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace m = kelvo::method;
namespace p = kelvo::prop;

class SimFN : public ::testing::Test {
protected:
    int Call(com::DispId id)
    {
        com::OleVariant result;
        EXPECT_FALSE(FSim.Invoke(id, {}, result).Failed());
        return result.AsInt();
    }
    void Put(com::DispId id, com::OleVariant value) { ASSERT_FALSE(FSim.PutProperty(id, value).Failed()); }
    int Int(com::DispId id) const { return FSim.Props().Int(id); }
    const std::string& Str(com::DispId id) const { return FSim.Props().Str(id); }
    // Returns the search's code: 0 when found, 8 when no document has the number. The answers are
    // worth reading only after a 0.
    int Find(int number)
    {
        Put(p::DocumentNumber, number);
        return Call(m::FNFindDocument);
    }

    kelvo::SimDriver FSim{kelvo::SimScript()};
};

TEST_F(SimFN, TheSeededHistoryHoldsEveryType)
{
    // Indexed by document number less one: document 4 is of type 31, document 9 of type 41.
    const int types[] = {1, 2, 3, 31, 4, 5, 11, 2, 41, 3, 5, 21};
    for (int number = 1; number <= 12; ++number) {
        ASSERT_EQ(Find(number), 0) << number;
        EXPECT_EQ(Int(p::DocumentType), types[number - 1]) << number;
        EXPECT_EQ(Int(p::DocumentNumber), number);
    }
    EXPECT_EQ(Find(13), 8);
    EXPECT_EQ(Find(0), 8);
    ASSERT_EQ(Call(m::FNGetStatus), 0);
    // The failed search put 0 into this property; the status replaces it with the last stored
    // number.
    EXPECT_EQ(Int(p::DocumentNumber), 12);
    EXPECT_EQ(Int(p::FNLifeState), 3);
    EXPECT_EQ(Str(p::SerialNumber), "7380440800012345");
}

TEST_F(SimFN, ASearchDoesNotMoveTheSessionCount)
{
    EXPECT_EQ(Find(2), 0);
    // The search writes the session of the document found into the property that otherwise shows
    // the register's own count. Until GetECRStatus is called, it reads 40 and not 41.
    EXPECT_EQ(Int(p::SessionNumber), 40);
    EXPECT_EQ(Call(m::GetECRStatus), 0);
    EXPECT_EQ(Int(p::SessionNumber), 41);
    // Puts 40 into SessionNumber again just before the opening. The answer of 42 shows that the
    // register counts on from its own 41, not from the property.
    EXPECT_EQ(Find(2), 0);
    EXPECT_EQ(Call(m::OpenSession), 0);
    EXPECT_EQ(Int(p::SessionNumber), 42);
    EXPECT_EQ(Find(13), 0);
    EXPECT_EQ(Int(p::DocumentType), 2);
    EXPECT_EQ(Int(p::SessionNumber), 42);
    // A second opening of an open session is refused and stores nothing.
    EXPECT_EQ(Call(m::OpenSession), 0x3C);
    EXPECT_EQ(Find(14), 8);
}

TEST_F(SimFN, RegistrationsFollowTheLifePhase)
{
    Put(p::INN, std::string("771234567890"));
    Put(p::KKTRegistrationNumber, std::string("0000000002004567"));
    Put(p::RegistrationReasonCode, 3);
    Put(p::ReportTypeInt, 2);
    ASSERT_EQ(Call(m::FNBeginRegistrationReport), 0);
    ASSERT_EQ(Call(m::FNBuildReregistrationReport), 0);
    EXPECT_EQ(Int(p::DocumentNumber), 13);
    ASSERT_EQ(Call(m::FNGetFiscalizationResult), 0);
    EXPECT_EQ(Str(p::INN), "771234567890");
    EXPECT_EQ(Int(p::RegistrationReasonCode), 3);
    Put(p::RegistrationNumber, 1);
    ASSERT_EQ(Call(m::FNGetFiscalizationResultByNumber), 0);
    // Registrations have a numbering of their own: the first is also document 1, though the latest
    // one is document 13.
    EXPECT_EQ(Int(p::DocumentNumber), 1);
    Put(p::RegistrationNumber, 4);
    EXPECT_EQ(Call(m::FNGetFiscalizationResultByNumber), 8);

    ASSERT_EQ(Call(m::FNCloseFiscalMode), 0);
    // Once the fiscal mode is closed, the registration calls and a second closing answer 2, but
    // stored documents can still be found.
    EXPECT_EQ(Call(m::FNBeginRegistrationReport), 2);
    EXPECT_EQ(Call(m::FNBuildRegistrationReport), 2);
    EXPECT_EQ(Call(m::FNBuildReregistrationReport), 2);
    EXPECT_EQ(Call(m::FNCloseFiscalMode), 2);
    ASSERT_EQ(Find(14), 0);
    EXPECT_EQ(Int(p::DocumentType), 6);
}

TEST_F(SimFN, KeyUpdateAnswersItsOwnCommandOnly)
{
    Put(p::BinaryConversion, 1);
    // With BinaryConversion at 1 the bytes travel as hex text in both directions. This command is
    // six bytes long; the three-byte one below is cut short.
    Put(p::TransferBytes, std::string("FE E1 01 02 03 04"));
    EXPECT_EQ(Call(m::ExchangeBytes), 0);
    EXPECT_EQ(Str(p::TransferBytes), "02");
    Put(p::TransferBytes, std::string("FE E1 01"));
    EXPECT_EQ(Call(m::ExchangeBytes), 0);
    // The exchange itself succeeded with 0; the refusal of the short command lies in the answer
    // bytes, so both must be looked at.
    EXPECT_EQ(Str(p::TransferBytes), "FE");
    // Another FE command is the register's, which does not know this one.
    Put(p::TransferBytes, std::string("FE 99 00 00 00 00"));
    EXPECT_EQ(Call(m::ExchangeBytes), 55);
    // The second answer byte is the result code: 0x37 is the 55 returned above.
    EXPECT_EQ(Str(p::TransferBytes), "FE 37");
}

TEST_F(SimFN, AClosedReceiptIsStored)
{
    Put(p::Price, Currency::FromDouble(100));
    Put(p::Quantity, 1.5);
    // No receipt was opened beforehand: the item opens it, and the session with it.
    ASSERT_EQ(Call(m::ReturnSale), 0);
    Put(p::Summ1, Currency::FromDouble(200));
    ASSERT_EQ(Call(m::CloseCheck), 0);
    // The receipt opened the session: its report comes first.
    ASSERT_EQ(Find(13), 0);
    EXPECT_EQ(Int(p::DocumentType), 2);
    EXPECT_EQ(Int(p::SessionNumber), 42);
    ASSERT_EQ(Find(14), 0);
    EXPECT_EQ(Int(p::DocumentType), 3);
    EXPECT_EQ(Int(p::OperationType), 2);
    // The stored sum is the total, 1.5 times 100, and not the 200 paid.
    EXPECT_EQ(FSim.Props().Value(p::Summ1).AsCurrency(), Currency::FromDouble(150));
    // A cancelled receipt stores nothing.
    Put(p::Quantity, 1.0);
    ASSERT_EQ(Call(m::Buy), 0);
    ASSERT_EQ(Call(m::CancelCheck), 0);
    EXPECT_EQ(Find(15), 8);
}

TEST(SimFNStore, RegistrationSessionAndReportsOfANewFNInOneStore)
{
    // Set before the driver is built, and declared first so that it is destroyed after the driver.
    ScopedEnv state("KELVO_SIMFNSTATE", "ready");
    auto sim = std::make_unique<kelvo::SimDriver>(kelvo::SimScript());
    // Refers into the driver, so it must not be used once sim is gone.
    kelvo::PropertyBag& q = sim->Props();
    const auto call = [&sim](com::DispId id) {
        com::OleVariant result;
        EXPECT_FALSE(sim->Invoke(id, {}, result).Failed());
        return result.AsInt();
    };
    const auto find = [&](int number) {
        q.Set(p::DocumentNumber, int32_t{number});
        return call(m::FNFindDocument);
    };
    EXPECT_EQ(find(1), 8);
    q.Set({{p::ReportTypeInt, 0}, {p::INN, std::string("7707083893")},
           {p::KKTRegistrationNumber, std::string("0000000002004567")}});
    ASSERT_EQ(call(m::FNBeginRegistrationReport), 0);
    ASSERT_EQ(call(m::FNBuildRegistrationReport), 0);
    ASSERT_EQ(call(m::OpenSession), 0);
    ASSERT_EQ(call(m::PrintZReportInBuffer), 0);
    ASSERT_EQ(call(m::FNBuildCalculationStateReport), 0);
    EXPECT_EQ(q.Int(p::DocumentNumber), 4);
    // This is not the number of documents in the store, which holds four by now.
    EXPECT_EQ(q.Int(p::DocumentCount), 3);
    const int types[] = {1, 2, 5, 21};
    for (int number = 1; number <= 4; ++number) {
        ASSERT_EQ(find(number), 0) << number;
        EXPECT_EQ(q.Int(p::DocumentType), types[number - 1]) << number;
    }
    ASSERT_EQ(find(1), 0);
    EXPECT_EQ(q.Str(p::INN), "7707083893");
    ASSERT_EQ(call(m::FNGetStatus), 0);
    EXPECT_EQ(q.Int(p::DocumentNumber), 4);
    EXPECT_EQ(q.Int(p::FNLifeState), 3);
}

} // namespace
