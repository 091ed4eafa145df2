/*
 * Runs the marking-code commands of the fiscal storage: checking a code, accepting or declining
 * it, sending an item code, and reading and confirming notifications. The driver object is the
 * shared state: a handler sets its properties, issues a command and prints the properties that the
 * command leaves behind. Each button handler opens a TPageAction and clears the result memo first,
 * so the memo shows one action at a time. The free functions turn status numbers into text for
 * these printouts. A notification that has been read puts its number and CRC into the edits from
 * which the confirmation takes them.
 */
#include "testprog/fn/fmuFNKTN2.h"
#include "testprog/fn/KMServerExchange.h"

#include "foundation/untDriver.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/fn/FNCodeLists.h"
#include "testprog/fn/gs1_parser.h"
#include "testprog/fn/untFNNotificationArchive.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/StringUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdint>
#include <initializer_list>

namespace {

// BuildPositionTags encodes 2108 and 1023 for each measured position. 1291 is added for a
// fractional quantity and encloses 1293 and 1294.
constexpr int UnitTag = 2108;
constexpr int QuantityTag = 1023;
constexpr int FractionTag = 1291;
constexpr int NumeratorTag = 1293;
constexpr int DenominatorTag = 1294;
// The type set for a tag has to match the property that carries its value: Byte goes with
// TagValueInt, VLN with TagValueVLN, FVLN with TagValueFVLND. An STLV tag has no value of its own
// and is filled with FNAddTag.
constexpr int TagTypeByte = 0;
constexpr int TagTypeVLN = 3;
constexpr int TagTypeSTLV = 8;
constexpr int TagTypeFVLN = 11;
// The server's answer code of an answer whose check failed, with a reason.
constexpr int ServerAnswerRejected = 32;
constexpr int GS1DataMatrix = 17485;
// The lists are this many characters wide; their drop-downs show the whole items.
constexpr int ListLength = 16;

// The separators are spelled out as <0x1D> because the real character has no visible form;
// CodeText turns them back before sending.
const char* const SampleCode = "0104650117240408215Nkq+hR<0x1D>91EE11<0x1D>92Yq3vKzX8mW2pL9rT4nB6cF1hJ5sD0gA7eU+iO/xQwE0=";

QString Unknown()
{
    return GetRes("неизвестное значение");
}

// The text of Value in a table of texts indexed from 0.
QString Listed(int Value, std::initializer_list<QString> Texts, const QString& Other)
{
    // Both ends are checked because the values come from the device: with five texts, 0 to 4 are
    // looked up, while -1 and 5 give Other. Other is returned as it stands, without another
    // translation.
    if (Value < 0 || Value >= static_cast<int>(Texts.size()))
        return Other;
    return TranslateText(Texts.begin()[Value]);
}

QString Bulleted(const QString& Phrase)
{
    return QStringLiteral("  ") + TranslateText(Phrase);
}

QString WithText(int Value, const QString& Text)
{
    return QString::number(Value) + QStringLiteral(", ") + Text;
}

} // namespace

// Bit 0 says that the code was checked, bit 1 that the outcome was positive. 3 gives "checked" and
// "positive", 1 gives "checked" and "negative", and 0 gives the single line that the code cannot
// be checked, since a negative outcome is reported just for a checked code.
QStringList LocalResultToStr(int Value)
{
    QStringList lines;
    const bool checked = Value & 1;
    lines.append(checked ? Bulleted(N_("код маркировки проверен фискальным накопителем с использованием ключа проверки КП"))
                         : Bulleted(N_("код маркировки не может быть проверен фискальным накопителем с использованием "
                                       "ключа проверки КП")));
    if (Value & 2)
        lines.append(Bulleted(N_("результат проверки КП КМ фискальным накопителем с использованием ключа проверки КП "
                                 "положительный")));
    else if (checked)
        lines.append(Bulleted(N_("результат проверки КП КМ фискальным накопителем с использованием ключа проверки КП "
                                 "отрицательный")));
    return lines;
}

QString LocalErrorToStr(int Value)
{
    return Listed(Value,
                  {N_("КМ проверен в ФН"), N_("КМ данного типа не подлежит проверке в ФН"),
                   N_("ФН не содержит ключ проверки кода проверки этого КМ"),
                   N_("Проверка невозможна, так как отсутствуют теги 91 и / или 92 или их формат неверный"),
                   N_("Внутренняя ошибка в ФН при проверке этого КМ")},
                  Unknown());
}

