// The tags the driver describes and the document attributes sent as tags:
// the description of a tag (type, value length, name) from the driver's
// own table, and the customer's and the sender's e-mail and the user
// attribute, kept with the open receipt as the FN keeps tags (SimFNTags).

#include "platform/kelvo/SimFN.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimText.h"
#include "platform/rtl/CodePage.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace kelvo {

namespace {

// A row of the driver's table; Name holds a message id, not yet translated.
struct TagInfo {
    int Number;
    int Type;
    int Length;
    const char* Name;
};

constexpr int CustomerEmailTag = 1008;
constexpr int SenderEmailTag = 1117;
constexpr int UserAttributeTag = 1084;
constexpr int UserAttributeNameTag = 1085;
constexpr int UserAttributeValueTag = 1086;
// These three limits serve both the table's rows and the checks before sending, so the length the
// driver describes is the one it enforces.
constexpr int EmailLength = 64;
constexpr int UserAttributeNameLength = 64;
constexpr int UserAttributeValueLength = 256;

// By number.
constexpr TagInfo Tags[] = {
    {CustomerEmailTag, fn::TagString, EmailLength, SimTextId("Телефон или электронный адрес покупателя")},
    {1020, 3, 6, SimTextId("Сумма расчета, указанного в чеке (БСО)")},
    {1023, 11, 8, SimTextId("Количество предмета расчета")},
    {1040, 2, 4, SimTextId("Номер фискального документа")},
    {1055, 5, 1, SimTextId("Применяемая система налогообложения")},
    {1077, 9, 6, SimTextId("Фискальный признак документа")},
    {UserAttributeTag, fn::TagSTLV, 328, SimTextId("Дополнительный реквизит пользователя")},
    {UserAttributeNameTag, fn::TagString, UserAttributeNameLength,
     SimTextId("Наименование дополнительного реквизита пользователя")},
    {UserAttributeValueTag, fn::TagString, UserAttributeValueLength,
     SimTextId("Значение дополнительного реквизита пользователя")},
    {SenderEmailTag, fn::TagString, EmailLength, SimTextId("Адрес электронной почты отправителя чека")},
    {1173, 0, 1, SimTextId("Тип коррекции")},
    {1178, 6, 4, SimTextId("Дата совершения корректируемого расчета")},
    {1179, fn::TagString, 32, SimTextId("Номер предписания налогового органа")},
    {1227, fn::TagString, 256, SimTextId("Покупатель (клиент)")},
    {1228, fn::TagString, 12, SimTextId("ИНН покупателя (клиента)")},
    {1243, fn::TagString, 10, SimTextId("Дата рождения покупателя (клиента)")},
    {1244, fn::TagString, 3, SimTextId("Гражданство")},
    {1245, fn::TagString, 2, SimTextId("Код вида документа, удостоверяющего личность")},
    {1246, fn::TagString, 64, SimTextId("Данные документа, удостоверяющего личность")},
    {1254, fn::TagString, 256, SimTextId("Адрес покупателя (клиента)")},
    {1256, fn::TagSTLV, 1024, SimTextId("Сведения о покупателе (клиенте)")},
    {1260, fn::TagSTLV, 328, SimTextId("Отраслевой реквизит предмета расчета")},
    {1261, fn::TagSTLV, 328, SimTextId("Отраслевой реквизит чека")},
    {1262, fn::TagString, 3, SimTextId("Идентификатор ФОИВ")},
    {1263, fn::TagString, 10, SimTextId("Дата документа основания")},
    {1264, fn::TagString, 32, SimTextId("Номер документа основания")},
    {1265, fn::TagString, 256, SimTextId("Значение отраслевого реквизита")},
    {1270, fn::TagSTLV, 144, SimTextId("Операционный реквизит чека")},
    {1271, 0, 1, SimTextId("Идентификатор операции")},
    {1272, fn::TagString, 64, SimTextId("Данные операции")},
    {1273, 6, 4, SimTextId("Дата, время операции")},
    {2108, 0, 1, SimTextId("Мера количества предмета расчета")},
};

// A binary search, so the rows of Tags must stay in rising order of Number; a row out of place
// could hide itself or others. For 1050 the search stops at 1055, the numbers differ and the
// answer is null. A number above the last row stops at the end, which is tested before it is read.
const TagInfo* FindInfo(int number)
{
    const auto it = std::lower_bound(std::begin(Tags), std::end(Tags), number,
                                     [](const TagInfo& t, int n) { return t.Number < n; });
    return it != std::end(Tags) && it->Number == number ? &*it : nullptr;
}

// The text as the register stores it: its length in bytes of the
// register's code page.
int StoredLength(const std::string& text)
{
    // The code page takes one byte for a Cyrillic letter where UTF-8 takes two: 64 such letters
    // are 128 bytes in the program but fit a limit of 64.
    return static_cast<int>(rtl::Utf8ToBytes(rtl::CodePage::Cp866, text).size());
}

// The text goes into the tag as it came; the code page is used only to measure it.
FNTag StringTag(int number, std::string text)
{
    FNTag tag;
    tag.Number = number;
    tag.Type = fn::TagString;
    tag.Str = std::move(text);
    return tag;
}

// An e-mail (or telephone) tag of the open document; an empty or too long
// text is refused.
int SendEmail(SimDriver& s, FNModel& model, int number, com::DispId property)
{
    // The tag's number and the property holding the text come from the caller, so both e-mail
    // commands share one check.
    const std::string& text = s.Props().Str(property);
    // 64 stored bytes pass and 65 are refused, before anything is kept with the document.
    if (text.empty() || StoredLength(text) > EmailLength)
        return code::InvalidParameter;
    return KeepDocumentTag(s, model, StringTag(number, text));
}

// Builds one composite tag out of two properties, so the name and the value are kept together or
// not at all.
int SendUserAttribute(SimDriver& s, FNModel& model)
{
    const std::string& name = s.Props().Str(prop::UserAttributeName);
    const std::string& value = s.Props().Str(prop::UserAttributeValue);
    // The name must not be empty, but an empty value is accepted; both are measured in stored
    // bytes.
    if (name.empty() || StoredLength(name) > UserAttributeNameLength ||
        StoredLength(value) > UserAttributeValueLength)
        return code::InvalidParameter;
    // The outer tag has no text of its own: its content is the two nested string tags, the name
    // first and the value after it.
    FNTag attribute;
    attribute.Number = UserAttributeTag;
    attribute.Type = fn::TagSTLV;
    attribute.Items.push_back(StringTag(UserAttributeNameTag, name));
    attribute.Items.push_back(StringTag(UserAttributeValueTag, value));
    return KeepDocumentTag(s, model, std::move(attribute));
}

} // namespace

