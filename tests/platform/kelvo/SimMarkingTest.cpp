/*
 * Takes marking codes through the simulated register: recognition, the check, accepting or
 * declining, and the way into the FN's receipt. A code is put as a property, the check leaves it
 * pending, and an accepted one waits for the next position made, while an item code sent directly
 * goes to the position already there. Tests read answers from the property bag and the stored tags
 * from the FN's draft or its last document. Properties outlive calls, so later steps often rely on
 * values put earlier in the same test.
 */
#include "platform/kelvo/KelvoTypeLib.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/kelvo/SimFN.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Currency.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

namespace m = kelvo::method;
namespace p = kelvo::prop;

// The fields are 01 with a 14-digit number, 21 with the serial, then 91 and 92 after separators.
// The literal is broken after each \x1D because a hex escape takes in all hex digits that follow,
// and would swallow the 91.
const std::string Code44 = "0104650117240408215Nkq+hR\x1D" "91EE11\x1D" "92" + std::string(44, 'A');

class SimMarking : public ::testing::Test {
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
    const kelvo::FNModel& FN() const { return FSim.FN(); }
    // A receipt opened and one position of it made, as the FN holds them.
    void OpenWithPosition()
    {
        // Opening takes 0 here, and Position then puts 1 into the same property, so the order
        // matters.
        Put(p::CheckType, 0);
        ASSERT_EQ(Call(m::OpenCheck), 0);
        Position();
    }
    void Position()
    {
        Put(p::CheckType, 1);
        Put(p::Price, Currency::FromCount(100000));
        Put(p::Quantity, 1.0);
        Put(p::Tax1, 1);
        Put(p::PaymentTypeSign, 4);
        Put(p::PaymentItemSign, 1);
        ASSERT_EQ(Call(m::FNOperation), 0);
    }
    int Close()
    {
        Put(p::Summ1, Currency::FromCount(1000000)); // in cash, more than enough
        Put(p::TaxType, 1);
        return Call(m::FNCloseCheckEx);
    }
    // Leaves the code pending in the register until it is accepted or declined.
    int Check(const std::string& code)
    {
        Put(p::ItemStatus, 1);
        Put(p::BarCode, code);
        return Call(m::FNCheckItemBarcode);
    }

    kelvo::SimDriver FSim{kelvo::SimScript()};
};

