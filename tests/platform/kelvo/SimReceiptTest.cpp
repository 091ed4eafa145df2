/*
 * Runs the simulated register through whole receipts and cash documents, checking the answer code,
 * the mode and the sums left behind. Data travels through properties: a test puts prices,
 * quantities or payments, invokes a method without arguments and reads the results from the same
 * property bag. A value put for one step therefore stays for the next unless the test or the
 * driver overwrites it. A first sale opens a receipt without OpenCheck, items and corrections move
 * its total, and a close or cancel returns the register to the open session.
 */
#include "platform/kelvo/KelvoTypeLib.h"
#include "platform/kelvo/SimDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

namespace m = kelvo::method;
namespace p = kelvo::prop;

// GoogleTest builds a new fixture object for every TEST_F, so each test starts with its own driver
// and with no receipt left over from another.
class SimReceipt : public ::testing::Test {
protected:
    // Two kinds of failure are kept apart here: a failed Invoke fails the test, while the
    // register's own refusal comes back as a plain number, 0 meaning success, for the caller to
    // compare.
    int Call(com::DispId id)
    {
        com::OleVariant result;
        EXPECT_FALSE(FSim.Invoke(id, {}, result).Failed());
        return result.AsInt();
    }
    void Put(com::DispId id, com::OleVariant value) { ASSERT_FALSE(FSim.PutProperty(id, value).Failed()); }
    static Currency Rub(double value) { return Currency::FromDouble(value); }
    Currency Amount(com::DispId id) const { return FSim.Props().Value(id).AsCurrency(); }
    int Mode() const { return FSim.Props().Int(p::ECRMode); }
    std::string Text() const { return FSim.Props().Str(p::ResultCodeDescription); }

    // An item of price x quantity.
    int Item(com::DispId method, double price, double quantity = 1)
    {
        // Both properties are written on every call, so a quantity such as 1.5 from an earlier
        // item cannot leak into the next one.
        Put(p::Price, Rub(price));
        Put(p::Quantity, quantity);
        return Call(method);
    }

    kelvo::SimDriver FSim{kelvo::SimScript()};
};

TEST_F(SimReceipt, SaleChargeDiscountAndCloseWithChange)
{
    // The running total is 100 x 1.5 = 150, then +10 for the sale, -10 for the storno, +5 for the
    // charge and -15 for the discount, which gives 140. CheckSubTotal returns it in Summ1, the
    // same property that carried the charge and discount amounts.
    EXPECT_EQ(Item(m::Sale, 100, 1.5), 0);
    EXPECT_EQ(Mode(), kelvo::mode::DocumentOpen);
    EXPECT_EQ(Item(m::Sale, 10), 0);
    EXPECT_EQ(Item(m::Storno, 10), 0);
    Put(p::Summ1, Rub(5));
    EXPECT_EQ(Call(m::Charge), 0);
    Put(p::Summ1, Rub(15));
    EXPECT_EQ(Call(m::Discount), 0);
    EXPECT_EQ(Call(m::CheckSubTotal), 0);
    EXPECT_EQ(Amount(p::Summ1), Rub(140));

    // 10 % off 140 is 126; 200 cash and 6 by card leave 80 change.
    Put(p::DiscountOnCheck, 10.0);
    Put(p::Summ1, Rub(200));
    Put(p::Summ2, Rub(6));
    EXPECT_EQ(Call(m::CloseCheck), 0);
    EXPECT_EQ(Amount(p::Change), Rub(80));
    EXPECT_EQ(Mode(), kelvo::mode::SessionOpen);
    EXPECT_EQ(Text(), "Ошибок нет");
}

