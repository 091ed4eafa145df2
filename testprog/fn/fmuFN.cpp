/*
 * Builds a page with a report memo, two input fields and a column of buttons, and turns button
 * clicks into calls on the driver. A typical handler opens a TPageAction, creates a TFNReport over
 * the memo, copies input fields into driver properties, makes the call and then reads the answer
 * back from other driver properties. Those properties are the shared state: the Add... methods
 * take most of their data from the driver, not from parameters, so they have to run after the call
 * that filled it and before the next one. The free functions turn numeric codes into display text,
 * and KeyUpdateAccessField supplies the bytes for the one command that is assembled here by hand.
 */
#include "testprog/fn/fmuFN.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/fn/untFNKeys.h"
#include "testprog/fn/FNDocFile.h"
#include "testprog/fn/untFNReport.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/PrinterTypes.h"
#include "testprog/frame/untUtil.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Serves both for the lookup and for the error messages, so a message names exactly the setting
// that was looked up.
constexpr const char* AccessFieldName = "KeyUpdateAccessField";
// The key-update command opens with this byte and KeyUpdateCommand, in that order; the access
// field follows them.
constexpr uint8_t KeyUpdatePrefix = 0xFE;
constexpr uint8_t KeyUpdateCommand = 0xE1;
// Handed to the button column in the constructor. The table there has 24 rows, twice this number.
constexpr int ButtonRows = 12;

// Text is appended as it comes, so the caller passes it already translated.
QString HexAndText(int Value, const QString& Text)
{
    return TFNReport::HexH(Value) + QStringLiteral(", ") + Text;
}

// For values that have no single text of their own, such as flag words: the same number twice,
// first through HexH and then in decimal.
QString HexAndDec(int Value)
{
    return TFNReport::HexH(Value) + QStringLiteral(", ") + QString::number(Value);
}

// Common part of the two-valued codes. Zero and One arrive as texts marked with N_, and just the
// chosen one is translated here. A value other than 0 and 1, negative ones included, gives the
// text for an unknown value rather than an error.
QString ValueText(int Value, const QString& Zero, const QString& One)
{
    switch (Value) {
    case 0: return TranslateText(Zero);
    case 1: return TranslateText(One);
    default: return GetRes("Неизвестное значение");
    }
}

} // namespace

// Returns the text without the number; btnFNGetStatusClick puts the number in front with
// HexAndText.
QString FNDocumentDataToStr(int Value)
{
    return ValueText(Value, N_("Нет данных документа"), N_("Получены данные документа"));
}

QString FNSessionStateToStr(int Value)
{
    return ValueText(Value, N_("Смена закрыта"), N_("Смена открыта"));
}

QString FNVersionTypeToStr(int Value)
{
    return ValueText(Value, N_("Отладочная версия"), N_("Серийная версия"));
}

// Unlike the converters above, this one puts the decimal value in front itself, so 255 becomes
// "255, ФН не поддерживает ОСУ" and the caller adds no number. An unlisted value keeps its number
// too, which leaves the code readable when its meaning is not known here.
QString OSUSupportStatusToStr(int Value)
{
    QString text;
    switch (Value) {
    case 0: text = GetRes("ФН поддерживает ОСУ, функция не активна"); break;
    case 1: text = GetRes("ФН поддерживает ОСУ, функция активна"); break;
    case 255: text = GetRes("ФН не поддерживает ОСУ"); break;
    default: text = GetRes("Неизвестный код ответа"); break;
    }
    return QString::number(Value) + QStringLiteral(", ") + text;
}

// The answers 0 to 2 are successes and count the updated keys; 254 and 255 are failures. Values
// from 3 to 253 fall to the default text, which does not show the number.
QString KeyUpdateAnswerToStr(uint8_t Answer)
{
    switch (Answer) {
    case 0: return GetRes("Успешно. 0 ключей обновлено");
    case 1: return GetRes("Успешно. 1 ключ обновлен");
    case 2: return GetRes("Успешно. 2 ключа обновлено");
    // One code stands for several causes, so the text lists them over three lines. The line breaks
    // stay outside GetRes, which leaves each line a separate string to translate.
    case 254:
        return GetRes("Ошибка. См. напечатанное.") + QStringLiteral("\r\n") +
               GetRes(" Либо не поддерживается данной прошивкой,") + QStringLiteral("\r\n") +
               GetRes(" либо ключи уже обновлены");
    case 255: return GetRes("Нет связи с сервером ОКП");
    default: return GetRes("Неизвестный ответ");
    }
}