QString MarkingType2ToStr(int Value)
{
    // 255 lies far outside the table of 0 to 5, so it is handled before the lookup.
    if (Value == 255)
        return GetRes("КМ не подлежит проверке");
    return Listed(Value,
                  {N_("Тип КМ не идентифицирован"), N_("Короткий КМ"),
                   N_("КМ со значением кода проверки длиной 88 символов, подлежащим проверке в ФН"),
                   N_("КМ со значением кода проверки длиной 44 символа, не подлежащим проверке в ФН"),
                   N_("КМ со значением кода проверки длиной 44 символа, подлежащим проверке в ФН"),
                   N_("КМ со значением кода проверки длиной 4 символа, не подлежащим проверке в ФН")},
                  Unknown());
}

// Codes other than 0 and 255 get an empty text. For 32, AddCheckLines prints the reason on a line
// of its own.
QString ServerErrorCodeToStr(int Value)
{
    if (Value == 0)
        return GetRes("Ошибок нет");
    if (Value == 255)
        return GetRes("Сервер не ответил в течение таймаута или онлайн-проверка не выполнялась");
    return QString();
}

// Unlike the local result, each of the five bits gives a line whether it is set or clear, so the
// answer has five lines for any value. 15 has bits 0 to 3 set and bit 4 clear: four favourable
// lines, then the line about a register in data transfer mode.
QStringList CheckingStatusToStr(int Value)
{
    struct TBit {
        QString Set;
        QString Clear;
    };
    const TBit bits[] = {
        {N_("код маркировки проверен"), N_("код маркировки не был проверен ФН и (или) ОИСМ")},
        {N_("результат проверки КП КМ положительный"),
         N_("результат проверки КП КМ отрицательный или код маркировки не был проверен")},
        {N_("проверка статуса ОИСМ выполнена"), N_("сведения о статусе товара от ОИСМ не получены")},
        {N_("от ОИСМ получены сведения, что планируемый статус товара корректен"),
         N_("от ОИСМ получены сведения, что планируемый статус товара некорректен или сведения о статусе товара от "
            "ОИСМ не получены")},
        {N_("результат проверки КП КМ сформирован ККТ, работающей в автономном режиме"),
         N_("результат проверки КП КМ и статуса товара сформирован ККТ, работающей в режиме передачи данных")},
    };
    QStringList lines;
    for (int bit = 0; bit < 5; ++bit)
        lines.append(Bulleted((Value >> bit) & 1 ? bits[bit].Set : bits[bit].Clear));
    return lines;
}

// Explains the same driver property as CheckingStatusToStr, but as a plain number instead of bits;
// the server code decides which reading applies. 6 has no entry and gives the unknown text.
QString CheckingReasonToStr(int Value)
{
    switch (Value) {
    case 1: return GetRes("Неверный фискальный признак");
    case 2: return GetRes("Неверный формат ответа");
    case 3: return GetRes("Неверный номер запроса в ответе");
    case 4: return GetRes("Неверный номер ФН");
    case 5: return GetRes("Неверный CRC блока данных");
    case 7: return GetRes("Неверная длина ответа");
    default: return Unknown();
    }
}

QString MarkingTypeExToStr(int Value)
{
    switch (Value) {
    case 0: return GetRes("КМ-88");
    case 1: return GetRes("Симметричный");
    case 2: return GetRes("Табачный");
    case 3: return GetRes("КМ-44");
    case 255: return GetRes("GS-1 без маркировки");
    default: return QString();
    }
}

// TypeEx counts just for GS1 DataMatrix, where it names the subtype after the colon: 17485 with 3
// gives "Код GS1 Data Matrix: КМ-44". A subtype without an entry leaves nothing after the colon.
QString MarkingTypeToStr(int Type, int TypeEx)
{
    switch (Type) {
    case 0: return GetRes("Нераспознанный код");
    case GS1DataMatrix: return GetRes("Код GS1 Data Matrix") + QStringLiteral(": ") + MarkingTypeExToStr(TypeEx);
    case 17672: return GetRes("Код EAN-8, UPC-E");
    case 17677: return GetRes("Код EAN-13, UPC-A");
    case 18702: return GetRes("Код ITF-14");
    case 20232: return GetRes("ОСУ EAN-8");
    case 20237: return GetRes("ОСУ EAN-13");
    case 20238: return GetRes("ОСУ GTIN ITF14");
    case 21062: return GetRes("Код мехового изделия");
    case 50452: return GetRes("Код EGAIS 2.0 PDF14");
    case 50462: return GetRes("Код EGAIS 3.0 Data Matrix");
    default: return GetRes("Неизвестный тип");
    }
}

