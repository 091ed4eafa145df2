/*
 * Sends the attributes of a receipt to the driver, one group of fields for each button. The
 * constructor lays the controls out in a scrolling form, and FormCreate later fills the document
 * list and sets the initial enabled state. Each handler copies its controls into the driver in one
 * of three ways: named properties followed by a dedicated call, separate tags, or a structure that
 * is begun, filled with the ticked fields and then sent under the same tag number. The industry
 * fields serve two buttons, one for the receipt and one for the item, through a shared list of
 * tags.
 */
#include "testprog/fn/fmuFNCheckAttributes.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cstdint>
#include <initializer_list>

namespace {

// The wheel moves the page by a tenth of its delta.
constexpr int WheelDivisor = 10;
// The document captions run to whole sentences, so the closed combo is kept narrow while its
// drop-down list is made wide.
constexpr int DocumentListWidth = 1600;
constexpr int DocumentListLength = 30;
// The index of the second item in the correction type list. The index is also the value sent in
// tag 1173, so the items must keep their order.
constexpr int CorrectionByOrder = 1;
constexpr int MaxOperationID = 255;

// Tags sent as dates in text.
QString DateText(const QDate& Date)
{
    // Day and month are padded to two digits: 5 March 2024 gives "05.03.2024". Tags 1243 and 1263
    // take this form, while 1178 and 1273 are sent as Unix time.
    return Date.toString(QStringLiteral("dd.MM.yyyy"));
}

TDateTime DateOf(const QDate& Date)
{
    // Only the calendar date is given, because the correction date has no time editor beside it.
    return EncodeDateTime({Date.year(), Date.month(), Date.day()});
}

TDateTime DateTimeOf(const QDate& Date, const QTime& Time)
{
    // Joins the values of two separate editors into one moment, down to whole seconds.
    return EncodeDateTime({Date.year(), Date.month(), Date.day(), Time.hour(), Time.minute(), Time.second()});
}

} // namespace