TEST_F(SimReceipt, ImpossibleStepsAnswerTheRegistersCodes)
{
    // No receipt open: 115 for what needs one.
    for (com::DispId method : {m::CloseCheck, m::CloseCheckEx, m::CloseCheckWithKPK, m::CloseCheckBel,
                               m::CancelCheck, m::SysAdminCancelCheck, m::CheckSubTotal, m::Charge,
                               m::Discount, m::Storno})
        EXPECT_EQ(Call(method), 115) << kelvo::MemberName(method);
    EXPECT_EQ(Text(), "Команда не поддерживается в этом режиме");
    // There is no document to repeat yet. The same call at the end of the test succeeds, so a
    // cancelled receipt is enough to repeat.
    EXPECT_EQ(Call(m::RepeatDocument), 86);

    EXPECT_EQ(Item(m::Sale, 100), 0);
    EXPECT_EQ(Item(m::Buy, 100), 74);             // a sale receipt is open
    EXPECT_EQ(Call(m::OpenCheck), 74);
    Put(p::Summ1, Rub(1));
    EXPECT_EQ(Call(m::CashIncome), 74);
    // The receipt holds 100, so taking back 150 would leave -50. The refusal must leave the 100 in
    // place, because the payments below are measured against it.
    EXPECT_EQ(Item(m::Storno, 150), 95);          // more than the receipt holds
    EXPECT_EQ(Text(), "Отрицательный итог чека");
    EXPECT_EQ(Call(m::StornoCharge), 140);
    EXPECT_EQ(Item(m::Sale, 100, 0), 94);         // no quantity
    Put(p::DiscountOnCheck, 100.0);
    EXPECT_EQ(Call(m::CloseCheck), 64);
    // The discount property keeps its value after the refused close, so it has to be cleared
    // before the payment codes can be reached.
    Put(p::DiscountOnCheck, 0.0);
    Put(p::Summ1, Rub(99.99));
    EXPECT_EQ(Call(m::CloseCheck), 69);           // paid less than the total
    EXPECT_EQ(Text(), "Сумма всех оплат меньше итога чека");
    // With Summ1 at zero the whole 150 comes from Summ2 against a total of 100, so the excess of
    // 50 would have to be change from a payment that is not cash.
    Put(p::Summ1, Rub(0));
    Put(p::Summ2, Rub(150));
    EXPECT_EQ(Call(m::CloseCheck), 94);           // only cash gives change
    EXPECT_EQ(Mode(), kelvo::mode::DocumentOpen); // a failed close leaves it open
    EXPECT_EQ(Call(m::CancelCheck), 0);
    EXPECT_EQ(Mode(), kelvo::mode::SessionOpen);
    EXPECT_EQ(Call(m::RepeatDocument), 0);
}

TEST_F(SimReceipt, AmountsBeyondTheRegistersRangeAreRefused)
{
    const Currency huge = Currency::FromCount(INT64_MAX);
    // Currency counts ten-thousandths, so a kopeck is 100 counts. The largest five-byte value is
    // 1099511627775 kopecks, or 10995116277.75 roubles.
    const Currency most = Currency::FromCount(int64_t{0xFF'FFFF'FFFF} * 100);   // five bytes of kopecks
    EXPECT_EQ(Item(m::Sale, 1), 0);
    struct Case {
        com::DispId Property;
        Currency Value;
        com::DispId Method;
        int Code;
    };
    // An amount that is itself out of range or negative gives 94, except that Summ1, Summ2 and
    // Summ4 at a close answer 0x41, 0x42 and 0x44. The value most is acceptable as a single
    // amount, but together with the 1 rouble already on the receipt it passes the limit, hence
    // 0x48.
    const Case cases[] = {
        {p::Summ1, huge, m::CloseCheck, 0x41},   {p::Summ2, huge, m::CloseCheck, 0x42},
        {p::Summ4, huge, m::CloseCheckEx, 0x44}, {p::Summ16, huge, m::CloseCheckEx, 94},
        {p::Summ3, -huge, m::CloseCheck, 94},    {p::DiscountValue, huge, m::CloseCheckBel, 94},
        {p::Summ1, huge, m::Charge, 94},         {p::Summ1, most, m::Charge, 0x48},
        {p::Price, huge, m::Sale, 94},           {p::Price, most, m::Sale, 0x48},
        {p::Price, huge, m::ExcisableOperation, 94},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kelvo::MemberName(c.Method));
        // The old value is put back after the call, so that an oversized amount cannot cause the
        // refusal expected from the next row.
        const com::OleVariant before = FSim.Props().Value(c.Property);
        Put(c.Property, c.Value);
        EXPECT_EQ(Call(c.Method), c.Code);
        Put(c.Property, before);
    }
    // A subtotal of exactly 1 shows that none of the refused calls changed the open receipt.
    EXPECT_EQ(Call(m::CheckSubTotal), 0);
    EXPECT_EQ(Amount(p::Summ1), Rub(1));
    EXPECT_EQ(Call(m::CancelCheck), 0);

    // The drawer holds at most the same.
    Put(p::Summ1, most);
    EXPECT_EQ(Call(m::CashIncome), 0x35);
    Put(p::Summ1, huge);
    EXPECT_EQ(Call(m::CashIncome), 94);
}

