// The FN receipt's tags and the correction receipts on the simulated FN:
// what a receipt was sent is what its stored document holds.

#include "platform/kelvo/KelvoTypeLib.h"
#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/kelvo/SimFN.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace m = kelvo::method;
namespace p = kelvo::prop;
using kelvo::FNTag;
namespace code = kelvo::code;

// Currency counts Scale units to the rouble, so one kopeck is Scale / 100 of them. The division
// comes first and is exact only while Scale is a multiple of 100; sums then stay in integers and
// are never rounded from a double.
Currency Rub(int64_t kopecks)
{
    return Currency::FromCount(kopecks * (Currency::Scale / 100));
}

// A test fills properties, calls a method and reads the answer from the same property bag; what
// reached the FN is read separately through FN(). The driver is built anew for each test, so
// properties left by one test do not reach the next.
class SimFNTags : public ::testing::Test {
protected:
    int Call(com::DispId id)
    {
        com::OleVariant result;
        EXPECT_FALSE(FSim.Invoke(id, {}, result).Failed());
        return result.AsInt();
    }
    // A failed ASSERT leaves only this helper, not the test that called it: the failure is
    // recorded and the test runs on.
    void Put(com::DispId id, com::OleVariant value) { ASSERT_FALSE(FSim.PutProperty(id, value).Failed()); }
    int Int(com::DispId id) const { return FSim.Props().Int(id); }
    Currency Amount(com::DispId id) const { return FSim.Props().Value(id).AsCurrency(); }
    const kelvo::FNModel& FN() const { return FSim.FN(); }

    // The value goes into a property chosen by the type: TagValueInt for 0, TagValueDateTime for
    // 6, TagValueStr for 7. Type 8 is a structure, whose content comes from the tags added to it.
    void Tag(int number, int type) { Put(p::TagNumber, number), Put(p::TagType, type); }
    void StrTag(int number, const std::string& value)
    {
        Tag(number, 7);
        Put(p::TagValueStr, value);
    }
    // CheckType is shared with Open but numbered differently: a receipt opened with 0 takes
    // positions of operation 1. It is therefore put again here, after the opening. With a quantity
    // of one the position's sum equals its price.
    void Position(int checkType, int64_t priceKopecks)
    {
        Put(p::CheckType, checkType);
        Put(p::Price, Rub(priceKopecks));
        Put(p::Quantity, 1.0);
        Put(p::Tax1, 1);
        Put(p::PaymentTypeSign, 4);
        Put(p::PaymentItemSign, 1);
        Put(p::StringForPrinting, "Товар");
        ASSERT_EQ(Call(m::FNOperation), 0);
    }
    void Open(int type)
    {
        Put(p::CheckType, type);
        ASSERT_EQ(Call(m::OpenCheck), 0);
    }
    // Returns the register's code instead of asserting it, so that a test can also expect a
    // refusal. The rounding is in kopecks and is taken off the total.
    int Close(int64_t cashKopecks, int rounding = 0)
    {
        Put(p::Summ1, Rub(cashKopecks));
        // Properties keep their values between calls, and FNGetNonClearableSumm answers in these
        // same ones. Without the zeros its Summ3 would still stand there as a payment when the
        // next receipt is closed.
        for (com::DispId id : {p::Summ2, p::Summ3, p::Summ4, p::Summ5, p::Summ6, p::Summ7, p::Summ8, p::Summ9,
                               p::Summ10, p::Summ11, p::Summ12, p::Summ13, p::Summ14, p::Summ15, p::Summ16})
            Put(id, Currency());
        Put(p::RoundingSumm, rounding);
        Put(p::TaxType, 1);
        return Call(m::FNCloseCheckEx);
    }

    kelvo::SimDriver FSim{kelvo::SimScript()};
};