// Reads the setting, checks it and only then decodes it. A value such as 0A1b2C3d passes, as
// digits of either case are allowed, and gives the four bytes 0A 1B 2C 3D.
QByteArray KeyUpdateAccessField()
{
    // The value is the firmware's secret: no message quotes it.
    const std::optional<std::string> value = rtl::ConfigValue(AccessFieldName);
    // An unset and an empty setting count as the same mistake and get their own message, apart
    // from the one for a malformed value.
    if (!value || value->empty())
        throw Exception(GetRes("Не задано значение настройки %1 (8 шестнадцатеричных цифр)")
                            .arg(QLatin1String(AccessFieldName))
                            .toStdString());
    const QByteArray text = QByteArray::fromStdString(*value);
    // The digits are checked by hand because QByteArray::fromHex does not report bad input: it
    // skips characters that are not hex digits, and a mistyped value would come out as a shorter
    // field.
    static const QByteArray hexDigits("0123456789abcdefABCDEF");
    // Nothing is trimmed, so a space before or after the digits makes the value invalid.
    bool valid = text.size() == 8;
    for (char c : text)
        valid = valid && hexDigits.contains(c);
    // The message gives the name of the setting and the expected form, but not the value found,
    // which keeps to the rule at the top of the function.
    if (!valid)
        throw Exception(GetRes("Неверное значение настройки %1: нужны 8 шестнадцатеричных цифр")
                            .arg(QLatin1String(AccessFieldName))
                            .toStdString());
    // Eight checked digits make exactly four bytes.
    return QByteArray::fromHex(text);
}

