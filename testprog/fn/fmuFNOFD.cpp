/*
 * Queries the exchange between the fiscal storage and the fiscal-data operator and puts the
 * answers in one memo, which can then be printed or saved. A query handler calls a driver method
 * first and then reads the driver's properties, so those properties are the state shared by the
 * handlers and the report code. DocumentNumber serves both ways: it is an input for the ticket and
 * the operator confirmation and an output of the status query, so it is set from the edit just
 * before the calls that need it. The extended view starts with the same status block and adds
 * values read field by field from the device tables.
 */
#include "testprog/fn/fmuFNOFD.h"
#include "testprog/fn/KMServerExchange.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "platform/win/ServiceManager.h"
#include "testprog/fn/FNDocFile.h"
#include "testprog/fn/untFNReport.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/StringUtils.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// The exchange service whose state the extended view shows.
const QString ExchangeService = QStringLiteral("brennix");
constexpr int PrintFont = 5;
// Row 1 is the one read: field 6 is the error flag, field 7 the answer code and fields 8 to 17 the
// text of the log.
constexpr int LogTable = 20;
// Row 1 holds the device's own address with its static flag, and the Socks5 client's switch,
// address and port.
constexpr int NetworkTable = 16;

// The fields of the network table joined by ".": an address.
QString JoinFields(TDriver& D, std::initializer_list<int> Fields)
{
    // The order of Fields is the order of the numbers in the result: two fields holding 7 and 12
    // give "7.12". Each field costs a separate table read through the driver.
    QStringList parts;
    for (int field : Fields)
        parts << QString::number(D.ReadTableInt(NetworkTable, 1, field));
    return parts.join(QLatin1Char('.'));
}

} // namespace

// The flag decides, not the code: with Flag 0 a leftover code is ignored, so (0, 5) gives "0, Нет
// ошибок" while (1, 5) gives "5, Неверный CRC".
QString OFDErrorToStr(int Flag, int Code)
{
    if (Flag == 0)
        return GetRes("0, Нет ошибок");
    QString text;
    switch (Code) {
    case 1: text = GetRes("Неверный фискальный признак"); break;
    case 2: text = GetRes("Неверный формат квитанции"); break;
    case 3: text = GetRes("Неверный номер ФД"); break;
    case 4: text = GetRes("Неверный номер ФН"); break;
    case 5: text = GetRes("Неверный CRC"); break;
    case 6: text = GetRes("Неверный ИНН ОФД"); break;
    // The number stays in front of the text, so an unlisted code can still be told apart: (1, 9)
    // gives "9, Неизвестный код ошибки".
    default: text = GetRes("Неизвестный код ошибки"); break;
    }
    return QString::number(Code) + QStringLiteral(", ") + text;
}

TfmFNOFD::TfmFNOFD(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("ОФД"));

    Memo = vcl::NewReportMemo(this, "Memo");
    auto* fields = new QFormLayout;
    // Starts as "0" and is limited to digits, because the handlers pass this text straight to
    // StrToInt.
    edtDocumentNumber = vcl::NewEdit(this, "edtDocumentNumber", {.Text = "0", .Allowed = vcl::Digits});
    vcl::AddRow(fields, N_("№ФД:"), edtDocumentNumber);

    // The column object is local to the constructor; what stays on the page is its layout, added
    // to the main layout at the end.
    vcl::TButtonColumn buttons(this);
    buttons.Add("btnGetInfoExchangeStatus", N_("Получить статус инф. обмена"),
                &TfmFNOFD::btnGetInfoExchangeStatusClick);
    buttons.Add("btnGetUnconfirmedDocCount", N_("Запрос кол-ва неподтвержденных ФД"),
                &TfmFNOFD::btnGetUnconfirmedDocCountClick);
    buttons.Add("btnGetOFDTicket", N_("Получить квитанцию ОФД по номеру ФД"), &TfmFNOFD::btnGetOFDTicketClick);
    buttons.Add("btnPrintOperatorConfirm", N_("Распечатать подтв. оператора по номеру ФД"),
                &TfmFNOFD::btnPrintOperatorConfirmClick);
    buttons.Add("btnGetKMServerExchangeStatus", N_("Получить сост. передачи уведомлений"),
                &TfmFNOFD::btnGetKMServerExchangeStatusClick);
    buttons.Add("btnGetInfoExchangeStatusEx", N_("Получить статус инф. обмена (расш.)"),
                &TfmFNOFD::btnGetInfoExchangeStatusExClick);
    buttons.Add("btnPrint", N_("Печать"), &TfmFNOFD::btnPrintClick);
    buttons.Add("btnSave", N_("Сохранить..."), &TfmFNOFD::btnSaveClick);

    auto* left = new QVBoxLayout;
    left->addWidget(Memo, 1);
    left->addLayout(fields);
    auto* layout = new QHBoxLayout(this);
    // Stretch 1 gives the spare width to the memo side, so the buttons keep their own width when
    // the window grows.
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

