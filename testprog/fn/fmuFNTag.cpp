/*
 * Edits one tag and moves it between the page and the driver. The selected type code is turned
 * into a set of flags by InputsOf, and those flags decide both which fields are enabled and which
 * are parsed and sent, so the two cannot drift apart. Sending runs CopyToDriver first and then one
 * driver call. Reading a description goes the other way, from the driver into the type list, the
 * length and the description field.
 */
#include "testprog/fn/fmuFNTag.h"

#include "foundation/BinUtils.h"
#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QTimeEdit>

#include <cstdint>
#include <initializer_list>

namespace {

// These values go to the driver as TagType, so they are codes and not list positions; 4 and 10 are
// not used.
enum TTagTypeCode {
    ttByte = 0,
    ttUint16 = 1,
    ttUInt32 = 2,
    ttVLN = 3,
    ttBitField = 5,
    ttUnixTime = 6,
    ttString = 7,
    ttSTLV = 8,
    ttByteArray = 9,
    ttFVLN = 11,
};

// The value inputs a type uses.
struct TTypeInputs {
    bool Int = false;
    bool Str = false;
    bool FVLN = false;
    bool Bin = false;
    bool DateTime = false;
    // Accompanies Bin or FVLN and is not a value by itself.
    bool Length = false;
};

// A type that falls to the default, such as ttSTLV or ttByteArray, gets no value input, so only
// its number and type are passed on. The negative code of an empty selection ends there too, which
// disables every value field.
TTypeInputs InputsOf(int Code)
{
    switch (Code) {
    case ttByte:
    case ttUint16:
    case ttUInt32: return {.Int = true};
    case ttVLN:
    case ttBitField: return {.Bin = true, .Length = true};
    case ttFVLN: return {.FVLN = true, .Length = true};
    case ttUnixTime: return {.DateTime = true};
    case ttString: return {.Str = true};
    default: return {};
    }
}

// The largest value of an integer type.
int64_t IntTypeMax(int Code)
{
    // The default serves ttUInt32, the only other code that InputsOf marks as Int. Its literal is
    // unsigned and widens to 4294967295, not to -1.
    switch (Code) {
    case ttByte: return 0xFF;
    case ttUint16: return 0xFFFF;
    default: return 0xFFFFFFFF;
    }
}

// Eight bytes is also the width of the int64_t the text is parsed into.
constexpr int MaxBinLength = 8;

// The integer text as the type's unsigned value, refused outside its range.
int64_t ReadTagInt(const QString& Text, int Code)
{
    // Parsing in 64 bits leaves room above the largest type, so 4294967296 reaches the range test
    // instead of wrapping to 0. For ttByte, 255 passes and 256 is refused.
    const int64_t value = StrToInt64(Text);
    const int64_t max = IntTypeMax(Code);
    if (value < 0 || value > max)
        RaiseError(GetRes("Значение тега должно быть от %1 до %2").arg(0).arg(max).toStdString());
    return value;
}

// The BIN text as Length bytes, least significant first; refused when the
// length is outside 1 to 8 or the value does not fit it.
QByteArray ReadTagBin(const QString& Text, const QString& LengthText)
{
    const int64_t value = StrToInt64(Text);
    const int length = StrToInt(LengthText);
    // Must precede the next test, which shifts by 8 times the length and needs a count from 8 to
    // 56.
    if (length < 1 || length > MaxBinLength)
        RaiseError(GetRes("Длина значения тега BIN должна быть от 1 до 8 байт").toStdString());
    // For a length of 2 the limit is 1 shifted by 16, or 65536, so 65535 fits and 65536 does not.
    // A length of 8 skips the shift, since shifting by 64 is undefined and a non-negative int64_t
    // fits in eight bytes anyway.
    if (value < 0 || (length < MaxBinLength && value >= (int64_t(1) << (8 * length))))
        RaiseError(GetRes("Значение тега BIN не помещается в %1 байт").arg(length).toStdString());
    return IntToBin(value, length);
}

} // namespace