// Creates the controls first and arranges them at the end. The pointers Memo, edtRequestType and
// edtDocumentNumber have no initial values in the class, so they must all be assigned here before
// a handler can run.
TfmFN::TfmFN(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Состояние ФН"));

    Memo = vcl::NewReportMemo(this, "Memo");
    auto* fields = new QFormLayout;
    // The handlers convert the text of these two fields with StrToInt, and the initial 0 gives
    // them a number to work with before the user has typed one.
    edtRequestType = vcl::NewEdit(this, "edtRequestType", {.Text = "0", .Allowed = vcl::DigitsAndPoint});
    vcl::AddRow(fields, N_("Тип запроса:"), edtRequestType);
    edtDocumentNumber = vcl::NewEdit(this, "edtDocumentNumber", {.Text = "0", .Allowed = vcl::DigitsAndPoint});
    vcl::AddRow(fields, N_("Номер документа:"), edtDocumentNumber);

    // One row ties together the object name, caption, handler and tooltip of a button. A new
    // button needs a row here and a handler of the same signature: no parameters and no result.
    struct TButtonRow {
        const char* Name;
        QString Caption;
        void (TfmFN::*Handler)();
        QString Hint;
    };
    // The buttons are added in the order of these rows. Most hints are the name of the driver
    // method behind the button, which shows that btnCloseSession runs PrintReportWithCleaning;
    // btnUpdateKeys shows a firmware requirement instead.
    const TButtonRow rows[] = {
        {"btnFNGetStatus", N_("Запрос статуса ФН"), &TfmFN::btnFNGetStatusClick, "FNGetStatus"},
        {"btnFNGetSerial", N_("Запрос номера ФН"), &TfmFN::btnFNGetSerialClick, "FNGetSerial"},
        {"btnFNGetExpirationTime", N_("Запрос срока действ. ФН"), &TfmFN::btnFNGetExpirationTimeClick,
         "FNGetExpirationTime"},
        {"btnFNGetVersion", N_("Запрос версии ФН"), &TfmFN::btnFNGetVersionClick, "FNGetVersion"},
        {"btnFNResetState", N_("Сбросить состояние ФН"), &TfmFN::btnFNResetStateClick, "FNResetState"},
        {"btnFNCancelDocument", N_("Отменить документ в ФН"), &TfmFN::btnFNCancelDocumentClick, "FNCancelDocument"},
        {"btnFNFindDocument", N_("Найти фиск. документ"), &TfmFN::btnFNFindDocumentClick, "FNFindDocument"},
        {"btnOpenSession", N_("Открыть смену в ФН"), &TfmFN::btnOpenSessionClick, "OpenSession"},
        {"btnFNBeginOpenSession", N_("Начать откр. смены в ФН"), &TfmFN::btnFNBeginOpenSessionClick,
         "FNBeginOpenSession"},
        {"btnFNBeginCloseSession", N_("Начать закр. смены в ФН"), &TfmFN::btnFNBeginCloseSessionClick,
         "FNBeginCloseSession"},
        {"btnCloseSession", N_("Закрыть смену в ФН"), &TfmFN::btnCloseSessionClick, "PrintReportWithCleaning"},
        {"btnFNGetCurrentSessionParams", N_("Параметры текущей смены"), &TfmFN::btnFNGetCurrentSessionParamsClick,
         "FNGetCurrentSessionParams"},
        {"btnFNCloseFiscalMode", N_("Закрыть фиск. режим"), &TfmFN::btnFNCloseFiscalModeClick, "FNCloseFiscalMode"},
        {"btnFNBeginCloseFiscalMode", N_("Начать закр. фиск. режима"), &TfmFN::btnFNBeginCloseFiscalModeClick,
         "FNBeginCloseFiscalMode"},
        {"btnFNBeginCalculationStateReport", N_("Начать отчет о сост. расчетов"),
         &TfmFN::btnFNBeginCalculationStateReportClick, "FNBeginCalculationStateReport"},
        {"btnFNBuildCalculationStateReport", N_("Сформ. отчет о сост. расчетов"),
         &TfmFN::btnFNBuildCalculationStateReportClick, "FNBuildCalculationStateReport"},
        {"btnFNCountersSync", N_("Синхр регистры со счетч. ФН"), &TfmFN::btnFNCountersSyncClick, "FNCountersSync"},
        {"btnFNGetFreeMemoryResource", N_("Запр. ресурса своб. памяти ФН"), &TfmFN::btnFNGetFreeMemoryResourceClick,
         "FNGetFreeMemoryResource"},
        {"btnFNReadFiscalBarcode", N_("Прочитать QR чека"), &TfmFN::btnFNReadFiscalBarcodeClick,
         "FNReadFiscalBarcode"},
        {"btnUpdateKeys", N_("Обновление ключей ОКП"), &TfmFN::btnUpdateKeysClick,
         N_("Требуется прошивка 13.02.23 и новее")},
        {"btnFNGetImplementation", N_("Запрос исполнения ФН"), &TfmFN::btnFNGetImplementationClick,
         "FNGetImplementation"},
        {"btnFNGetDocumentSize", N_("Запрос размера док-та в ФН"), &TfmFN::btnFNGetDocumentSizeClick,
         "FNGetDocumentSize"},
        {"btnFNGetOSUSupportStatus", N_("Запрос статуса поддержки ОСУ"), &TfmFN::btnFNGetOSUSupportStatusClick,
         "FNGetOSUSupportStatus"},
        {"btnSave", N_("Сохранить..."), &TfmFN::btnSaveClick, QString()},
    };
    vcl::TButtonColumn buttons(this, ButtonRows);
    // The empty hint of btnSave simply leaves that button without a tooltip.
    for (const TButtonRow& row : rows)
        buttons.Add(row.Name, row.Caption, row.Handler)->setToolTip(row.Hint);

    // The fields under the memo: the buttons alone are as tall as the page.
    auto* left = new QVBoxLayout;
    // The stretch factor gives the spare height to the memo, while the fields below keep their
    // natural height.
    left->addWidget(Memo, 1);
    left->addLayout(fields);
    auto* layout = new QHBoxLayout(this);
    // Likewise in width: the left part grows with the page and the button column does not.
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

// The blocks of the report

void TfmFN::AddFNLifeState(TFNReport& Report, int LifeState)
{
    Report.AddSeparator();
    Report.AddLine(GetRes("Состояние фазы жизни"), HexAndDec(LifeState));
    Report.AddSeparator();
    // The labels carry no bit numbers, so only their position in the list ties a label to a bit.
    // Inserting or reordering labels would change the meaning of the ones after them; the same
    // holds for the other AddBits lists on this page.
    Report.AddBits(LifeState,
                   {N_("Проведена настройка ФН"), N_("Открыт фискальный режим"), N_("Закрыт фискальный режим"),
                    N_("Закончена передача фискальных данных в ОФД")},
                   TFNReport::LineWidth);
    Report.AddSeparator();
}

// Prints the three values that the known document types share. They come from the driver, so the
// call that found the document must be the last one made.
void TfmFN::AddDocumentHeader(TFNReport& Report)
{
    TDriver& d = Driver();
    Report.AddLine(GetRes("Дата"), TFNReport::DateAndTime(d.Date(), d.Time()));
    Report.AddLine(GetRes("Номер ФД"), TFNReport::Unsigned(d.DocumentNumber()));
    Report.AddLine(GetRes("Фискальный признак"), TFNReport::Unsigned(d.FiscalSign()));
}

// The code is a set of bits: the raw number comes first and then its breakdown, so more than one
// tax system can apply at once.
void TfmFN::AddTaxSystem(TFNReport& Report, int TaxType)
{
    Report.AddLine(GetRes("Код сист. налогообложения"), QString::number(TaxType));
    Report.AddBits(TaxType, {N_("ОСН"), N_("УСН доход"), N_("УСН доход минус расход"), N_("ЕНВД"), N_("ЕСХН"),
                             N_("Патент")});
}

// The number is printed before its bits, so a bit without a label still shows up in the total.
void TfmFN::AddWorkMode(TFNReport& Report, int WorkMode)
{
    Report.AddLine(GetRes("Режим работы"), QString::number(WorkMode));
    Report.AddBits(WorkMode, {N_("Шифрование"), N_("Автономный режим"), N_("Автоматический режим"),
                              N_("Применение в сфере услуг"), N_("Режим БСО"), N_("Применение в Интернет")});
}

// A second, separate flag word with its own numbering; its bits do not continue those of WorkMode.
void TfmFN::AddWorkModeEx(TFNReport& Report, int WorkModeEx)
{
    Report.AddLine(GetRes("Расширенные признаки работы ККТ"), QString::number(WorkModeEx));
    Report.AddBits(WorkModeEx, {N_("Продажа подакцизного товара"), N_("Признак проведения азартных игр"),
                                N_("Признак проведения лотереи"), N_("Признак установки принтера в автомате")});
}

// The block that types 1 and 11 have in common. Type 11 adds its reason codes after it, so a line
// added here appears in both.
void TfmFN::AddRegistration(TFNReport& Report)
{
    TDriver& d = Driver();
    AddDocumentHeader(Report);
    Report.AddLine(GetRes("ИНН"), d.INN());
    Report.AddLine(GetRes("ИНН ОФД"), d.INNOFD());
    Report.AddLine(GetRes("Рег. номер ККТ"), d.KKTRegistrationNumber());
    AddTaxSystem(Report, d.TaxType());
    AddWorkMode(Report, d.WorkMode());
    AddWorkModeEx(Report, d.WorkModeEx());
}

// Selects the lines by document type, and reads just the driver properties that matter for that
// type. Types that are not listed add nothing, and the report then ends with the type and receipt
// lines written by btnFNFindDocumentClick.
void TfmFN::AddDocumentData(TFNReport& Report, int DocumentType)
{
    TDriver& d = Driver();
    switch (DocumentType) {
    case 1:
        AddRegistration(Report);
        break;
    // For both types the session number is what is shown beyond the common header.
    case 2:
    case 5:
        AddDocumentHeader(Report);
        Report.AddLine(GetRes("Номер смены"), QString::number(d.SessionNumber()));
        break;
    // These three types share one layout: the kind of operation and its amount.
    case 3:
    case 4:
    case 31:
        AddDocumentHeader(Report);
        Report.AddLine(GetRes("Тип операции"), QString::number(d.OperationType()));
        // The amount is converted to double for display only and is shown with two decimals.
        Report.AddLine(GetRes("Сумма операции"), TReportWriter::Fixed(d.Summ1().ToDouble(), 2));
        break;
    case 6:
        AddDocumentHeader(Report);
        Report.AddLine(GetRes("ИНН"), d.INN());
        Report.AddLine(GetRes("Рег. номер ККТ"), d.KKTRegistrationNumber());
        break;
    // The registration block again, followed by the reason in two forms: the plain code and the
    // extended one. The extended code is passed as unsigned, so its top bit counts as an ordinary
    // bit and not as a sign.
    case 11:
        AddRegistration(Report);
        Report.AddLine(GetRes("Код причины перерегистрации"), QString::number(d.RegistrationReasonCode()));
        Report.AddRegistrationReasonCodeEx(static_cast<uint32_t>(d.RegistrationReasonCodeEx()));
        break;
    case 21:
        AddDocumentHeader(Report);
        Report.AddLine(GetRes("Кол-во неподтвержд. документов"), QString::number(d.DocumentCount()));
        // Date and Time already hold the moment of the report document itself, printed by the
        // header, so the first unconfirmed document has its own pair, Date2 and Time2.
        Report.AddLine(GetRes("Дата 1-го неподтвержд. документа"), TFNReport::DateAndTime(d.Date2(), d.Time2()));
        break;
    default:
        break;
    }
}

// The buttons

void TfmFN::btnFNGetStatusClick()
{
    // A local object, so its destructor runs however the handler is left: at the end, on an early
    // return or through an exception.
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    // The result goes through Check before anything is read, because the lines below show what
    // this call has left in the driver.
    Check(d.FNGetStatus());
    AddFNLifeState(report, d.FNLifeState());
    // The code is read once, so that the number and the text in the line are sure to describe the
    // same value.
    const int document = d.FNCurrentDocument();
    report.AddLine(GetRes("Текущий документ"), HexAndText(document, FNStatusDocumentTypeToStr(document)));
    const int data = d.FNDocumentData();
    report.AddLine(GetRes("Данные документа"), HexAndText(data, FNDocumentDataToStr(data)));
    const int session = d.FNSessionState();
    report.AddLine(GetRes("Состояние смены"), HexAndText(session, FNSessionStateToStr(session)));
    report.AddLine(GetRes("Флаги предупреждения"), HexAndDec(d.FNWarningFlags()));
    // In this report Date and Time are the clock of the FN, whereas after FNFindDocument the same
    // properties describe a document.
    report.AddLine(GetRes("Дата и время ФН"), TFNReport::DateAndTime(d.Date(), d.Time()));
    report.AddLine(GetRes("Номер ФН"), d.SerialNumber());
    report.AddLine(GetRes("Номер последнего ФД"), TFNReport::Unsigned(d.DocumentNumber()));
}

void TfmFN::btnFNGetSerialClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    Check(Driver().FNGetSerial());
    report.AddLine(GetRes("Номер ФН"), Driver().SerialNumber());
}

void TfmFN::btnFNGetExpirationTimeClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    Check(d.FNGetExpirationTime());
    // No time is passed here: the expiry is given as a date.
    report.AddLine(GetRes("Срок действия ФН"), TFNReport::DateAndTime(d.Date()));
    report.AddLine(GetRes("Кол-во оставшихся отчетов о перерегистрации"), QString::number(d.FreeRegistration()));
    report.AddLine(GetRes("Выполнено отчетов о перерегистрации"), QString::number(d.RegistrationNumber()));
}

void TfmFN::btnFNGetVersionClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    Check(d.FNGetVersion());
    report.AddLine(GetRes("Версия ПО ФН"), d.FNSoftVersion());
    const int type = d.FNSoftType();
    report.AddLine(GetRes("Тип ПО ФН"), HexAndText(type, FNVersionTypeToStr(type)));
}

void TfmFN::btnFNResetStateClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    // The parameter travels through a driver property, so it has to be set before FNResetState is
    // called.
    d.setRequestType(StrToInt(edtRequestType->text()));
    Check(d.FNResetState());
}

void TfmFN::btnFNCancelDocumentClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    Check(Driver().FNCancelDocument());
}

void TfmFN::btnFNFindDocumentClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    // DocumentNumber works in both directions: here it is the number to look for, and after the
    // call AddDocumentHeader prints it as part of the result.
    d.setDocumentNumber(StrToInt(edtDocumentNumber->text()));
    Check(d.FNFindDocument());
    // The type is kept because it is used three times: as a number, as a name and to select the
    // block that follows.
    const int type = d.DocumentType();
    report.AddLine(GetRes("Тип фиск. документа"),
                   QString::number(type) + QStringLiteral(", ") + FNFindDocumentTypeToStr(type));
    report.AddLine(GetRes("Получена ли квитанция из ОФД"), BoolToYesNo(d.OFDTicketReceived()));
    // No driver call may come between FNFindDocument and this line, since the block is read from
    // the properties that the search filled.
    AddDocumentData(report, type);
}

