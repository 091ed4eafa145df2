// The driver's tag descriptions and the document attributes the simulated
// FN keeps as tags of the open receipt.

#include "platform/kelvo/KelvoTypeLib.h"
#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/kelvo/SimFN.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace m = kelvo::method;
namespace p = kelvo::prop;
namespace code = kelvo::code;

// Works on the driver through its dispatch interface, but looks at the stored tags directly in the
// FN model, since the tests need to see what a call left in the draft receipt.
class SimTags : public ::testing::Test {
protected:
    int Call(com::DispId id)
    {
        com::OleVariant result;
        EXPECT_FALSE(FSim.Invoke(id, {}, result).Failed());
        return result.AsInt();
    }
    // Returns void because ASSERT macros can only be used in a void function.
    void Put(com::DispId id, com::OleVariant value) { ASSERT_FALSE(FSim.PutProperty(id, value).Failed()); }
    const kelvo::FNModel& FN() const { return FSim.FN(); }
    // The attribute methods are refused with WrongState until a receipt is open, so tests that
    // expect them to succeed, or to fail for another reason, call this first.
    void OpenReceipt()
    {
        Put(p::CheckType, 0);
        ASSERT_EQ(Call(m::OpenCheck), 0);
    }

    kelvo::SimDriver FSim{kelvo::SimScript()};
};

TEST_F(SimTags, DescriptionOfEveryTypeAndOfAnUnknownTag)
{
    // Ten tags spread over nine type codes; only type 0 appears twice. The expected length is the
    // one reported by TagValueLength, such as 64 for tag 1008 and 1024 for tag 1256.
    const struct {
        int tag, type, length;
        std::string name;
    } cases[] = {
        {1008, 7, 64, "Телефон или электронный адрес покупателя"},
        {1020, 3, 6, "Сумма расчета, указанного в чеке (БСО)"},
        {1023, 11, 8, "Количество предмета расчета"},
        {1040, 2, 4, "Номер фискального документа"},
        {1055, 5, 1, "Применяемая система налогообложения"},
        {1077, 9, 6, "Фискальный признак документа"},
        {1173, 0, 1, "Тип коррекции"},
        {1256, 8, 1024, "Сведения о покупателе (клиенте)"},
        {1273, 6, 4, "Дата, время операции"},
        {2108, 0, 1, "Мера количества предмета расчета"},
    };
    for (const auto& c : cases) {
        Put(p::TagNumber, c.tag);
        ASSERT_EQ(Call(m::FNGetTagDescription), 0) << c.tag;
        EXPECT_EQ(FSim.Props().Int(p::TagType), c.type) << c.tag;
        EXPECT_EQ(FSim.Props().Int(p::TagValueLength), c.length) << c.tag;
        EXPECT_EQ(FSim.Props().Str(p::TagDescription), c.name);
    }
    // A marker value: a refused lookup must leave the output property as it was, neither clearing
    // it nor keeping a half-made answer.
    Put(p::TagDescription, "unchanged");
    // 1009 directly follows the known 1008, so a lookup that settled for the nearest tag would be
    // caught as well as one that mishandles zero, negative or large numbers.
    for (int unknown : {0, 1009, 99999, -1}) {
        Put(p::TagNumber, unknown);
        EXPECT_EQ(Call(m::FNGetTagDescription), code::InvalidParameter) << unknown;
    }
    EXPECT_EQ(FSim.Props().Str(p::TagDescription), "unchanged");
}

TEST_F(SimTags, AttributesNeedAnOpenReceipt)
{
    // The values are filled in first, so that the refusal comes from the missing receipt and not
    // from an empty address or name.
    Put(p::CustomerEmail, "a@b.ru");
    Put(p::EmailAddress, "c@d.ru");
    Put(p::UserAttributeName, "имя");
    for (com::DispId method : {m::FNSendCustomerEmail, m::FNSendSenderEmail, m::FNSendUserAttribute})
        EXPECT_EQ(Call(method), kelvo::fn::WrongState);
    // A refused call must not leave its tag behind for the next receipt.
    EXPECT_TRUE(FN().Draft.Tags.empty());
}

TEST_F(SimTags, AttributesAreKeptWithTheReceipt)
{
    OpenReceipt();
    Put(p::CustomerEmail, "+71234567890");
    ASSERT_EQ(Call(m::FNSendCustomerEmail), 0);
    Put(p::EmailAddress, "sender@example.com");
    ASSERT_EQ(Call(m::FNSendSenderEmail), 0);
    Put(p::UserAttributeName, "Имя");
    Put(p::UserAttributeValue, "Значение");
    ASSERT_EQ(Call(m::FNSendUserAttribute), 0);
    // Tags stand in the order of the calls, which is why the checks below can go by index.
    const auto& tags = FN().Draft.Tags;
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].Number, 1008);
    EXPECT_EQ(tags[0].Str, "+71234567890");
    EXPECT_EQ(tags[1].Number, 1117);
    EXPECT_EQ(tags[1].Str, "sender@example.com");
    // The user attribute is one tag holding two others: the name and the value become the nested
    // items 1085 and 1086, so three calls give three top-level tags, not four.
    EXPECT_EQ(tags[2].Number, 1084);
    EXPECT_EQ(tags[2].Type, 8);
    ASSERT_EQ(tags[2].Items.size(), 2u);
    EXPECT_EQ(tags[2].Items[0].Number, 1085);
    EXPECT_EQ(tags[2].Items[0].Str, "Имя");
    EXPECT_EQ(tags[2].Items[1].Number, 1086);
    EXPECT_EQ(tags[2].Items[1].Str, "Значение");
}

TEST_F(SimTags, AttributesOutsideTheirLengthsAreRefused)
{
    OpenReceipt();
    // 65 characters is one over the limit of 64 shared by both addresses and the attribute name.
    // The customer address and the attribute name may not be empty either.
    const struct {
        com::DispId property;
        std::string value;
        com::DispId method;
    } cases[] = {
        {p::CustomerEmail, "", m::FNSendCustomerEmail},
        {p::CustomerEmail, std::string(65, 'a'), m::FNSendCustomerEmail},
        {p::EmailAddress, std::string(65, 'a'), m::FNSendSenderEmail},
        {p::UserAttributeName, "", m::FNSendUserAttribute},
        {p::UserAttributeName, std::string(65, 'a'), m::FNSendUserAttribute},
    };
    for (const auto& c : cases) {
        Put(c.property, c.value);
        EXPECT_EQ(Call(c.method), code::InvalidParameter) << c.value;
    }
    // A valid name is put back, so only the value of 257 characters can cause the refusal.
    Put(p::UserAttributeName, "имя");
    Put(p::UserAttributeValue, std::string(257, 'a'));
    EXPECT_EQ(Call(m::FNSendUserAttribute), code::InvalidParameter);
    // 64 Cyrillic letters are 64 bytes of the register's code page.
    std::string cyrillic;
    // Each letter takes two bytes in UTF-8, so the string is 128 bytes long. A limit checked
    // against the size of the UTF-8 string would wrongly refuse it.
    for (int i = 0; i < 64; ++i)
        cyrillic += "ж";
    Put(p::CustomerEmail, cyrillic);
    EXPECT_EQ(Call(m::FNSendCustomerEmail), 0);
    // Six calls were refused above and one succeeded, so a single tag shows that none of the
    // refused ones stored anything.
    EXPECT_EQ(FN().Draft.Tags.size(), 1u);
}

} // namespace