TEST_F(SimReceipt, ExtendedCloseCountsSums5To16AndKPK)
{
    Put(p::CheckType, int32_t{0});
    EXPECT_EQ(Call(m::OpenCheck), 0);
    EXPECT_EQ(Item(m::Sale, 30), 0);
    Put(p::Summ16, Rub(30));
    EXPECT_EQ(Call(m::CloseCheck), 69);   // the plain close knows no Summ16
    EXPECT_EQ(Call(m::CloseCheckEx), 0);
    EXPECT_EQ(Amount(p::Change), Rub(0));

    // Summ16 still holds the 30 from the previous receipt. Clearing it leaves the 50 in Summ1 as
    // the payment, and 50 - 30 gives the change of 20.
    Put(p::Summ16, Rub(0));
    EXPECT_EQ(Item(m::Sale, 30), 0);
    Put(p::Summ1, Rub(50));
    EXPECT_EQ(Call(m::CloseCheckWithKPK), 0);
    EXPECT_EQ(Amount(p::Change), Rub(20));
    const std::string kpk = FSim.Props().Str(p::KPKStr);
    // The string has 8 characters, then the separator of a space and a hash sign, then 6 more: 8 +
    // 2 + 6 = 16.
    EXPECT_EQ(kpk.size(), 16u);
    EXPECT_EQ(kpk.substr(8, 2), " #");
    // This receipt has the same content as the last one, and Summ1 is not put again, so the close
    // is covered by what the property still holds. The string must differ all the same.
    EXPECT_EQ(Item(m::Sale, 30), 0);
    EXPECT_EQ(Call(m::CloseCheckWithKPK), 0);
    EXPECT_NE(FSim.Props().Str(p::KPKStr), kpk);
}

TEST_F(SimReceipt, BelCloseTakesAbsoluteDiscountAndCharge)
{
    // The total is 100 - 30 + 5 = 75, so paying 80 leaves 5 in change. Both properties are amounts
    // here, not percentages.
    EXPECT_EQ(Item(m::Sale, 100), 0);
    Put(p::DiscountValue, Rub(30));
    Put(p::ChargeValue, Rub(5));
    Put(p::Summ1, Rub(80));
    EXPECT_EQ(Call(m::CloseCheckBel), 0);
    EXPECT_EQ(Amount(p::Change), Rub(5));
}

TEST_F(SimReceipt, CashOutcomeNeedsCashInTheDrawer)
{
    // The same Summ1 serves all three calls: the drawer cannot pay out 100000 at first, but can
    // once the same sum has been paid in.
    Put(p::Summ1, Rub(100000));
    EXPECT_EQ(Call(m::CashOutcome), 70);
    EXPECT_EQ(Call(m::CashIncome), 0);
    EXPECT_EQ(Call(m::CashOutcome), 0);
    EXPECT_EQ(Mode(), kelvo::mode::SessionOpen);   // a cash document opens the session
}

TEST_F(SimReceipt, ExciseOperationSellsAndTakesBack)
{
    Put(p::Price, Rub(40));
    Put(p::OperationType, int32_t{0});
    EXPECT_EQ(Call(m::ExcisableOperation), 0);
    Put(p::OperationType, int32_t{17});   // storno of a purchase in a sale receipt
    EXPECT_EQ(Call(m::ExcisableOperation), 74);
    Put(p::OperationType, int32_t{16});
    EXPECT_EQ(Call(m::ExcisableOperation), 0);
    Put(p::OperationType, int32_t{5});
    EXPECT_EQ(Call(m::ExcisableOperation), 94);
    // The sale of 40 and its storno cancel out. A zero subtotal also proves that the two refused
    // operation types, 17 and 5, added nothing.
    EXPECT_EQ(Call(m::CheckSubTotal), 0);
    EXPECT_EQ(Amount(p::Summ1), Rub(0));
}

} // namespace