void TfmFN::btnOpenSessionClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    Check(d.OpenSession());
    // Opening the session does not end the work: the state of the key update is read after this
    // second query, so the query has to stay between OpenSession and the two properties below.
    Check(d.GetShortECRStatus());
    report.AddPlain(GetRes("Состояние обновления ключей:"));
    report.AddPlain(GetUpdateKeysResult(d.UpdateKeysResultCode(), d.UpdateKeysStatus()));
}

// Only starts the opening; the page does not remember that it did. The Begin buttons and those
// that finish an operation are independent, and the order of pressing them is left to the user.
void TfmFN::btnFNBeginOpenSessionClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    Check(Driver().FNBeginOpenSession());
}

void TfmFN::btnFNBeginCloseSessionClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    Check(Driver().FNBeginCloseSession());
}

void TfmFN::btnCloseSessionClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    // The session is closed by the report with cleaning, not by a method with the FN prefix as its
    // Begin counterpart is.
    Check(Driver().PrintReportWithCleaning());
}

void TfmFN::btnFNGetCurrentSessionParamsClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    Check(d.FNGetCurrentSessionParams());
    report.AddLine(GetRes("Номер смены"), QString::number(d.SessionNumber()));
    // The state is given here as a bare number; btnFNGetStatusClick shows the same property with
    // its text.
    report.AddLine(GetRes("Состояние смены"), QString::number(d.FNSessionState()));
    report.AddLine(GetRes("Номер чека"), QString::number(d.ReceiptNumber()));
}