TfmFNCheckAttributes::TfmFNCheckAttributes(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Атрибуты чека"));

    // The fields are children of the scroll box's content widget, not of the page, so that they
    // scroll together. The page's own layout holds just the box.
    auto* box = new vcl::TVerticalScrollBox(this, WheelDivisor);
    QWidget* body = box->Content();
    auto* form = new QFormLayout(body);
    // Adds a button on a row of its own at the current end of the form, so each call has to stand
    // right after the fields that its handler reads.
    const auto button = [this, body, form](const char* name, const QString& caption, void (TfmFNCheckAttributes::*handler)()) {
        vcl::AddFieldRow(form, {vcl::NewButton(body, name, caption, this, handler)});
    };
    // An FFD 1.2 tag: its "use" box, ticked, in the label's place.
    const auto use = [body](const char* name, const QString& caption) {
        return vcl::NewCheck(body, name, caption, {.Checked = true});
    };

    edtCustomerEmail = vcl::NewEdit(body, "edtCustomerEmail", {.Text = "+71234567890"});
    vcl::AddRow(form, N_("E-mail (тел.) покупателя:"), edtCustomerEmail);
    button("btnSendCustomerEmail", N_("Передать e-mail (тел.) покупателя"),
           &TfmFNCheckAttributes::btnSendCustomerEmailClick);
    edtSenderEmail = vcl::NewEdit(body, "edtSenderEmail", {.Text = "sender@example.com"});
    vcl::AddRow(form, N_("E-mail отправителя:"), edtSenderEmail);
    button("btnSendSenderEmail", N_("Передать e-mail отправителя"), &TfmFNCheckAttributes::btnSendSenderEmailClick);

    edtUserAttributeName = vcl::NewEdit(body, "edtUserAttributeName", {.MaxLength = 64});
    vcl::AddRow(form, N_("Наименование доп. реквизита:"), edtUserAttributeName);
    edtUserAttributeValue = vcl::NewEdit(body, "edtUserAttributeValue", {.MaxLength = 256});
    vcl::AddRow(form, N_("Значение доп. реквизита:"), edtUserAttributeValue);
    button("btnSendUserAttribute", N_("Передать доп. реквизит пользователя"),
           &TfmFNCheckAttributes::btnSendUserAttributeClick);

    // The digit at the start of each caption equals the item's index.
    cbCorrectionType = vcl::NewCombo(body, "cbCorrectionType", {.Items = {N_("0. Cамостоятельно "), N_("1. По предписанию")}});
    cbCorrectionType->setCurrentIndex(0);
    vcl::AddRow(form, N_("Тип коррекции:"), cbCorrectionType);
    edtCorrectionDocNumber = vcl::NewEdit(body, "edtCorrectionDocNumber", {.Text = "0", .MaxLength = 32});
    vcl::AddRow(form, N_("Номер док-та основания корр.:"), edtCorrectionDocNumber);
    dtpCorrectionDate = vcl::NewDate(body, "dtpCorrectionDate", {.Today = true});
    vcl::AddRow(form, N_("Дата док-та основания корр.:"), dtpCorrectionDate);
    button("btnSendCorrectionData", N_("Передать данные коррекции"), &TfmFNCheckAttributes::btnSendCorrectionDataClick);

    // From here on each field has a box that decides whether its tag goes into the message.
    // Unticking it leaves the tag out, whereas an empty field with a ticked box is still added.
    chkCustomerName = use("chkCustomerName", N_("Покупатель:"));
    edtCustomerName = vcl::NewEdit(body, "edtCustomerName", {.MaxLength = 256});
    form->addRow(chkCustomerName, edtCustomerName);
    chkCustomerINN = use("chkCustomerINN", N_("ИНН покупателя:"));
    edtCustomerINN = vcl::NewEdit(body, "edtCustomerINN", {.MaxLength = 12});
    form->addRow(chkCustomerINN, edtCustomerINN);
    chkCustomerBirthday = use("chkCustomerBirthday", N_("Дата рождения покупателя:"));
    dtpCustomerBirthday = vcl::NewDate(body, "dtpCustomerBirthday", {.Today = true});
    form->addRow(chkCustomerBirthday, dtpCustomerBirthday);
    chkCustomerCitizenship = use("chkCustomerCitizenship", N_("Гражданство:"));
    edtCustomerCitizenship = vcl::NewEdit(body, "edtCustomerCitizenship",
                                          {.Text = "643", .MaxLength = 3, .ToolTip = N_("Код страны происхождения (до 3-х цифр)")});
    form->addRow(chkCustomerCitizenship, edtCustomerCitizenship);
    chkCustomerDocumentType = use("chkCustomerDocumentType", N_("Код вида документа:"));
    // Left empty here and filled in FormCreate, which must run before the selected code is asked
    // for.
    cbCustomerDocumentType = vcl::NewCombo(body, "cbCustomerDocumentType",
                                           {.NarrowLength = DocumentListLength, .DropDownWidth = DocumentListWidth});
    form->addRow(chkCustomerDocumentType, cbCustomerDocumentType);
    chkCustomerDocumentData = use("chkCustomerDocumentData", N_("Данные документа:"));
    edtCustomerDocumentData = vcl::NewEdit(body, "edtCustomerDocumentData", {.MaxLength = 64});
    form->addRow(chkCustomerDocumentData, edtCustomerDocumentData);
    chkCustomerAddress = use("chkCustomerAddress", N_("Адрес покупателя:"));
    edtCustomerAddress = vcl::NewEdit(body, "edtCustomerAddress", {.MaxLength = 256});
    form->addRow(chkCustomerAddress, edtCustomerAddress);
    button("btnSendCustomerInfo", N_("Передать сведения о покупателе"), &TfmFNCheckAttributes::btnSendCustomerInfoClick);

    chkOperationID = use("chkOperationID", N_("Идентификатор операции:"));
    // Three characters admit values up to 999, more than the tag's single byte can hold, so the
    // handler checks the range itself.
    edtOperationID = vcl::NewEdit(body, "edtOperationID", {.Text = "0", .MaxLength = 3});
    form->addRow(chkOperationID, edtOperationID);
    chkOperationData = use("chkOperationData", N_("Данные операции:"));
    edtOperationData = vcl::NewEdit(body, "edtOperationData", {.MaxLength = 64});
    form->addRow(chkOperationData, edtOperationData);
    chkOperationDate = use("chkOperationDate", N_("Дата, время операции:"));
    dtpOperationDate = vcl::NewDate(body, "dtpOperationDate", {.Today = true});
    dtpOperationTime = vcl::NewTime(body, "dtpOperationTime",
                                    {.Today = true, .CalendarPopup = false, .DisplayFormat = QStringLiteral("HH:mm:ss")});
    // Date and time share one row and one box because they are sent as a single tag.
    auto* operationDate = new QHBoxLayout;
    operationDate->addWidget(dtpOperationDate, 1);
    operationDate->addWidget(dtpOperationTime, 1);
    form->addRow(chkOperationDate, operationDate);
    button("btnSendOperationInfo", N_("Передать операционный реквизит"), &TfmFNCheckAttributes::btnSendOperationInfoClick);

    chkFOIVID = use("chkFOIVID", N_("Идентификатор ФОИВ:"));
    edtFOIVID = vcl::NewEdit(body, "edtFOIVID", {.Text = "001", .MaxLength = 3});
    form->addRow(chkFOIVID, edtFOIVID);
    chkIndustryDocDate = use("chkIndustryDocDate", N_("Дата документа основания:"));
    dtpIndustryDocDate = vcl::NewDate(body, "dtpIndustryDocDate", {.Today = true});
    form->addRow(chkIndustryDocDate, dtpIndustryDocDate);
    chkIndustryDocNumber = use("chkIndustryDocNumber", N_("Номер документа основания:"));
    edtIndustryDocNumber = vcl::NewEdit(body, "edtIndustryDocNumber", {.MaxLength = 32});
    form->addRow(chkIndustryDocNumber, edtIndustryDocNumber);
    chkIndustryValue = use("chkIndustryValue", N_("Значение отраслевого реквизита:"));
    edtIndustryValue = vcl::NewEdit(body, "edtIndustryValue", {.MaxLength = 256});
    form->addRow(chkIndustryValue, edtIndustryValue);
    // Both buttons below read the same four fields and differ in the structure tag and in the
    // driver calls used.
    button("btnSendCheckIndustry", N_("Передать рекв. чека"), &TfmFNCheckAttributes::btnSendCheckIndustryClick);
    button("btnSendItemIndustry", N_("Передать рекв. предмета расчета"), &TfmFNCheckAttributes::btnSendItemIndustryClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);

    // Connected after the index was set above, so building the page does not trigger the handler.
    // FormCreate calls it once instead.
    vcl::Connect(cbCorrectionType, &QComboBox::currentIndexChanged, this, &TfmFNCheckAttributes::ApplyCorrectionType);
}

