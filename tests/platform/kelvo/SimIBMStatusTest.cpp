/*
 * Checks what the status queries of the simulated register put into its properties, first at rest
 * and then after receipts and a cash income. The queries share properties: IBMFlags means one
 * thing after the full status and another after the short one, and Summ1 is the cash paid before a
 * closing but the cash in the drawer after GetIBMStatus. A value must therefore be read before the
 * next call that writes it.
 */
#include "platform/kelvo/KelvoTypeLib.h"
#include "platform/kelvo/SimDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

namespace m = kelvo::method;
namespace p = kelvo::prop;

class SimIBMStatus : public ::testing::Test {
protected:
    int Call(com::DispId id)
    {
        com::OleVariant result;
        EXPECT_FALSE(FSim.Invoke(id, {}, result).Failed());
        return result.AsInt();
    }
    void Put(com::DispId id, com::OleVariant value) { ASSERT_FALSE(FSim.PutProperty(id, value).Failed()); }
    static Currency Rub(double value) { return Currency::FromDouble(value); }
    int Int(com::DispId id) const { return FSim.Props().Int(id); }
    Currency Amount(com::DispId id) const { return FSim.Props().Value(id).AsCurrency(); }

    // One item of the price, closed with that much cash.
    void Receipt(com::DispId item, double price, double cash)
    {
        // The item call opens the receipt itself; with a quantity of one its total is the price.
        Put(p::Price, Rub(price));
        Put(p::Quantity, 1.0);
        ASSERT_EQ(Call(item), 0);
        Put(p::Summ1, Rub(cash));
        ASSERT_EQ(Call(m::CloseCheck), 0);
    }

    kelvo::SimDriver FSim{kelvo::SimScript()};
};

TEST_F(SimIBMStatus, ClosedSessionAtRest)
{
    ASSERT_EQ(Call(m::GetIBMStatus), 0);
    EXPECT_EQ(Int(p::IBMDocumentNumber), Int(p::OpenDocumentNumber));
    EXPECT_EQ(Int(p::IBMSessionYear), 0);   // no open session
    EXPECT_EQ(Int(p::IBMSessionDay), 0);
    EXPECT_EQ(Amount(p::Summ1), Rub(10000));
    // Serialised, fiscalised, activated; no session.
    EXPECT_EQ(Int(p::IBMFlags), 0b00111);
    // The bits that are always set, the printer idle.
    EXPECT_EQ(Int(p::IBMStatusByte1), 0b11);
    EXPECT_EQ(Int(p::IBMStatusByte2), 0b0100'1000);
    EXPECT_EQ(Int(p::IBMStatusByte3), 0x80);
    EXPECT_EQ(Int(p::IBMStatusByte5), 0x20);
    EXPECT_EQ(Int(p::IBMStatusByte7), 0x20);

    ASSERT_EQ(Call(m::GetShortIBMStatus), 0);
    EXPECT_EQ(Int(p::IBMFlags), 1);   // print buffer empty
}

TEST_F(SimIBMStatus, ReceiptsCountAndMoveTheCash)
{
    ASSERT_EQ(Call(m::GetIBMStatus), 0);
    // The counters start from seeded values, so the test keeps them and compares differences.
    const int sales = Int(p::IBMLastSaleReceiptNumber);
    const int returns = Int(p::IBMLastReturnSaleReceiptNumber);
    const int document = Int(p::IBMDocumentNumber);

    Receipt(m::Sale, 100, 150);          // 100 in, 50 change
    Receipt(m::ReturnSale, 30, 30);      // 30 out
    Put(p::Summ1, Rub(5.5));
    ASSERT_EQ(Call(m::CashIncome), 0);

    ASSERT_EQ(Call(m::GetIBMStatus), 0);
    EXPECT_EQ(Int(p::IBMLastSaleReceiptNumber), sales + 1);
    EXPECT_EQ(Int(p::IBMLastReturnSaleReceiptNumber), returns + 1);
    // Two receipts and the cash income take a number each; the session opened on the way takes
    // none.
    EXPECT_EQ(Int(p::IBMDocumentNumber), document + 3);
    // Only the 100 of the sale stays, as 50 of the 150 went back in change: 10075.5 in all.
    EXPECT_EQ(Amount(p::Summ1), Rub(10000 + 100 - 30 + 5.5));
    // The first receipt opened the session: its start, with a two-digit year.
    EXPECT_EQ(Int(p::IBMFlags) & 0b11000, 0b01000);
    EXPECT_GT(Int(p::IBMSessionDay), 0);
    EXPECT_GE(Int(p::IBMSessionYear), 26);
    EXPECT_LT(Int(p::IBMSessionYear), 100);
}

TEST_F(SimIBMStatus, StatusQueriesBringTheMemoryState)
{
    ASSERT_EQ(Call(m::GetShortECRStatus), 0);
    EXPECT_EQ(Int(p::FMResultCode), 0);
    // The missing memory is reported here alone; the query itself still answers 0.
    EXPECT_EQ(Int(p::EKLZResultCode), 0xA1);   // this register has no EKLZ
    EXPECT_EQ(Int(p::FMFlagsEx), 0);
}

} // namespace