QString MCCheckStatusToStr(int Value)
{
    return Listed(Value,
                  {N_("работа с КМ временно заблокирована"), N_("нет КМ на проверке"), N_("передан КМ в команде B1h"),
                   N_("сформирован запрос о статусе КМ в команде B5h"),
                   N_("получен ответ на запрос о статусе КМ в команде B6h")},
                  Unknown());
}

QString MCNotificationStatusToStr(int Value)
{
    return Listed(Value,
                  {N_("уведомление о реализации не формируется"), N_("начато формирование уведомления о реализации")},
                  Unknown());
}

QString MCStorageSizeToStr(int Value)
{
    return Listed(Value, {N_("менее чем 50%"), N_("от 50 до 80%"), N_("от 80 до 90%"), N_("более чем 90%")}, Unknown());
}

TfmFNKTN2::TfmFNKTN2(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("КТ 2"));

    // The memo starts with the sample code and keeps separators in their written form, so what it
    // holds is not yet what the driver gets; SetCode passes it through CodeText.
    memBarcode = vcl::NewMemo(this, "memBarcode", {.Text = SampleCode, .GroupSeparatorAsText = true});
    memBarcode->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* lblBarcode = vcl::NewLabel(this, "lblBarcode",
                                     N_("Данные штрихкода. Символ 0x1D следует записать как <0x1D>. При вставке в "
                                        "поле ввода заменяется автоматически"),
                                     memBarcode);
    lblBarcode->setWordWrap(true);
    rbASCII = vcl::NewRadio(this, "rbASCII", N_("Интерпретировать как ASCII"), {.Checked = true});
    rbHEX = vcl::NewRadio(this, "rbHEX", N_("Интерпретировать как HEX"));

    auto* grid = new QGridLayout;
    vcl::TFieldColumns fields(grid, 2);
    cbItemStatus = vcl::NewCombo(this, "cbItemStatus",
                                 {.Items = {N_("1. Штучный товар, реализован"), N_("2. Мерный товар, в стадии реализации"),
                                            N_("3. Штучный товар, возвращен"), N_("4. Часть товара, возвращена")},
                                  .NarrowLength = ListLength});
    fields.Add(0, N_("Планируемый статус:"), cbItemStatus);
    cbMeasureUnit = vcl::NewCombo(this, "cbMeasureUnit", {.NarrowLength = ListLength});
    fields.Add(0, N_("Мера количества:"), cbMeasureUnit);
    edtQuantity = vcl::NewEdit(this, "edtQuantity", {.Text = "1"});
    fields.Add(0, N_("Количество:"), edtQuantity);
    chkFractional = vcl::NewCheck(this, "chkFractional", N_("Дробное кол-во (ФФД 1.2):"));
    fields.AddWide(0, chkFractional);
    edtNumerator = vcl::NewEdit(this, "edtNumerator", {.Text = "1"});
    fields.Add(1, N_("Числитель:"), edtNumerator);
    edtDenominator = vcl::NewEdit(this, "edtDenominator", {.Text = "1"});
    fields.Add(1, N_("Знаменатель:"), edtDenominator);
    chkOSU = vcl::NewCheck(this, "chkOSU", N_("Признак ОСУ"));
    fields.AddWide(1, chkOSU);
    chkExtractGTIN = vcl::NewCheck(this, "chkExtractGTIN", N_("Выделять КТ из КМ"));
    fields.AddWide(1, chkExtractGTIN);
    edtNotificationNumber = vcl::NewEdit(this, "edtNotificationNumber", {.Text = "1", .Allowed = vcl::Digits});
    fields.Add(0, N_("№"), edtNotificationNumber);
    edtCRC = vcl::NewEdit(this, "edtCRC", {.Text = "1", .Allowed = vcl::Digits});
    fields.Add(1, N_("CRC"), edtCRC);
    auto* lblArchive = vcl::NewLabel(this, "lblArchive",
                                     N_("Все уведомления выгружаются в файл на странице \"Архив ФН\" (группа \"ФН сервис\")"));
    lblArchive->setWordWrap(true);

    memResult = vcl::NewReportMemo(this, "memResult");

    using THandler = void (TfmFNKTN2::*)();
    // The rows hold pointers to member functions of this class, so the lambda is needed to call
    // the chosen one on this page.
    vcl::TButtonColumn buttons(this);
    buttons.AddRows<THandler>(
        {
            {"btnCheck", N_("Проверить код маркировки"), &TfmFNKTN2::btnCheckClick},
            {"btnAccept", N_("Принять КМ"), &TfmFNKTN2::btnAcceptClick},
            {"btnDecline", N_("Отвергнуть КМ"), &TfmFNKTN2::btnDeclineClick},
            {"btnSend", N_("Передать и распознать КТ"), &TfmFNKTN2::btnSendClick},
            {"btnClearBuffer", N_("Очистить рез-ты проверок КМ"), &TfmFNKTN2::btnClearBufferClick},
            {"btnWorkStatus", N_("Запрос статуса по работе с КМ"), &TfmFNKTN2::btnWorkStatusClick},
            {"btnExchangeStatus", N_("Получить сост. передачи увед."), &TfmFNKTN2::btnExchangeStatusClick},
            {"btnBeginRead", N_("Начать чтение уведомлений"), &TfmFNKTN2::btnBeginReadClick},
            {"btnReadBlock", N_("Прочитать блок уведомления"), &TfmFNKTN2::btnReadBlockClick},
            {"btnReadNotification", N_("Прочитать уведомление"), &TfmFNKTN2::btnReadNotificationClick},
            {"btnConfirm", N_("Подтвердить выгрузку"), &TfmFNKTN2::btnConfirmClick},
        },
        [this](THandler handler) { (this->*handler)(); });

    // The code, how to read it and its position beside one column of
    // buttons (two would make the window too wide), the answers below them.
    auto* modes = new QHBoxLayout;
    modes->addWidget(rbASCII);
    modes->addWidget(rbHEX);
    modes->addStretch(1);
    auto* input = new QVBoxLayout;
    input->addWidget(lblBarcode);
    input->addWidget(memBarcode, 1);
    input->addLayout(modes);
    input->addLayout(grid);
    input->addWidget(lblArchive);
    auto* top = new QHBoxLayout;
    top->addLayout(input, 1);
    top->addLayout(buttons.Layout());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(memResult, 1);

    // activated and clicked come from the user's action, not from setCurrentIndex or setChecked.
    // Code that changes these controls therefore has to call ApplyRules itself, as FormCreate
    // does.
    vcl::Connect(cbItemStatus, &QComboBox::activated, this, &TfmFNKTN2::ApplyRules);
    vcl::Connect(chkFractional, &QCheckBox::clicked, this, &TfmFNKTN2::ApplyRules);
    vcl::Connect(chkOSU, &QCheckBox::clicked, this, &TfmFNKTN2::ApplyRules);
}