// The sending handlers each hold a share of the model, so it lives as long as they do. The
// description handler needs no model and captures nothing.
void InstallTags(SimDriver& sim, const std::shared_ptr<FNModel>& fn)
{
    // The driver's own table: no exchange.
    sim.HandleLocal(method::FNGetTagDescription, [](SimDriver& s) {
        PropertyBag& p = s.Props();
        const TagInfo* info = FindInfo(p.Int(prop::TagNumber));
        // An unknown number leaves before any property is set, so the results of an earlier call
        // stay in place.
        if (!info)
            return code::InvalidParameter;
        p.Set(prop::TagType, info->Type);
        p.Set(prop::TagValueLength, info->Length);
        // Translated at each call, so a translator installed later still takes effect while the
        // table keeps its ids.
        p.Set(prop::TagDescription, SimText(info->Name));
        return code::Ok;
    });
    // The customer's address comes from CustomerEmail and goes into tag 1008; the sender's comes
    // from EmailAddress and goes into tag 1117.
    sim.Handle(method::FNSendCustomerEmail,
               [fn](SimDriver& s) { return SendEmail(s, *fn, CustomerEmailTag, prop::CustomerEmail); });
    sim.Handle(method::FNSendSenderEmail,
               [fn](SimDriver& s) { return SendEmail(s, *fn, SenderEmailTag, prop::EmailAddress); });
    // Reads its two properties itself, so unlike the e-mail commands it needs no tag number here.
    sim.Handle(method::FNSendUserAttribute, [fn](SimDriver& s) { return SendUserAttribute(s, *fn); });
}

} // namespace kelvo