TEST_F(SimMarking, CheckAnswersByTheKindOfCode)
{
    // A code that cannot be verified is not a failed call: the result is 0 and the reason stands
    // in LocalError. Only text that is empty or holds something other than printable ASCII is
    // refused, with 9.
    const struct {
        const char* Name;
        std::string Code;
        int Result, LocalResult, LocalError, Type2, ServerStatus;
    } cases[] = {
        {"check code of 44", Code44, 0, 3, 0, 4, 15},
        {"check code of 88", "0104650117240408215Nkq+hR\x1D" "91EE11\x1D" "92" + std::string(88, 'b'), 0, 3, 0, 2, 15},
        {"tobacco", "0104650117240408215Nkq+hR\x1D" "93dGVz", 0, 0, 1, 5, 13},
        {"no check code", "0104650117240408215Nkq+hR", 0, 0, 3, 0, 4},
        {"check code cut short", "0104650117240408215Nkq+hR\x1D" "91EE11\x1D" "92AAAA", 0, 0, 3, 0, 4},
        {"EAN-13", "4601234567893", 0, 0, 1, 1, 13},
        {"unknown", "hello", 0, 0, 1, 0, 4},
        {"empty", "", 9, 0, 0, 0, 0},
        {"not printable", "01\x01" "23", 9, 0, 0, 0, 0},
        {"not ASCII", "код", 9, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(Check(c.Code), c.Result);
        // A refused check gives no answers to compare; the zeros in those rows are fillers.
        if (c.Result != 0)
            continue;
        EXPECT_EQ(Int(p::CheckItemLocalResult), c.LocalResult);
        EXPECT_EQ(Int(p::CheckItemLocalError), c.LocalError);
        EXPECT_EQ(Int(p::MarkingType2), c.Type2);
        EXPECT_EQ(Int(p::KMServerErrorCode), 0);
        EXPECT_EQ(Int(p::KMServerCheckingStatus), c.ServerStatus);
    }
    Put(p::ItemStatus, 5);
    // BarCode still holds the last row's text, which alone would answer 9. The 87 shows that the
    // item status is checked first.
    EXPECT_EQ(Call(m::FNCheckItemBarcode), 87);
}

TEST_F(SimMarking, RecognitionGivesTheTypeOfTheCode)
{
    // A type is two bytes. For the EAN and ITF codes the low one is the number of digits: 17672 is
    // 0x4508, 18702 is 0x490E. The OSU sign changes the high byte from 0x45 to 0x4F, so eight
    // digits become 20232. TypeEx tells the check code of a DataMatrix: 3 for field 92, 2 for
    // field 93, 255 for none.
    const struct {
        std::string Code;
        bool Osu;
        int Type, TypeEx;
    } cases[] = {
        {Code44, false, 17485, 3},
        {"0104650117240408215Nkq+hR\x1D" "93dGVz", false, 17485, 2},
        {"0104650117240408215Nkq+hR", false, 17485, 255},
        {"46012345", false, 17672, 255},
        {"46012345", true, 20232, 255},
        {"4601234567893", true, 20237, 255},
        {"14601234567890", false, 18702, 255},
        {"AB-123456-CDEFGHIJKL", false, 21062, 255},
        {std::string(68, '7'), false, 50452, 255},
        {std::string(150, 'x'), false, 50462, 255},
        {"hello", false, 0, 255},
    };
    for (const auto& c : cases) {
        // Put for each row, false included, because the sign would otherwise stay from the row
        // before.
        Put(p::MCOSUSign, c.Osu);
        Put(p::BarCode, c.Code);
        // An unknown code is recognised as type 0 and is not an error.
        ASSERT_EQ(Call(m::FNSendItemBarcode), 0) << c.Code;
        EXPECT_EQ(Int(p::MarkingType), c.Type) << c.Code;
        EXPECT_EQ(Int(p::MarkingTypeEx), c.TypeEx) << c.Code;
        EXPECT_EQ(Int(p::KMServerErrorCode), -1);
    }
}

TEST_F(SimMarking, TheCodeIsTheTextLastSet)
{
    Put(p::BarCode, "hello");
    ASSERT_EQ(Call(m::FNSendItemBarcode), 0);
    EXPECT_EQ(Int(p::MarkingType), 0);
    // These are the characters 46012345, an EAN-8. BarCode still says hello, so the property put
    // last decides.
    Put(p::BarcodeHex, "34 36 30 31 32 33 34 35");
    ASSERT_EQ(Call(m::FNSendItemBarcode), 0);
    EXPECT_EQ(Int(p::MarkingType), 17672);
    // Unchanged, the hex text stays the code; a new BarCode takes over.
    ASSERT_EQ(Call(m::FNSendItemBarcode), 0);
    EXPECT_EQ(Int(p::MarkingType), 17672);
    Put(p::BarCode, "4601234567893");
    ASSERT_EQ(Call(m::FNSendItemBarcode), 0);
    EXPECT_EQ(Int(p::MarkingType), 17677);
    Put(p::BarcodeHex, "34 3G");
    // G is not a hex digit. The bad text is refused, and the good BarCode put before it is not
    // used instead.
    EXPECT_EQ(Call(m::FNSendItemBarcode), 9);
}

TEST_F(SimMarking, AcceptDeclineAndTheSavedResults)
{
    // There is nothing to accept or decline until a code has been checked.
    EXPECT_EQ(Call(m::FNAcceptMakringCode), 2);
    EXPECT_EQ(Call(m::FNDeclineMarkingCode), 2);
    ASSERT_EQ(Check(Code44), 0);
    ASSERT_EQ(Call(m::FNGetMarkingCodeWorkStatus), 0);
    EXPECT_EQ(Int(p::MCCheckStatus), 4);
    EXPECT_EQ(Int(p::MCCommandFlags), 1 | 2 | 8);
    ASSERT_EQ(Call(m::FNAcceptMakringCode), 0);
    EXPECT_EQ(Int(p::KMServerCheckingStatus), 15);
    ASSERT_EQ(Check("4601234567893"), 0);
    ASSERT_EQ(Call(m::FNDeclineMarkingCode), 0);
    EXPECT_EQ(Int(p::KMServerCheckingStatus), 13);
    ASSERT_EQ(Call(m::FNGetMarkingCodeWorkStatus), 0);
    EXPECT_EQ(Int(p::MCCheckStatus), 1);
    // Of the two codes only the accepted one was saved; the declined one left no result.
    EXPECT_EQ(Int(p::MCCheckResultSavedCount), 1);
    EXPECT_EQ(Int(p::MCNotificationStatus), 1);
    EXPECT_EQ(Int(p::MessageCount), 3);
    ASSERT_EQ(Call(m::FNMarkingClearBuffer), 0);
    ASSERT_EQ(Call(m::FNGetMarkingCodeWorkStatus), 0);
    EXPECT_EQ(Int(p::MCCheckResultSavedCount), 0);
    // The flag of value 2 was set while a checked code was pending; with nothing pending or saved
    // it is off.
    EXPECT_EQ(Int(p::MCCommandFlags), 1 | 8);
}

TEST_F(SimMarking, AnAutonomousRegisterGetsNoServerAnswer)
{
    // The reregistration is what changes the work mode: the report is begun first, its properties
    // are put, and the build applies them.
    Put(p::ReportTypeInt, 2);
    ASSERT_EQ(Call(m::FNBeginRegistrationReport), 0);
    Put(p::INN, "7712345671");
    Put(p::KKTRegistrationNumber, "0000000001023456");
    Put(p::WorkMode, 2);
    ASSERT_EQ(Call(m::FNBuildReregistrationReport), 0);
    ASSERT_EQ(Check(Code44), 0);
    EXPECT_EQ(Int(p::KMServerErrorCode), 255);
    // With a server the same code gives 15. Here the two bits worth 12 are missing, and 16 is set
    // instead.
    EXPECT_EQ(Int(p::KMServerCheckingStatus), 3 | 16);
    EXPECT_EQ(Str(p::TLVDataHex), "");
    ASSERT_EQ(Call(m::FNGetMarkingCodeWorkStatus), 0);
    EXPECT_EQ(Int(p::MCCheckStatus), 2);
}

TEST_F(SimMarking, TagsAsTLV)
{
    // A TLV is the tag, the length and the value, with the low byte first: 2108 is 0x083C, written
    // 3C 08, then 01 00 and the byte 0B. A number with a fraction begins with its count of
    // decimals, so 2.5 is 01 and then 25, or 0x19. Type 3 uses as many bytes as it needs: 300
    // takes two, 2C 01. Text is in code page 866.
    const struct {
        int Tag, Type;
        com::OleVariant Value;
        com::DispId Property;
        const char* Hex;
    } cases[] = {
        {2108, 0, int32_t{11}, p::TagValueInt, "3C 08 01 00 0B"},
        {1023, 11, 2.5, p::TagValueFVLND, "FF 03 02 00 01 19"},
        {1023, 11, 1.0, p::TagValueFVLND, "FF 03 02 00 00 01"},
        {1293, 3, std::string("300"), p::TagValueVLN, "0D 05 02 00 2C 01"},
        {1030, 7, std::string("Чай"), p::TagValueStr, "06 04 03 00 97 A0 A9"},
        {1294, 1, int32_t{258}, p::TagValueInt, "0E 05 02 00 02 01"},
    };
    for (const auto& c : cases) {
        Put(p::TagNumber, c.Tag);
        Put(p::TagType, c.Type);
        Put(c.Property, c.Value);
        ASSERT_EQ(Call(m::GetTagAsTLV), 0) << c.Tag;
        EXPECT_EQ(Str(p::TLVDataHex), c.Hex) << c.Tag;
    }

    // A structure of what was added since it began.
    EXPECT_EQ(Call(m::FNAddTag), 87);
    Put(p::TagNumber, 1291);
    // Beginning takes only the number: TagType is still 1 from the last row above.
    ASSERT_EQ(Call(m::FNBeginSTLVTag), 0);
    Put(p::TagType, 3);
    for (int tag : {1293, 1294}) {
        Put(p::TagNumber, tag);
        Put(p::TagValueVLN, std::string(tag == 1293 ? "1" : "3"));
        ASSERT_EQ(Call(m::FNAddTag), 0);
    }
    Put(p::TagType, 8);
    Put(p::TagNumber, 1292);
    // Type 8 answers with the open structure, and only under the number it was begun with. The
    // refusal does not close it.
    EXPECT_EQ(Call(m::GetTagAsTLV), 87);
    Put(p::TagNumber, 1291);
    ASSERT_EQ(Call(m::GetTagAsTLV), 0);
    // Each item has four bytes of header and one of value, so the structure's length is 10, or 0A
    // 00.
    EXPECT_EQ(Str(p::TLVDataHex), "0B 05 0A 00 0D 05 01 00 01 0E 05 01 00 03");

    Put(p::TagType, 3);
    Put(p::TagValueVLN, std::string("1x"));
    EXPECT_EQ(Call(m::GetTagAsTLV), 87);
    Put(p::TagType, 4);
    EXPECT_EQ(Call(m::GetTagAsTLV), 87);
}

TEST_F(SimMarking, ItemCodeNeedsAnOpenReceipt)
{
    Put(p::MarkingType, 17677);
    Put(p::BarCode, "4601234567893");
    EXPECT_EQ(Call(m::FNSendItemCodeData), 2);
    Put(p::Price, Currency::FromCount(100000));
    Put(p::Quantity, 1.0);
    Put(p::Department, 1);
    // The sale opens the receipt, which is all the next call was lacking.
    ASSERT_EQ(Call(m::Sale), 0);
    EXPECT_EQ(Call(m::FNSendItemCodeData), 0);
    Put(p::MarkingType, 12345);
    EXPECT_EQ(Call(m::FNSendItemCodeData), 87);
    Put(p::MarkingType, 17485);
    Put(p::SerialNumber, "5Nkq+hR");
    // One digit short: this type needs a GTIN of exactly 14 digits, and the full one below is
    // accepted.
    Put(p::GTIN, "0465011724040");
    EXPECT_EQ(Call(m::FNSendItemCodeData), 87);
    Put(p::GTIN, "04650117240408");
    EXPECT_EQ(Call(m::FNSendItemCodeData), 0);
}

// The item code's kind, high byte first, then the number in six bytes.
std::string Kind(int type)
{
    // 17677 is 0x450D and gives the bytes 45 0D.
    return {static_cast<char>(type >> 8), static_cast<char>(type & 0xFF)};
}

std::string Number(uint64_t value)
{
    // Six bytes hold numbers below 2 to the 48th, about 281 million million, so 14 digits always
    // fit. 46012345 gives 00 00 02 BE 17 B9.
    std::string bytes;
    for (int shift = 40; shift >= 0; shift -= 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
    return bytes;
}

TEST_F(SimMarking, ItemCodeIsKeptWithTheLastPositionAsTheFNStoresIt)
{
    OpenWithPosition();
    // The number of digits must match the type, and letters are refused. An unrecognised code of
    // 30 characters makes 32 bytes with its kind and is kept; one of 31 makes 33 and is refused,
    // as is a DataMatrix with a serial of 25, which is 2 + 6 + 25 bytes.
    const struct {
        const char* Name;
        int Type;
        std::string Code; // BarCode; for DataMatrix the serial number
        std::string Stored; // empty: refused
    } cases[] = {
        {"EAN-8", 17672, "46012345", Kind(0x4508) + Number(46012345)},
        {"EAN-13", 17677, "4601234567893", Kind(0x450D) + Number(4601234567893)},
        {"ITF-14", 18702, "14601234567890", Kind(0x490E) + Number(14601234567890)},
        {"EAN-13 of 12 digits", 17677, "460123456789", ""},
        {"EAN-8 with a letter", 17672, "4601234A", ""},
        {"DataMatrix", 17485, "5Nkq+hR", Kind(0x444D) + Number(4650117240408) + "5Nkq+hR"},
        {"DataMatrix serial of 25", 17485, std::string(25, 'S'), ""},
        {"fur", 21062, "RU-430302-ABC1234567", Kind(0x5246) + "RU-430302-ABC1234567"},
        {"EGAIS 3.0", 50462, "22N000012345", Kind(0xC51E) + "22N000012345"},
        {"unrecognised of 30", 0, std::string(30, 'x'), Kind(0) + std::string(30, 'x')},
        {"unrecognised of 31", 0, std::string(31, 'x'), ""},
    };
    Put(p::GTIN, "04650117240408");
    // Accepted codes pile up on the one position, so this is the number of tags it should have; a
    // refused code must not change it.
    size_t kept = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Put(p::MarkingType, c.Type);
        // A DataMatrix is sent in parts, the serial here and the GTIN put once above; other types
        // are read whole from BarCode.
        Put(c.Type == 17485 ? p::SerialNumber : p::BarCode, c.Code);
        ASSERT_EQ(Call(m::FNSendItemCodeData), c.Stored.empty() ? 87 : 0);
        // Taken anew on each pass, since adding a tag may move the storage.
        const auto& tags = FN().Draft.Positions.back().Tags;
        if (c.Stored.empty()) {
            EXPECT_EQ(tags.size(), kept);
            continue;
        }
        ASSERT_EQ(tags.size(), ++kept);
        EXPECT_EQ(tags.back().Number, 1162);
        EXPECT_EQ(tags.back().Type, 9);
        // Bin keeps the bytes as Cp1251 characters in UTF-8; they are turned back before the
        // comparison.
        EXPECT_EQ(rtl::Utf8ToBytes(rtl::CodePage::Cp1251, tags.back().Bin), c.Stored);
    }
    // While there is a position, no code lands on the receipt itself.
    EXPECT_TRUE(FN().Draft.Tags.empty());
}

TEST_F(SimMarking, TheClosedReceiptCarriesItsItemCodes)
{
    OpenWithPosition();
    Position();
    Put(p::MarkingType, 17677);
    Put(p::BarCode, "4601234567893");
    ASSERT_EQ(Call(m::FNSendItemCodeData), 0);
    ASSERT_EQ(Close(), 0);
    const kelvo::FNDocument* d = FN().Last();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Positions.size(), 2u);
    // The code was sent after the second position and belongs to that one alone.
    EXPECT_TRUE(d->Positions[0].Tags.empty());
    ASSERT_NE(kelvo::fn::FindTag(d->Positions[1].Tags, 1162), nullptr);
    EXPECT_EQ(rtl::Utf8ToBytes(rtl::CodePage::Cp1251, kelvo::fn::FindTag(d->Positions[1].Tags, 1162)->Bin),
              Kind(0x450D) + Number(4601234567893));

    // Items the FN holds no position of: the receipt keeps the code.
    Put(p::Price, Currency::FromCount(100000));
    Put(p::Quantity, 1.0);
    Put(p::Department, 1);
    ASSERT_EQ(Call(m::Sale), 0);
    // MarkingType and BarCode are still those of the first receipt.
    ASSERT_EQ(Call(m::FNSendItemCodeData), 0);
    ASSERT_NE(kelvo::fn::FindTag(FN().Draft.Tags, 1162), nullptr);
}