void TfmFNKTN2::FormCreate()
{
    FillMeasureUnits(cbMeasureUnit);
    cbItemStatus->setCurrentIndex(0);
    ApplyRules();
}

void TfmFNKTN2::UpdatePage()
{
    ApplyRules();
}

// Statuses 2 and 4, a measured item or a part of one, need a unit and a quantity; 1 and 3 do not.
// With status 2 and the fraction box ticked, numerator and denominator are open and the quantity
// is closed, which matches BuildPositionTags sending 1 as the quantity.
void TfmFNKTN2::ApplyRules()
{
    const int status = cbItemStatus->currentIndex() + 1;
    const bool measured = status == 2 || status == 4;
    cbMeasureUnit->setEnabled(measured);
    edtQuantity->setEnabled(measured && !chkFractional->isChecked());
    edtNumerator->setEnabled(measured && chkFractional->isChecked());
    edtDenominator->setEnabled(measured && chkFractional->isChecked());
    chkExtractGTIN->setEnabled(chkOSU->isChecked());
    // A tick left in a disabled box would still be read as checked, so it is removed together with
    // the OSU sign. setChecked does not emit clicked, so this does not call ApplyRules again.
    if (!chkExtractGTIN->isEnabled())
        chkExtractGTIN->setChecked(false);
}

// Line breaks are dropped in both modes, so a code may be wrapped over several lines. In text mode
// the written separator becomes the real character, in either letter case: ab<0x1d>91 becomes ab,
// the character 0x1D, 91. Hex text is left alone because there the separator is simply the digits
// 1D.
QString TfmFNKTN2::CodeText(const QString& MemoText, bool Hex)
{
    QString text = StringUtils::WithoutLineBreaks(MemoText);
    if (!Hex)
        text.replace(vcl::GroupSeparatorText, QString(QChar(0x1D)), Qt::CaseInsensitive);
    return text;
}