// Makes no query itself: FNGetInfoExchangeStatus must have run just before, as both callers do, or
// the lines would show outputs of some other call.
void TfmFNOFD::AddInfoExchangeStatus(TFNReport& Report)
{
    TDriver& d = Driver();
    const int status = d.InfoExchangeStatus();
    Report.AddSeparator();
    Report.AddLine(GetRes("Статус инф. обмена"), TReportWriter::Hex(status, 1) + QLatin1Char('h'));
    Report.AddSeparator();
    // The position in this array is the bit number in the status, so entries must not be
    // reordered. The texts are only marked here and are translated when the line is written.
    const QString bits[] = {
        N_("Транспортное соединение установлено"), N_("Есть сообщение для передачи в ОФД"),
        N_("Ожидание ответного сообщения от ОФД"), N_("Есть команда от ОФД"),
        N_("Изменились настройки соединения с ОФД"), N_("Ожидание ответа на команду от ОФД"),
    };
    // Status 5 is binary 000101, so bits 0 and 2 are set: the transport connection and the wait
    // for the operator's answer read as true, the other four as false.
    for (int bit = 0; bit < 6; ++bit)
        Report.AddBool(TranslateText(bits[bit]), (status >> bit) & 1);
    Report.AddSeparator();
    Report.AddBool(GetRes("Состояние чтения сообщения"), d.MessageState() == 1);
    Report.AddLine(GetRes("Количество сообщений для ОФД"), QString::number(d.MessageCount()));
    // The number is an output of the status query here, not the one typed in the edit.
    Report.AddLine(GetRes("Номер документа для ОФД первого в очереди"), QString::number(d.DocumentNumber()));
    Report.AddLine(GetRes("Дата и время документа для ОФД первого в очереди"),
                   TFNReport::DateAndTime(d.Date(), d.Time()));
}

void TfmFNOFD::btnGetInfoExchangeStatusClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    Check(Driver().FNGetInfoExchangeStatus());
    AddInfoExchangeStatus(report);
}

void TfmFNOFD::btnGetUnconfirmedDocCountClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    Check(d.FNGetUnconfirmedDocCount());
    report.AddLine(GetRes("Кол-во неподтвержденных документов"), QString::number(d.DocumentCount()));
}

void TfmFNOFD::btnGetOFDTicketClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    // Must come before the query, which takes the document number from this property. The number
    // printed at the end is read back from the driver, not from the edit.
    d.setDocumentNumber(StrToInt(edtDocumentNumber->text()));
    Check(d.FNGetOFDTicketByDocNumber());
    report.AddSeparator();
    report.AddPlain(GetRes("Квитанция"));
    report.AddSeparator();
    report.AddLine(GetRes("Дата и время"), TFNReport::DateAndTime(d.Date(), d.Time()));
    // The sign arrives as a string that carries raw bytes, so it is turned back into bytes and
    // shown in hex instead of as characters.
    report.AddLine(GetRes("Фискальный признак ОФД"), StringUtils::StrToHex(rtl::QStringToAnsi(d.FiscalSignOFD())));
    report.AddLine(GetRes("Номер ФД"), TFNReport::Unsigned(d.DocumentNumber()));
}

void TfmFNOFD::btnPrintOperatorConfirmClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // The confirmation is printed on the device, so no report is created and the memo keeps its
    // earlier content.
    d.setDocumentNumber(StrToInt(edtDocumentNumber->text()));
    // The result is left to the status panel.
    d.FNPrintOperatorConfirm();
}