TEST_F(SimMarking, AnAcceptedCodeGoesWithThePositionMadeAfterIt)
{
    // Checked and accepted before the receipt exists: the code waits in the register for a
    // position.
    ASSERT_EQ(Check(Code44), 0);
    ASSERT_EQ(Call(m::FNAcceptMakringCode), 0);
    const std::string declined = "0104601234567893215Abc9Xy";
    ASSERT_EQ(Check(declined), 0);
    ASSERT_EQ(Call(m::FNDeclineMarkingCode), 0);
    OpenWithPosition();
    Position();
    ASSERT_EQ(Close(), 0);
    const kelvo::FNDocument* d = FN().Last();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Positions.size(), 2u);
    ASSERT_EQ(d->Positions[0].Tags.size(), 1u);
    EXPECT_EQ(d->Positions[0].Tags[0].Number, 2000);
    EXPECT_EQ(d->Positions[0].Tags[0].Str, Code44);
    // The accepted code went with the first position and is used up, and the declined one is
    // attached to neither.
    EXPECT_TRUE(d->Positions[1].Tags.empty());

    // A cancelled receipt gives its code to the next one.
    ASSERT_EQ(Check(Code44), 0);
    ASSERT_EQ(Call(m::FNAcceptMakringCode), 0);
    OpenWithPosition();
    ASSERT_EQ(FN().Draft.Positions[0].Tags.size(), 1u);
    ASSERT_EQ(Call(m::CancelCheck), 0);
    OpenWithPosition();
    ASSERT_EQ(FN().Draft.Positions.size(), 1u);
    // Exactly one tag: the code came back from the cancelled receipt once, without a copy.
    ASSERT_EQ(FN().Draft.Positions[0].Tags.size(), 1u);
    EXPECT_EQ(FN().Draft.Positions[0].Tags[0].Str, Code44);
}