void TfmFN::btnFNCloseFiscalModeClick()
{
    const QString question = GetRes("Вы уверены, что хотите произвести закрытие фискального режима?") +
                             QLatin1Char('\n') + GetRes("Данное действие необратимо.");
    // The question comes before the action and the report are created, so a refusal returns with
    // neither of them started and nothing sent to the driver.
    if (!vcl::Dialogs().AskOkCancel(question, GetRes("Закрытие фискального режима?")))
        return;
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    Check(d.FNCloseFiscalMode());
    // The closing produces a fiscal document of its own, and its number and sign are what the
    // driver holds after the call.
    report.AddLine(GetRes("Номер ФД"), TFNReport::Unsigned(d.DocumentNumber()));
    report.AddLine(GetRes("Фискальный признак"), TFNReport::Unsigned(d.FiscalSign()));
}

void TfmFN::btnFNBeginCloseFiscalModeClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    Check(Driver().FNBeginCloseFiscalMode());
}

void TfmFN::btnFNBeginCalculationStateReportClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    Check(Driver().FNBeginCalculationStateReport());
}

void TfmFN::btnFNBuildCalculationStateReportClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    Check(d.FNBuildCalculationStateReport());
    report.AddLine(GetRes("Номер ФД"), TFNReport::Unsigned(d.DocumentNumber()));
    report.AddLine(GetRes("Фискальный признак"), TFNReport::Unsigned(d.FiscalSign()));
    report.AddLine(GetRes("Кол-во неподтвержденных документов"), TFNReport::Unsigned(d.DocumentCount()));
    // Here the first unconfirmed document is in Date and Time. When a finished report of type 21
    // is looked up, the same information comes from Date2 and Time2.
    report.AddLine(GetRes("Дата первого неподтвержденного документа"), TFNReport::DateAndTime(d.Date(), d.Time()));
}