void TfmFNCheckAttributes::FormCreate()
{
    // Each caption is stored with its code because the codes have gaps and the index cannot stand
    // in for them: the third item has index 2 but code 26.
    vcl::FillCodes(
        cbCustomerDocumentType,
        {{GetRes("21. Паспорт гражданина Российской Федерации"), 21},
         {GetRes("22. Паспорт гражданина Российской Федерации, дипломатический паспорт, служебный паспорт, "
                 "удостоверяющие личность гражданина Российской Федерации за пределами Российской Федерации"),
          22},
         {GetRes("26. Временное удостоверение личности гражданина Российской Федерации, выдаваемое на период "
                 "оформления паспорта гражданина Российской Федерации"),
          26},
         {GetRes("27. Свидетельство о рождении гражданина Российской Федерации (для граждан Российской Федерации в "
                 "возрасте до 14 лет)"),
          27},
         {GetRes("28. Иные документы, признаваемые документами, удостоверяющими личность гражданина Российской "
                 "Федерации в соответствии с законодательством Российской Федерации"),
          28},
         {GetRes("31. Паспорт иностранного гражданина"), 31},
         {GetRes("32. Иные документы, признаваемые документами, удостоверяющими личность иностранного гражданина в "
                 "соответствии с законодательством Российской Федерации и международным договором Российской "
                 "Федерации"),
          32},
         {GetRes("33. Документ, выданный иностранным государством и признаваемый в соответствии с международным "
                 "договором Российской Федерации в качестве документа, удостоверяющего личность лица без "
                 "гражданства."),
          33},
         {GetRes("34. Вид на жительство (для лиц без гражданства)"), 34},
         {GetRes("35. Разрешение на временное проживание (для лиц без гражданства)"), 35},
         {GetRes("36. Свидетельство о рассмотрении ходатайства о признании лица без гражданства беженцем на "
                 "территории Российской Федерации по существу"),
          36},
         {GetRes("37. Удостоверение беженца"), 37},
         {GetRes("38. Иные документы, признаваемые документами, удостоверяющими личность лиц без гражданства в "
                 "соответствии с законодательством Российской Федерации и международным договором Российской "
                 "Федерации"),
          38},
         {GetRes("40. Документ, удостоверяющий личность лица, не имеющего действительного документа, "
                 "удостоверяющего личность, на период рассмотрения заявления о признании гражданином Российской "
                 "Федерации или о приеме в гражданство Российской Федерации"),
          40}});
    cbCustomerDocumentType->setCurrentIndex(0);
    // Brings the number field into line with the initial type, 0, which disables it.
    ApplyCorrectionType();
}