// Puts the memo's code into the driver, in BarcodeHex or BarCode depending on the radio buttons.
// The parameter hides the Driver() function that the handlers use.
void TfmFNKTN2::SetCode(TDriver& Driver)
{
    const bool hex = rbHEX->isChecked();
    const QString text = CodeText(memBarcode->toPlainText(), hex);
    if (hex) {
        // The decoded bytes are dropped: the call is there to reject text that is not strict hex
        // before the property is set.
        StringUtils::StrictHexToStr(text);
        Driver.setBarcodeHex(text);
    } else {
        Driver.setBarCode(text);
    }
}

void TfmFNKTN2::Add(const QString& Line)
{
    memResult->appendPlainText(Line);
}

void TfmFNKTN2::AddLines(const QStringList& Lines)
{
    for (const QString& line : Lines)
        Add(line);
}

// Encodes unit, quantity and, if asked for, the fraction one after another and leaves them joined
// in TLVDataHex, where the following check command finds them. TagNumber, TagType and the value
// properties are reused for each tag, so they have to be set again before each call.
void TfmFNKTN2::BuildPositionTags(TDriver& Driver)
{
    // Every text is read before the first call, so a bad one sends nothing.
    const bool fractional = chkFractional->isChecked();
    // For a fraction the quantity edit is not read at all. One third goes out as quantity 1 with
    // numerator 1 and denominator 3.
    const double quantity = fractional ? 1.0 : StrToFloat(edtQuantity->text());
    const QString numerator = edtNumerator->text().trimmed();
    const QString denominator = edtDenominator->text().trimmed();
    if (fractional) {
        // The numbers themselves are not used: the conversions stop on text that is not an
        // integer, and the driver later gets the trimmed text.
        StrToInt64(numerator);
        StrToInt64(denominator);
    }

    Driver.setTagNumber(UnitTag);
    Driver.setTagType(TagTypeByte);
    Driver.setTagValueInt(vcl::SelectedCode(cbMeasureUnit));
    Check(Driver.GetTagAsTLV());
    // The encoded tag has to be taken out now, because the next GetTagAsTLV delivers its result in
    // the same property.
    QStringList tlv{Driver.TLVDataHex()};

    Driver.setTagNumber(QuantityTag);
    Driver.setTagType(TagTypeFVLN);
    Driver.setTagValueFVLND(quantity);
    Check(Driver.GetTagAsTLV());
    tlv.append(Driver.TLVDataHex());

    if (fractional) {
        // The enclosing tag is opened first, then the two inner tags are added to it, then the
        // whole is encoded. Changing this order would leave the fraction without its parts.
        Driver.setTagNumber(FractionTag);
        Driver.setTagType(TagTypeSTLV);
        Check(Driver.FNBeginSTLVTag());
        Driver.setTagNumber(NumeratorTag);
        Driver.setTagType(TagTypeVLN);
        Driver.setTagValueVLN(numerator);
        Check(Driver.FNAddTag());
        Driver.setTagNumber(DenominatorTag);
        Driver.setTagType(TagTypeVLN);
        Driver.setTagValueVLN(denominator);
        Check(Driver.FNAddTag());
        // The inner tags have overwritten number and type, so both are set back to the enclosing
        // tag before it is encoded.
        Driver.setTagNumber(FractionTag);
        Driver.setTagType(TagTypeSTLV);
        Check(Driver.GetTagAsTLV());
        tlv.append(Driver.TLVDataHex());
    }
    // Empty pieces would leave doubled spaces in the joined hex text.
    tlv.removeAll(QString());
    Driver.setTLVDataHex(tlv.join(QLatin1Char(' ')));
}