TfmFNTag::TfmFNTag(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Теги ОФД"));

    auto* form = new QFormLayout;
    // Left empty here; FormCreate fills it.
    cbTagType = vcl::NewCombo(this, "cbTagType");
    vcl::AddRow(form, N_("Тип тега:"), cbTagType);
    edtTagNumber = vcl::NewEdit(this, "edtTagNumber", {.Text = "0"});
    vcl::AddRow(form, N_("Номер тега:"), edtTagNumber);
    edtValueStr = vcl::NewEdit(this, "edtValueStr", {.Text = " "});
    vcl::AddRow(form, N_("Значение тега строка:"), edtValueStr);
    edtValueInt = vcl::NewEdit(this, "edtValueInt", {.Text = "0"});
    vcl::AddRow(form, N_("Значение тега целое:"), edtValueInt);
    dtpDate = vcl::NewDate(this, "dtpDate", {.Today = true});
    // Seconds are shown because CopyToDriver sends them with the tag.
    dtpTime = vcl::NewTime(this, "dtpTime",
                           {.Today = true, .CalendarPopup = false, .DisplayFormat = QStringLiteral("HH:mm:ss")});
    vcl::AddRow(form, N_("Значение тега дата и время:"), {dtpDate, dtpTime});
    edtValueFVLN = vcl::NewEdit(this, "edtValueFVLN", {.Text = "0"});
    vcl::AddRow(form, N_("Значение тега FVLN:"), edtValueFVLN);
    edtValueLength = vcl::NewEdit(this, "edtValueLength", {.Text = "0"});
    vcl::AddRow(form, N_("Длина значеня тега, байт:"), edtValueLength);
    edtValueBin = vcl::NewEdit(this, "edtValueBin", {.Text = "0"});
    vcl::AddRow(form, N_("Значение тега BIN:"), edtValueBin);
    edtDescription = vcl::NewEdit(this, "edtDescription", {.ReadOnly = true});
    vcl::AddRow(form, N_("Описание:"), edtDescription);

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnSendTag", N_("Отправить тег"), &TfmFNTag::btnSendTagClick);
    buttons.Add("btnSendTagOperation", N_("Отпр. тег привязанный к операции"), &TfmFNTag::btnSendTagOperationClick);
    buttons.Add("btnGetTagDescription", N_("Получить описание тега"), &TfmFNTag::btnGetTagDescriptionClick);
    buttons.Add("btnCurrentDateTime", N_("Текущие дата и время"), &TfmFNTag::btnCurrentDateTimeClick);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());

    // This signal also comes from changes made in code, while activated comes when the user picks
    // an item, even the current one. One choice can therefore run ApplyTagType twice, which gives
    // the same state.
    vcl::Connect(cbTagType, &QComboBox::currentIndexChanged, this, &TfmFNTag::ApplyTagType);
    vcl::Connect(cbTagType, &QComboBox::activated, this, &TfmFNTag::ApplyTagType);
}

void TfmFNTag::FormCreate()
{
    // Each text is stored with its code because position and code differ: position 4 holds ttFVLN,
    // which is 11. Read the choice with SelectedCode, not with currentIndex.
    vcl::FillCodes(cbTagType, {{GetRes("0. Тип Byte"), ttByte},
                               {GetRes("1. Тип Uint16"), ttUint16},
                               {GetRes("2. Тип UInt32"), ttUInt32},
                               {GetRes("3. Тип VLN"), ttVLN},
                               {GetRes("11. Тип FVLN"), ttFVLN},
                               {GetRes("5. Тип \"битовое поле\""), ttBitField},
                               {GetRes("6. Тип UnixTime\""), ttUnixTime},
                               {GetRes("7. Тип \"строка\"\""), ttString},
                               {GetRes("8. Тип STLV"), ttSTLV},
                               {GetRes("9. Тип ByteArray"), ttByteArray}});
    cbTagType->setCurrentIndex(0);
    // Called directly because setCurrentIndex emits no change signal when the first item is
    // already current.
    ApplyTagType();
}

void TfmFNTag::UpdatePage()
{
    ApplyTagType();
}