void TfmFNCheckAttributes::ApplyCorrectionType()
{
    // A document number goes with a correction by order, and btnSendCorrectionDataClick sends it
    // under the same condition.
    edtCorrectionDocNumber->setEnabled(cbCorrectionType->currentIndex() == CorrectionByOrder);
}

void TfmFNCheckAttributes::btnSendCustomerEmailClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // The driver takes the text from its property, so the property is set before the call that
    // sends it.
    d.setCustomerEmail(edtCustomerEmail->text());
    Check(d.FNSendCustomerEmail());
}

void TfmFNCheckAttributes::btnSendSenderEmailClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setEmailAddress(edtSenderEmail->text());
    Check(d.FNSendSenderEmail());
}

void TfmFNCheckAttributes::btnSendUserAttributeClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setUserAttributeName(edtUserAttributeName->text());
    d.setUserAttributeValue(edtUserAttributeValue->text());
    Check(d.FNSendUserAttribute());
}

void TfmFNCheckAttributes::btnSendCorrectionDataClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // Read once, so the type sent and the decision about the document number rest on the same
    // value.
    const int type = cbCorrectionType->currentIndex();
    // The type goes through the general tag interface: number, type and value are set first, and
    // FNSendTag then sends them as one byte. The tags of this group are sent one by one, not as a
    // structure.
    d.setTagNumber(1173);
    d.setTagType(DriverCore::TagTypeByte);
    d.setTagValueInt(type);
    Check(d.FNSendTag());
    // For type 0 the number is left out even though the disabled field still holds text. The date
    // below is sent for both types.
    if (type == CorrectionByOrder)
        d.SendTagStr(1179, edtCorrectionDocNumber->text());
    d.SendTagUnixTime(1178, DateOf(dtpCorrectionDate->date()));
}

void TfmFNCheckAttributes::btnSendCustomerInfoClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // The fields up to SendSTLVTag are gathered under tag 1256, and the number given at the start
    // is repeated at the end. With no box ticked the structure is still begun and sent, with
    // nothing added to it.
    d.BeginSTLVTag(1256);
    if (chkCustomerName->isChecked())
        d.AddTagStr(1227, edtCustomerName->text());
    if (chkCustomerINN->isChecked())
        d.AddTagStr(1228, edtCustomerINN->text());
    // The birthday goes as dd.MM.yyyy text, unlike the operation date, which is added as Unix
    // time.
    if (chkCustomerBirthday->isChecked())
        d.AddTagStr(1243, DateText(dtpCustomerBirthday->date()));
    if (chkCustomerCitizenship->isChecked())
        d.AddTagStr(1244, edtCustomerCitizenship->text());
    // The code itself is sent, written as text: the first item gives "21", not its index 0.
    if (chkCustomerDocumentType->isChecked())
        d.AddTagStr(1245, QString::number(vcl::SelectedCode(cbCustomerDocumentType)));
    if (chkCustomerDocumentData->isChecked())
        d.AddTagStr(1246, edtCustomerDocumentData->text());
    if (chkCustomerAddress->isChecked())
        d.AddTagStr(1254, edtCustomerAddress->text());
    d.SendSTLVTag(1256);
}