// Prints the outcome of a check or of a send, as far as there is one. A local result of -1 prints
// nothing, and a server code of -1 ends the printout after the local part. AfterSend changes just
// the spacing of one caption.
void TfmFNKTN2::AddCheckLines(TDriver& Driver, bool AfterSend)
{
    const int localResult = Driver.CheckItemLocalResult();
    if (localResult == -1)
        return;
    Add(GetRes("Статус локальной проверки    : ") + QString::number(localResult));
    AddLines(LocalResultToStr(localResult));
    const int localError = Driver.CheckItemLocalError();
    Add(GetRes("Результат локальной проверки : ") + WithText(localError, LocalErrorToStr(localError)));
    const int type = Driver.MarkingType2();
    Add(GetRes("Распознанный тип КМ          : ") + WithText(type, MarkingType2ToStr(type)));
    const int serverCode = Driver.KMServerErrorCode();
    if (serverCode == -1)
        return;
    Add(GetRes("Код ответа ФН на команду онлайн-проверки: ") + WithText(serverCode, ServerErrorCodeToStr(serverCode)));
    // The meaning of this property depends on the server code: with 0 it is a set of bits, with 32
    // the number of a reason. With other codes it is not printed.
    const int status = Driver.KMServerCheckingStatus();
    if (serverCode == 0) {
        Add(GetRes("Результат проверки КМ        : ") + QString::number(status));
        AddLines(CheckingStatusToStr(status));
        // TLVDataHex carries the server's answer here, although before the check the same property
        // held the position's tags.
        Add(GetRes("Реквизиты ответа сервера     : ") + Driver.TLVDataHex());
    } else if (serverCode == ServerAnswerRejected) {
        const QString caption =
            AfterSend ? GetRes("Причина ошибки               : ") : GetRes("Причина ошибки             : ");
        Add(caption + WithText(status, CheckingReasonToStr(status)));
    }
}

// Reads the status as bits without looking at the server code, unlike AddCheckLines.
void TfmFNKTN2::AddSavedResult(TDriver& Driver)
{
    const int status = Driver.KMServerCheckingStatus();
    Add(GetRes("Сохраненный результат проверки КМ: ") + QString::number(status));
    AddLines(CheckingStatusToStr(status));
}

void TfmFNKTN2::btnCheckClick()
{
    TPageAction action(this);
    memResult->clear();
    TDriver& d = Driver();
    d.setItemStatus(cbItemStatus->currentIndex() + 1);
    // Cleared before the tags are built, so that a piece item, status 1 or 3, does not go out with
    // tags left in the driver by an earlier action.
    d.setTLVDataHex(QString());
    const int status = d.ItemStatus();
    if (status == 2 || status == 4)
        BuildPositionTags(d);
    // The check takes the OSU sign from this property, whereas btnSendClick passes the same box
    // through MCOSUSign.
    d.setMCCheckWithOSU(chkOSU->isChecked());
    SetCode(d);
    Check(d.FNCheckItemBarcode());
    AddCheckLines(d, false);
}

void TfmFNKTN2::btnAcceptClick()
{
    TPageAction action(this);
    memResult->clear();
    TDriver& d = Driver();
    Check(d.FNAcceptMakringCode());
    AddSavedResult(d);
}

void TfmFNKTN2::btnDeclineClick()
{
    TPageAction action(this);
    memResult->clear();
    TDriver& d = Driver();
    Check(d.FNDeclineMarkingCode());
    AddSavedResult(d);
}

void TfmFNKTN2::btnSendClick()
{
    TPageAction action(this);
    memResult->clear();
    TDriver& d = Driver();
    d.setMCOSUSign(chkOSU->isChecked());
    SetCode(d);
    // Runs after SetCode because it replaces the code set there: with both boxes ticked the driver
    // gets the GTIN alone. If GetGTIN finds none, the full code stays in place.
    if (chkOSU->isChecked() && chkExtractGTIN->isChecked()) {
        // The GTIN of the user's own code, whichever mode it is written in.
        const bool hex = rbHEX->isChecked();
        const QString text = CodeText(memBarcode->toPlainText(), hex);
        // GetGTIN works on the characters of the code, so hex is decoded first: 3031 becomes 01.
        const QString code = hex ? rtl::AnsiToQString(StringUtils::StrictHexToStr(text)) : text;
        const QString gtin = GetGTIN(code);
        if (!gtin.isEmpty())
            d.setBarCode(gtin);
    }
    // A nonzero result ends the handler with an empty memo, so no properties of an unsuccessful
    // command are printed.
    if (d.FNSendItemBarcode() != 0)
        return;
    Add(GetRes("Распознанный тип КТ: ") + MarkingTypeToStr(d.MarkingType(), d.MarkingTypeEx()));
    AddCheckLines(d, true);
}

void TfmFNKTN2::btnClearBufferClick()
{
    TPageAction action(this);
    memResult->clear();
    Check(Driver().FNMarkingClearBuffer());
}