// Changes only the enabled state. The text of a disabled field stays, so returning to a type
// brings its earlier input back.
void TfmFNTag::ApplyTagType()
{
    const TTypeInputs inputs = InputsOf(vcl::SelectedCode(cbTagType));
    edtValueStr->setEnabled(inputs.Str);
    edtValueInt->setEnabled(inputs.Int);
    dtpDate->setEnabled(inputs.DateTime);
    dtpTime->setEnabled(inputs.DateTime);
    edtValueFVLN->setEnabled(inputs.FVLN);
    edtValueLength->setEnabled(inputs.Length);
    edtValueBin->setEnabled(inputs.Bin);
}

void TfmFNTag::CopyToDriver()
{
    const int number = StrToInt(edtTagNumber->text());
    const int type = vcl::SelectedCode(cbTagType);
    // Has to come before InputsOf, which would accept a negative code and return no inputs.
    if (type < 0)
        RaiseError(GetRes("Не выбран тип тега").toStdString());
    const TTypeInputs inputs = InputsOf(type);
    // Zero and the empty array only fill the locals of unused inputs; the same flags below keep
    // them from being sent. The value stays 64 bits wide here: 4294967295 passes the check and
    // turns into -1 only in the cast further down.
    const int64_t valueInt = inputs.Int ? ReadTagInt(edtValueInt->text(), type) : 0;
    const double valueFVLN = inputs.FVLN ? StrToFloat(edtValueFVLN->text()) : 0;
    const QByteArray valueBin = inputs.Bin ? ReadTagBin(edtValueBin->text(), edtValueLength->text()) : QByteArray();
    // For a BIN value ReadTagBin has already checked this same text against 1 to 8; for FVLN it is
    // parsed here for the first time.
    const int length = inputs.Length ? StrToInt(edtValueLength->text()) : 0;
    TDateTime when;
    if (inputs.DateTime) {
        const QDate date = dtpDate->date();
        const QTime time = dtpTime->time();
        when = EncodeDateTime({date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()});
    }

    // All parsing is done by now. Value properties that the type does not use are not written and
    // keep what they held before.
    TDriver& d = Driver();
    d.setTagNumber(number);
    d.setTagType(type);
    // UInt32 values above the signed range travel as their 32-bit pattern.
    if (inputs.Int)
        d.setTagValueInt(static_cast<int32_t>(static_cast<uint32_t>(valueInt)));
    if (inputs.Str)
        d.setTagValueStr(edtValueStr->text());
    if (inputs.FVLN)
        d.setTagValueFVLND(valueFVLN);
    if (inputs.Bin)
        d.setTagValueBin(rtl::AnsiToQString(valueBin));
    if (inputs.DateTime)
        d.setTagValueDateTime(when);
    if (inputs.Length)
        d.setTagValueLength(length);
}

// CopyToDriver raises on refused input, so FNSendTag is not reached with a half-filled tag.
void TfmFNTag::btnSendTagClick()
{
    TPageAction action(this);
    CopyToDriver();
    Driver().FNSendTag();
}

// Prepares the same properties as btnSendTagClick; only the driver method differs.
void TfmFNTag::btnSendTagOperationClick()
{
    TPageAction action(this);
    CopyToDriver();
    Driver().FNSendTagOperation();
}

// Only the tag number is read from the page, so invalid text in the value fields does not matter.
// Check comes before any field is changed, so a failed request leaves the page as it was.
void TfmFNTag::btnGetTagDescriptionClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setTagNumber(StrToInt(edtTagNumber->text()));
    Check(d.FNGetTagDescription());
    // A type the list lacks leaves no selection, and no value input to use.
    if (!vcl::SelectCode(cbTagType, d.TagType()))
        cbTagType->setCurrentIndex(-1);
    // Needed even though the list is connected: if the returned type was already selected, no
    // signal is emitted.
    ApplyTagType();
    edtValueLength->setText(QString::number(d.TagValueLength()));
    edtDescription->setText(d.TagDescription());
}

// Date and time come from one reading of the clock, so they cannot fall on either side of
// midnight. Nothing is sent to the driver.
void TfmFNTag::btnCurrentDateTimeClick()
{
    const QDateTime now = QDateTime::currentDateTime();
    dtpDate->setDate(now.date());
    dtpTime->setTime(now.time());
}