TEST_F(SimMarking, AReceiptWithAcceptedCodesQueuesItsNotification)
{
    ASSERT_EQ(Check(Code44), 0);
    ASSERT_EQ(Call(m::FNAcceptMakringCode), 0);
    Put(p::Price, Currency::FromCount(100000));
    Put(p::Quantity, 1.0);
    Put(p::Department, 1);
    ASSERT_EQ(Call(m::Sale), 0);
    Put(p::Summ1, Currency::FromCount(100000));
    ASSERT_EQ(Call(m::CloseCheck), 0);
    ASSERT_EQ(Call(m::FNGetMarkingCodeWorkStatus), 0);
    // Closing the receipt takes the accepted result out of the saved ones and adds one message to
    // the three seeded.
    EXPECT_EQ(Int(p::MCCheckResultSavedCount), 0);
    EXPECT_EQ(Int(p::MessageCount), 4);

    // Read whole: the fourth holds the code sold.
    ASSERT_EQ(Call(m::FNBeginReadNotifications), 0);
    std::string last;
    // Notifications arrive in blocks until the read answers something other than 0. Offset 0 marks
    // the first block of another notification, so the text starts over there, and at the end it
    // holds the last one alone.
    while (Call(m::FNReadNotificationBlock) == 0)
        last = Int(p::DataOffset) == 0 ? Str(p::DataBlock) : last + Str(p::DataBlock);
    EXPECT_EQ(Int(p::NotificationNumber), 4);
    EXPECT_NE(last.find(Code44), std::string::npos);
}