void TfmFN::btnFNCountersSyncClick()
{
    TPageAction action(this);
    Driver().FNCountersSync();
}

void TfmFN::btnFNGetFreeMemoryResourceClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    d.FNGetFreeMemoryResource();
    // The result code is tested directly instead of through Check: on a failure the handler just
    // ends and adds no lines.
    if (d.ResultCode() != 0)
        return;
    report.AddLine(GetRes("Ресурс данных 5 летнего хранения"),
                   TFNReport::Unsigned(d.FN5YearResource()) + QLatin1Char(' ') + GetRes("документов"));
    report.AddLine(GetRes("Ресурс данных 30 дневного хранения"),
                   TFNReport::Unsigned(d.FN30DayResource()) + QLatin1Char(' ') + GetRes("Кб"));
    const int fill = d.FNMarkingFillPercentage();
    // A negative percentage means there is no figure to show, and the line is left out. Zero is a
    // real value and appears as "0 %".
    if (fill >= 0)
        report.AddLine(GetRes("Процент заполнения оласти хранения увед. о реализации маркир. товара"),
                       QString::number(fill) + QStringLiteral(" %"));
}

void TfmFN::btnFNReadFiscalBarcodeClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    // Shares its input field with the document search, so a document that was just found can have
    // its code read without retyping the number.
    d.setDocumentNumber(StrToInt(edtDocumentNumber->text()));
    Check(d.FNReadFiscalBarcode());
    report.AddPlain(d.BarCode());
}

void TfmFN::btnUpdateKeysClick()
{
    TPageAction action(this);
    // Read before the report is created and the command is built, so a wrong setting raises its
    // error before anything is sent.
    const QByteArray field = KeyUpdateAccessField();
    TFNReport report(Memo);
    // Two code bytes plus the four bytes of the access field make a command of 6 bytes.
    TBytes command(2 + static_cast<size_t>(field.size()));
    command[0] = KeyUpdatePrefix;
    command[1] = KeyUpdateCommand;
    // The field goes behind the code bytes: field[0] lands in command[2] and field[3] in
    // command[5].
    for (qsizetype i = 0; i < field.size(); ++i)
        command[2 + static_cast<size_t>(i)] = static_cast<uint8_t>(field[i]);
    TBytes answer;
    Check(Driver().SendCommand(command, answer));
    // front() on an empty vector is undefined, so an answer without bytes ends the handler with no
    // result line.
    if (answer.empty())
        return;
    report.AddMemoLine(GetRes("Результат обновления ключей ОКП: "));
    // Only the first byte of the answer is interpreted; further bytes are ignored.
    report.AddMemoLine(KeyUpdateAnswerToStr(answer.front()));
}

void TfmFN::btnFNGetImplementationClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    d.FNGetImplementation();
    // As with the memory resource, a nonzero code ends the handler without a line.
    if (d.ResultCode() != 0)
        return;
    report.AddLine(GetRes("Исполнение ФН:"), d.FNImplementation());
}

void TfmFN::btnFNGetDocumentSizeClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    d.FNGetDocumentSize();
    if (d.ResultCode() != 0)
        return;
    // Both sizes come from the single call above: one for the current document, one for the
    // current notification.
    report.AddLine(GetRes("Размер текущего документа для ОФД, байт"), QString::number(d.DocumentSize()));
    report.AddLine(GetRes("Размер текущего уведомления о реализации маркированных товаров для ОИСМ, байт"),
                   QString::number(d.NotificationSize()));
}

void TfmFN::btnFNGetOSUSupportStatusClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    d.FNGetOSUSupportStatus();
    if (d.ResultCode() != 0)
        return;
    // The text already begins with the number, so no HexAndText is needed here.
    report.AddLine(GetRes("Статус поддержки ОСУ:"), OSUSupportStatusToStr(d.FNOSUSupportStatus()));
}

void TfmFN::btnSaveClick()
{
    // Works on the text that the memo holds at this moment and needs neither the driver nor a
    // report.
    SaveMemoToTextFile(Memo);
}