void TfmFNOFD::btnGetKMServerExchangeStatusClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    TDriver& d = Driver();
    Check(d.FNGetKMServerExchangeStatus());
    // The lines come ready made from the driver's outputs, which is why they are added plain,
    // without a caption and value pair.
    for (const QString& line : KMServerExchangeLines(d))
        report.AddPlain(line);
}

void TfmFNOFD::btnGetInfoExchangeStatusExClick()
{
    TPageAction action(this);
    TFNReport report(Memo);
    // The emptied memo is painted at once; no input is taken meanwhile.
    Memo->repaint();
    TDriver& d = Driver();
    // The outputs of this query are written before any table is read, so the table calls that
    // follow cannot disturb them.
    Check(d.FNGetInfoExchangeStatus());
    AddInfoExchangeStatus(report);
    // For a device with this capability the view ends with the status block; the log, the settings
    // and the service state are skipped.
    if (d.CapCashCore())
        return;

    report.AddSeparator();
    report.AddPlain(GetRes(" Лог обмена с ОФД"));
    report.AddSeparator();
    // Code and flag sit in neighbouring fields, with the flag first in the table but the code read
    // first; OFDErrorToStr takes the flag as its first argument.
    const int code = d.ReadTableInt(LogTable, 1, 7);
    const int flag = d.ReadTableInt(LogTable, 1, 6);
    report.AddPlain(GetRes(" Код ответа ОФД: ") + OFDErrorToStr(flag, code));
    // Ten text fields are tried and the empty ones leave no blank line in the report.
    for (int field = 8; field <= 17; ++field) {
        const QString line = d.ReadTableStr(LogTable, 1, field);
        if (!line.isEmpty())
            report.AddMemoLine(line);
    }

    report.AddSeparator();
    report.AddPlain(GetRes(" Параметры обмена с ОФД"));
    report.AddSeparator();
    report.AddPlain(GetRes(" ИНН ОФД    : ") + d.ReadTableStr(18, 1, 12));
    report.AddPlain(GetRes(" Сервер ОФД : ") + d.ReadTableStr(19, 1, 1));
    report.AddPlain(GetRes(" Порт ОФД   : ") + QString::number(d.ReadTableInt(19, 1, 2)));

    report.AddPlain(QString());
    // Any nonzero value counts as static. The address below is printed in both cases.
    report.AddPlain(d.ReadTableInt(NetworkTable, 1, 1) != 0 ? GetRes(" IP KKT     : Статический")
                                                            : GetRes(" IP KKT     : Динамический"));
    report.AddPlain(GetRes(" IP ККТ     : ") + JoinFields(d, {3, 4, 5, 6}));

    report.AddPlain(QString());
    // The switch in field 19 changes only this line; the proxy address and port are shown even
    // when the client is off.
    report.AddPlain(d.ReadTableInt(NetworkTable, 1, 19) != 0 ? GetRes(" Socks5 клиент: Включен")
                                                             : GetRes(" Socks5 клиент: Выключен"));
    report.AddPlain(GetRes(" IP Socks5  : ") + JoinFields(d, {20, 21, 22, 23}));
    report.AddPlain(GetRes(" Порт Socks5: ") + QString::number(d.ReadTableInt(NetworkTable, 1, 24)));

    report.AddPlain(QString());
    QString state;
    // Installation is tested first so that an absent service gets its own text and is not reported
    // as merely stopped.
    if (!ServiceInstalled(ExchangeService))
        state = GetRes("Служба не установлена");
    else if (ServiceRunning(ExchangeService))
        state = GetRes("Служба запущена");
    else
        state = GetRes("Служба остановлена");
    report.AddPlain(QStringLiteral(" brennix    : ") + state);
}

void TfmFNOFD::btnPrintClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // Sends the whole memo as it stands, so the wanted view has to be fetched beforehand.
    // FinishDocument comes after the text because it ends the document.
    d.PrintText(Memo->toPlainText(), PrintFont);
    Check(d.FinishDocument());
}

void TfmFNOFD::btnSaveClick()
{
    // Works on the memo alone: no driver call is made, and no TPageAction is opened as in the
    // other handlers.
    SaveMemoToTextFile(Memo);
}