TEST(SimMarkingReadyFN, NoNotificationsAndNoChecksBeforeTheRegistration)
{
    // Declared before the driver, which is to start with an FN not yet registered.
    ScopedEnv state("KELVO_SIMFNSTATE", "ready");
    kelvo::SimDriver sim{kelvo::SimScript()};
    com::OleVariant result;
    ASSERT_FALSE(sim.Invoke(m::FNBeginReadNotifications, {}, result).Failed());
    EXPECT_EQ(result.AsInt(), 0);
    EXPECT_EQ(sim.Props().Int(p::NotificationCount), 0);
    ASSERT_FALSE(sim.Invoke(m::FNReadNotificationBlock, {}, result).Failed());
    // Beginning to read succeeds with a count of zero; it is the first block that answers there is
    // nothing.
    EXPECT_EQ(result.AsInt(), 8);
    ASSERT_FALSE(sim.PutProperty(p::ItemStatus, int32_t{1}).Failed());
    ASSERT_FALSE(sim.PutProperty(p::BarCode, Code44).Failed());
    ASSERT_FALSE(sim.Invoke(m::FNCheckItemBarcode, {}, result).Failed());
    // The same code passes the check in the other tests, so it is the FN's state that refuses it.
    EXPECT_EQ(result.AsInt(), 2);
}

} // namespace