TEST_F(SimFNTags, AClosedReceiptIsTheLastDocumentWithItsTagsAndSum)
{
    EXPECT_EQ(Call(m::FNOperation), code::NotInThisMode); // no receipt open
    Open(0);
    Position(1, 10037);
    Tag(1222, 0);
    Put(p::TagValueInt, 64);
    ASSERT_EQ(Call(m::FNSendTagOperation), 0);
    // The structure takes its number when it begins. The phones then overwrite TagNumber with
    // 1075, yet the stored structure is still 1223.
    Tag(1223, 8);
    ASSERT_EQ(Call(m::FNBeginSTLVTag), 0);
    for (const char* phone : {"+79123456789", "+74951234567"}) {
        StrTag(1075, phone);
        ASSERT_EQ(Call(m::FNAddTag), 0);
    }
    ASSERT_EQ(Call(m::FNSendSTLVTagOperation), 0);
    StrTag(1057, "");
    // Replaces the type 7 that StrTag has just put, so the value sent is TagValueInt; the empty
    // string only clears the last phone from TagValueStr.
    Tag(1057, 0);
    Put(p::TagValueInt, 1);
    // FNSendTag binds the tag to the receipt itself, while the two Operation calls above bind
    // theirs to the last position.
    ASSERT_EQ(Call(m::FNSendTag), 0);

    // The total of 10037 less the rounding of 37 is 10000; 20000 in cash leaves 10000 as change.
    ASSERT_EQ(Close(20000, 37), 0);
    EXPECT_EQ(Amount(p::Change), Rub(10000));
    const kelvo::FNDocument* d = FN().Last();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Int(p::DocumentNumber), static_cast<int>(d->Number));
    // The property is read as a signed int, so the document's sign is brought to 32 signed bits
    // before they are compared.
    EXPECT_EQ(Int(p::FiscalSign), static_cast<int32_t>(d->FiscalSign));
    EXPECT_EQ(d->Type, kelvo::fn::Receipt);
    EXPECT_EQ(d->OperationType, 1);
    EXPECT_EQ(d->Summ, Rub(10000));
    ASSERT_EQ(d->Positions.size(), 1u);
    const auto& tags = d->Positions[0].Tags;
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].Number, 1222);
    EXPECT_EQ(tags[0].Int, 64);
    EXPECT_EQ(tags[1].Number, 1223);
    ASSERT_EQ(tags[1].Items.size(), 2u);
    EXPECT_EQ(tags[1].Items[1].Str, "+74951234567");
    ASSERT_NE(kelvo::fn::FindTag(d->Tags, 1057), nullptr);
    EXPECT_EQ(kelvo::fn::FindTag(d->Tags, 1057)->Int, 1);

    // The search finds it with its sum.
    Put(p::DocumentNumber, static_cast<int>(d->Number));
    ASSERT_EQ(Call(m::FNFindDocument), 0);
    EXPECT_EQ(Int(p::DocumentType), 3);
    // Close left the 20000 of cash in Summ1, so 10000 here can only have been written by the
    // search.
    EXPECT_EQ(Amount(p::Summ1), Rub(10000));
}

TEST_F(SimFNTags, TagsNeedTheirDocumentAndAStructureStaysOpenUntilSent)
{
    Tag(1057, 0);
    EXPECT_EQ(Call(m::FNSendTag), kelvo::fn::WrongState);
    Tag(1224, 8);
    // A structure may begin with no receipt open; only sending it needs a position.
    ASSERT_EQ(Call(m::FNBeginSTLVTag), 0);
    StrTag(1171, "+79120000000");
    ASSERT_EQ(Call(m::FNAddTag), 0);
    // A refused send keeps the structure and its items: the same one goes through below, once a
    // position exists.
    EXPECT_EQ(Call(m::FNSendSTLVTagOperation), kelvo::fn::WrongState);
    Open(0);
    // The receipt has no position to bind a tag to yet.
    EXPECT_EQ(Call(m::FNSendSTLVTagOperation), kelvo::fn::WrongState);
    EXPECT_EQ(Call(m::FNSendTagOperation), kelvo::fn::WrongState);
    Position(1, 100);
    ASSERT_EQ(Call(m::FNSendSTLVTagOperation), 0);
    EXPECT_EQ(Call(m::FNSendSTLVTagOperation), code::InvalidParameter); // sent: none open
    EXPECT_EQ(Call(m::FNAddTag), code::InvalidParameter);
    // The receipt is open now, so the refusal is about the type and not the state.
    Tag(1057, 12);
    EXPECT_EQ(Call(m::FNSendTag), code::InvalidParameter); // no such tag type
    ASSERT_EQ(FN().Draft.Positions.size(), 1u);
    // Of the four attempts to send the structure, only the one that succeeded left a tag.
    ASSERT_EQ(FN().Draft.Positions[0].Tags.size(), 1u);
    EXPECT_EQ(FN().Draft.Positions[0].Tags[0].Items[0].Str, "+79120000000");
    // Cancelled, the receipt and its tags are gone.
    ASSERT_EQ(Call(m::CancelCheck), 0);
    EXPECT_TRUE(FN().Draft.Positions.empty());
}