void TfmFNCheckAttributes::btnSendOperationInfoClick()
{
    TPageAction action(this);
    // The identifier is one byte, read before the structure is begun.
    int operationID = 0;
    // Conversion and range check depend on the box, so text in an unticked field cannot stop the
    // sending. A bad value raises its error here, while no structure has been started.
    if (chkOperationID->isChecked()) {
        operationID = StrToInt(edtOperationID->text());
        // Without this test the cast to a byte below would wrap, and 256 would go out as 0.
        if (operationID < 0 || operationID > MaxOperationID)
            RaiseError(GetRes("Значение тега должно быть от %1 до %2").arg(0).arg(MaxOperationID).toStdString());
    }
    TDriver& d = Driver();
    d.BeginSTLVTag(1270);
    // The value is known to lie within 0 to 255 here, so the cast loses nothing.
    if (chkOperationID->isChecked())
        d.AddTagByte(1271, static_cast<uint8_t>(operationID));
    if (chkOperationData->isChecked())
        d.AddTagStr(1272, edtOperationData->text());
    // Both editors are read when the button is pressed, so the time sent is the one shown, not the
    // current time.
    if (chkOperationDate->isChecked())
        d.AddTagUnixTime(1273, DateTimeOf(dtpOperationDate->date(), dtpOperationTime->time()));
    d.SendSTLVTag(1270);
}

std::vector<std::pair<int, QString>> TfmFNCheckAttributes::IndustryTags() const
{
    // Holds tag and text pairs in ascending tag order, and is empty when no box is ticked. With
    // just the first and third boxes ticked it holds 1262 with "001", the field's initial text,
    // and 1264 with the document number. All four values are text, so the callers can add them
    // with one string call.
    std::vector<std::pair<int, QString>> tags;
    if (chkFOIVID->isChecked())
        tags.emplace_back(1262, edtFOIVID->text());
    if (chkIndustryDocDate->isChecked())
        tags.emplace_back(1263, DateText(dtpIndustryDocDate->date()));
    if (chkIndustryDocNumber->isChecked())
        tags.emplace_back(1264, edtIndustryDocNumber->text());
    if (chkIndustryValue->isChecked())
        tags.emplace_back(1265, edtIndustryValue->text());
    return tags;
}

void TfmFNCheckAttributes::btnSendCheckIndustryClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.BeginSTLVTag(1261);
    // The returned vector lives until the loop ends, so the pairs can be bound by reference.
    for (const auto& [tag, text] : IndustryTags())
        d.AddTagStr(tag, text);
    d.SendSTLVTag(1261);
}

void TfmFNCheckAttributes::btnSendItemIndustryClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // Collected before the branch because both ways of sending use the same pairs.
    const auto tags = IndustryTags();
    // A driver reporting CapCashCore gets the fields inside structure 1260. Otherwise each field
    // goes out as its own tag with no enclosing structure, so with no box ticked nothing is sent
    // at all.
    if (d.CapCashCore()) {
        d.BeginSTLVTag(1260);
        for (const auto& [tag, text] : tags)
            d.AddTagStr(tag, text);
        // The Operation form of the call is what sets the item's data apart from the receipt's,
        // which goes through SendSTLVTag. The other branch uses the matching form for single tags.
        d.SendSTLVTagOperation(1260);
    } else {
        for (const auto& [tag, text] : tags)
            d.SendTagStrOperation(tag, text);
    }
}
