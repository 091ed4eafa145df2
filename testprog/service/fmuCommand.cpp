/*
 * Talks to the register in raw bytes written as hex text, and has the driver ping a host. Sending
 * and scanning use the same exchange: the conversion mode and the bytes are set in the driver,
 * ExchangeBytes runs, and the answer is read from the property that held the command. The scan
 * tries the one-byte codes in turn and lists those answered with "not supported". The ping uses
 * driver properties of its own.
 */
#include "testprog/service/fmuCommand.h"

#include "platform/vcl/PageKit.h"
#include "testprog/frame/GuiLoop.h"
#include "testprog/frame/LangUtils.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>

namespace {

constexpr int HexConversion = 1;
constexpr int NotSupported = 55;
// Never sent by the scan.
constexpr int SkippedCode = 0x16;
// The short status query with the password 30.
const char* const SampleCommand = "10 1E 00 00 00";

// "%.2X": at least two upper-case digits; a negative value as the eight
// digits of its 32-bit pattern.
QString Hex2(int Value)
{
    // 7 gives "07" and -1 gives "FFFFFFFF"; the padding only lengthens, so longer values are not
    // cut.
    return QString::number(static_cast<uint32_t>(Value), 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

} // namespace

TfmCommand::TfmCommand(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Команда"));

    edtTxData = vcl::NewEdit(this, "edtTxData", {.Text = QString::fromLatin1(SampleCommand)});
    btnSend = vcl::NewButton(this, "btnSend", N_("Передать"), this, &TfmCommand::btnSendClick);
    edtRxData = vcl::NewEdit(this, "edtRxData");
    auto* exchange = new QFormLayout;
    vcl::AddRow(exchange, N_("Команда, HEX:"), {edtTxData, btnSend}, "lblTxData");
    vcl::AddRow(exchange, N_("Ответ, HEX:"), edtRxData, "lblRxData");

    memOut = vcl::NewReportMemo(this, "memOut");
    btnSupportedCommands = vcl::NewButton(this, "btnSupportedCommands", N_("Список неподдерживаемых команд"), this,
                                          &TfmCommand::btnSupportedCommandsClick);
    auto* scan = new QHBoxLayout;
    scan->addStretch();
    scan->addWidget(btnSupportedCommands);

    edtURL = vcl::NewEdit(this, "edtURL");
    btnPing = vcl::NewButton(this, "btnPing", N_("Пинг"), this, &TfmCommand::btnPingClick);
    edtPingResult = vcl::NewEdit(this, "edtPingResult", {.ReadOnly = true});
    edtPingTime = vcl::NewEdit(this, "edtPingTime", {.ReadOnly = true});
    auto* ping = new QFormLayout;
    vcl::AddRow(ping, N_("URL:"), {edtURL, btnPing}, "lblURL");
    vcl::AddRow(ping, N_("Результат пинга:"), edtPingResult, "lblPingResult");
    vcl::AddRow(ping, N_("Время пинга, мс:"), edtPingTime, "lblPingTime");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(exchange);
    layout->addWidget(memOut, 1);
    layout->addLayout(scan);
    layout->addLayout(ping);
}

void TfmCommand::btnSendClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // The mode says how TransferBytes is to be read, so it is set before the text is handed over.
    d.setBinaryConversion(HexConversion);
    d.setTransferBytes(edtTxData->text());
    d.ExchangeBytes();
    // Shown whatever the result: the answer field holds what the driver left.
    edtRxData->setText(d.TransferBytes());
}

void TfmCommand::btnSupportedCommandsClick()
{
    TPageAction action(this);
    memOut->clear();
    memOut->appendPlainText(GetRes("Неподдерживаемые команды"));
    TGuiLoop loop(this, FStopFlag);
    TDriver& d = loop.Driver();
    // Tries 255 of the 256 codes, each sent as a command of a single byte with no password or
    // parameters.
    for (int code = 0; code <= 0xFF; ++code) {
        if (code == SkippedCode)
            continue;
        d.setBinaryConversion(HexConversion);
        // The exchange leaves its answer in TransferBytes, so the command has to be set again for
        // each code.
        d.setTransferBytes(Hex2(code));
        const int result = d.ExchangeBytes();
        // Zero and positive results other than 55 add no line, so a code refused for another
        // reason is not listed.
        if (result == NotSupported) {
            memOut->appendPlainText(Hex2(code));
        } else if (result < 0) {
            // A negative result ends the scan; the codes found so far stay in the memo above the
            // error line.
            memOut->appendPlainText(QStringLiteral("Error: ") + Hex2(result));
            return;
        }
        loop.Step();
    }
}

void TfmCommand::btnPingClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setURL(edtURL->text());
    // The result fields are filled only after Check has let the call pass.
    Check(d.Ping());
    edtPingResult->setText(QString::number(d.PingResult()));
    edtPingTime->setText(QString::number(d.PingTime()));
}