TEST_F(SimFNTags, ACorrectionWithItsBasisIsStoredWithItsSignAndSum)
{
    // Document numbers are compared with this one, so the test does not depend on how many
    // documents the FN starts with.
    const uint32_t before = FN().LastNumber();
    ASSERT_EQ(Call(m::FNBeginCorrectionReceipt), 0);
    EXPECT_EQ(Call(m::FNBeginCorrectionReceipt), kelvo::fn::WrongState); // one at a time
    StrTag(1179, "12");
    ASSERT_EQ(Call(m::FNSendTag), 0);
    Tag(1178, 6);
    Put(p::TagValueDateTime, kelvo::CalendarDay(2026, 3, 1));
    ASSERT_EQ(Call(m::FNSendTag), 0);
    Put(p::Summ1, Rub(5000));
    Put(p::CorrectionType, 1);
    Put(p::TaxType, 8);
    Put(p::CalculationSign, 2);
    // The refusal leaves the correction open with its tags: the second build succeeds without
    // sending them again.
    EXPECT_EQ(Call(m::FNBuildCorrectionReceipt2), code::InvalidParameter);
    Put(p::CalculationSign, 3);
    ASSERT_EQ(Call(m::FNBuildCorrectionReceipt2), 0);

    const kelvo::FNDocument* d = FN().Last();
    ASSERT_NE(d, nullptr);
    // The session the correction opened has its report first.
    EXPECT_EQ(d->Number, before + 2);
    EXPECT_EQ(d->Type, kelvo::fn::CorrectionReceipt);
    EXPECT_EQ(d->OperationType, 3);
    EXPECT_EQ(d->Summ, Rub(5000));
    EXPECT_EQ(Int(p::DocumentNumber), static_cast<int>(d->Number));
    EXPECT_EQ(Int(p::ReceiptNumber), 1);
    ASSERT_NE(kelvo::fn::FindTag(d->Tags, 1179), nullptr);
    EXPECT_EQ(kelvo::fn::FindTag(d->Tags, 1179)->Str, "12");
    EXPECT_EQ(kelvo::fn::FindTag(d->Tags, 1178)->DateTime.Value, kelvo::CalendarDay(2026, 3, 1).Value);
    ASSERT_EQ(Call(m::FNGetNonClearableSumm), 0);
    // Summ3 answers for operation 3. It equals this one correction, so the sum stood at zero
    // before.
    EXPECT_EQ(Amount(p::Summ3), Rub(5000));

    // The older build begins the correction itself; nothing is left open.
    Put(p::CheckType, 1);
    // This build takes the operation from CheckType: CalculationSign is still 3, yet the document
    // gets operation 1.
    ASSERT_EQ(Call(m::FNBuildCorrectionReceipt), 0);
    EXPECT_EQ(FN().Last()->OperationType, 1);
    EXPECT_EQ(Int(p::ReceiptNumber), 2);
    EXPECT_EQ(Call(m::FNSendTag), kelvo::fn::WrongState);
}

TEST_F(SimFNTags, AReceiptOpenedAsACorrectionIsStoredAsOne)
{
    Put(p::CheckType, 1);
    ASSERT_EQ(Call(m::FNOpenCheckCorrection), 0);
    // The position decides the stored operation: the receipt was opened with CheckType 1, and the
    // document has 3.
    Position(3, 2500);
    ASSERT_EQ(Close(2500), 0);
    EXPECT_EQ(FN().Last()->Type, kelvo::fn::CorrectionReceipt);
    EXPECT_EQ(FN().Last()->OperationType, 3);
    // Its position is counted once in the non-clearable sums.
    ASSERT_EQ(Call(m::FNGetNonClearableSumm), 0);
    EXPECT_EQ(Amount(p::Summ3), Rub(2500));
    // A rounding beyond the rouble or the total is refused.
    Open(0);
    Position(1, 50);
    // The cash covers the total of 50 kopecks, so the payment is not what is refused. A rounding
    // of 51 is below a rouble but above the total.
    EXPECT_EQ(Close(100, 51), code::IncorrectOperation);
    EXPECT_EQ(Close(100, 100), code::IncorrectOperation);
}

} // namespace