void TfmFNKTN2::btnWorkStatusClick()
{
    TPageAction action(this);
    memResult->clear();
    TDriver& d = Driver();
    // This one command supplies the values for the whole printout below. Three of them are shown
    // with a text, the flags and the counts as bare numbers.
    Check(d.FNGetMarkingCodeWorkStatus());
    const int checkStatus = d.MCCheckStatus();
    Add(GetRes("Состояние проверки КМ               : ") + WithText(checkStatus, MCCheckStatusToStr(checkStatus)));
    const int notification = d.MCNotificationStatus();
    Add(GetRes("Сост. по форм. уведомления          : ") +
        WithText(notification, MCNotificationStatusToStr(notification)));
    Add(GetRes("Флаги разрешения команд работы с КМ : ") + QString::number(d.MCCommandFlags()));
    Add(GetRes("Кол-во сохр. результатов проверки КМ: ") + QString::number(d.MCCheckResultSavedCount()));
    Add(GetRes("Кол-во КМ, вкл. в уведомление о реализации: ") + QString::number(d.MCRealizationCount()));
    const int storage = d.MCStorageSize();
    Add(GetRes("Заполнение области хранения уведомлений   : ") + WithText(storage, MCStorageSizeToStr(storage)));
    Add(GetRes("Количество уведомлений в очереди: ") + QString::number(d.MessageCount()));
}

void TfmFNKTN2::btnExchangeStatusClick()
{
    TPageAction action(this);
    memResult->clear();
    TDriver& d = Driver();
    Check(d.FNGetKMServerExchangeStatus());
    for (const QString& line : KMServerExchangeLines(d))
        Add(line);
}

void TfmFNKTN2::btnBeginReadClick()
{
    TPageAction action(this);
    memResult->clear();
    TDriver& d = Driver();
    // Opens the reading of notifications and shows how many there are, with the number and size of
    // the first.
    Check(d.FNBeginReadNotifications());
    Add(GetRes("Количество уведомлений    : ") + QString::number(d.NotificationCount()));
    Add(GetRes("Номер первого уведомления : ") + QString::number(d.NotificationNumber()));
    Add(GetRes("Размер первого уведомления: ") + QString::number(d.NotificationSize()));
}

void TfmFNKTN2::btnReadBlockClick()
{
    TPageAction action(this);
    memResult->clear();
    TDriver& d = Driver();
    // Reads one block per click, and the printed offset tells where in the current notification it
    // belongs. btnReadNotificationClick fetches a notification in one go instead.
    Check(d.FNReadNotificationBlock());
    Add(GetRes("Номер текущего уведомления   : ") + QString::number(d.NotificationNumber()));
    Add(GetRes("Смещение текущего уведомления: ") + QString::number(d.DataOffset()));
    Add(GetRes("Размер текущего уведомления  : ") + QString::number(d.NotificationSize()));
    Add(GetRes("Блок данных                  : "));
    // DataBlock comes as a string that stands for bytes, so it is turned back into bytes before
    // the hex dump.
    Add(StringUtils::StrToHex(rtl::QStringToAnsi(d.DataBlock())));
}

void TfmFNKTN2::btnReadNotificationClick()
{
    TPageAction action(this);
    memResult->clear();
    int number = 0;
    QByteArray data;
    uint16_t crc = 0;
    // Fills number, data and CRC together; the initial zeros are just placeholders until then.
    ReadNotification(Driver(), number, data, &crc);
    Add(GetRes("Уведомление: ") + QString::number(number));
    Add(GetRes("CRC: ") + QString::number(crc));
    Add(GetRes("Данные:"));
    Add(StringUtils::StrToHex(data));
    // Hands number and CRC over to btnConfirmClick, so the notification just read can be confirmed
    // without typing. After reading block by block the user has to enter both.
    edtNotificationNumber->setText(QString::number(number));
    edtCRC->setText(QString::number(crc));
}

void TfmFNKTN2::btnConfirmClick()
{
    TPageAction action(this);
    memResult->clear();
    TDriver& d = Driver();
    // Both edits are converted before the first property is set, so an unreadable number or CRC
    // leaves the driver's properties as they were.
    const int number = StrToInt(edtNotificationNumber->text());
    const int crc = StrToInt(edtCRC->text());
    d.setNotificationNumber(number);
    d.setCheckSum(crc);
    Check(d.FNConfirmNotificationRead());
}
