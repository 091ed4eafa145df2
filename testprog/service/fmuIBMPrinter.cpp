/*
 * Asks the printer for its short or long status through the driver and writes the answer into the
 * memo as text. Each query handler clears the memo, sends its request, stops on a non-zero result
 * and otherwise builds the report from the driver's properties. Those properties are the shared
 * state, so they are read after the request and with no other request in between. Both reports use
 * the same dumps of the eight status bytes and of their bits; the lines before them and the
 * captions of the flags depend on the request.
 */
#include "testprog/service/fmuIBMPrinter.h"

#include "foundation/untDriver.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untReport.h"
#include "testprog/frame/untTypes.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextCursor>

#include <array>

namespace {

constexpr int SeparatorWidth = 37;
// A minimum width: leftJustified pads a shorter value but does not cut a longer one, which just
// pushes its caption to the right.
constexpr int ValueWidth = 10;
constexpr int StatusByteCount = 8;

using TBitTexts = std::array<const char*, 8>;

// The printer's own names of the status bits, bit 0 first. Bytes 4 and 6
// have none.
constexpr TBitTexts Byte1Bits = {
    "Command complete", "Cash receipt right home position", "Left home position", "Document right home position",
    "Reserved. Always 0", "Ribbon cover open", "Cash receipt print error", "Command reject",
};
// The position in the list is the bit number, so reserved bits keep their entries. Dropping entry
// 3 here would print "Buffer Full" against bit 6 instead of bit 7.
constexpr TBitTexts Byte2Bits = {
    "Document ready", "Document present under the front sensor", "Document present under the top sensor",
    "Reserved. Always equals 1", "Print buffer held", "Open throat position", "Buffer empty", "Buffer Full",
};
constexpr TBitTexts Byte3Bits = {
    "Memory sector is full", "Home error", "Document error", "Flash EPROM load error or MCT load error",
    "Reserved. Always equals 0", "User flash storage sector is full", "Firmware error", "Command complete",
};
constexpr TBitTexts Byte5Bits = {
    "Printer ID Request Address command", "EC Level", "MICR Read", "MCT Read", "User flash read",
    "Reserved. Defaults to 1", "Reserved", "Reserved",
};
constexpr TBitTexts Byte7Bits = {
    "Station selection low order bit", "Reserved", "Reserved", "Cash drawer status", "Print key pressed",
    "Reserved. Defaults to 1", "Station Selection high order bit", "Document feed error",
};
constexpr TBitTexts Byte8Bits = {
    "Fiscal offline mode", "Fiscal offline mode", "Fiscal offline mode", "Reserved",
    "Reserved", "Reserved", "Reserved", "Reserved",
};

// The status bytes, IBMStatusByte1 first.
std::array<int, StatusByteCount> StatusBytes(TDriver& d)
{
    // Element 0 is byte 1, hence the + 1 wherever a byte number is printed. The bytes are taken
    // from the driver at the moment of the call.
    return {d.IBMStatusByte1(), d.IBMStatusByte2(), d.IBMStatusByte3(), d.IBMStatusByte4(),
            d.IBMStatusByte5(), d.IBMStatusByte6(), d.IBMStatusByte7(), d.IBMStatusByte8()};
}

// "%.2d": the device sends each part of the open shift's start in one byte.
QString TwoDigits(int Value)
{
    // The mask keeps the low byte and the width of 2 is only a minimum: 7 gives "07", while -1
    // becomes 255 and prints three digits.
    return QStringLiteral("%1").arg(Value & 0xFF, 2, 10, QLatin1Char('0'));
}

// The memo is drawn once the report is written, from its start.
[[nodiscard]] auto SuspendUpdates(QPlainTextEdit* Memo)
{
    Memo->setUpdatesEnabled(false);
    // The guard also runs on an early exit or an exception, so the memo cannot stay frozen. The
    // caller has to keep it in a named variable: a discarded result would turn drawing on again at
    // once. The pointer is captured by value because the parameter is gone by then.
    return qScopeGuard([Memo] {
        Memo->setUpdatesEnabled(true);
        Memo->moveCursor(QTextCursor::Start);
    });
}

} // namespace

TfmIBMPrinter::TfmIBMPrinter(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Принтер IBM"));

    Memo = vcl::NewReportMemo(this, "Memo");
    vcl::TButtonColumn buttons(this);
    buttons.Add("btnShortStatus", N_("Краткий запрос"), &TfmIBMPrinter::btnShortStatusClick);
    buttons.Add("btnLongStatus", N_("Длинный запрос"), &TfmIBMPrinter::btnLongStatusClick);
    buttons.Add("btnClear", N_("Очистить"), &TfmIBMPrinter::btnClearClick);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addLayout(buttons.Layout());
}

QString TfmIBMPrinter::GetStatusByteText(int Number, int Value)
{
    // All four texts go into one arg call, which fills the markers in a single pass, so a percent
    // sign inside a translated text is not taken for a marker.
    return QStringLiteral("%1 %2: %3 = 0x%4h")
        .arg(GetRes("Байт состояния"), QString::number(Number), QString::number(Value),
             TReportWriter::Hex(Value, 1));
}

void TfmIBMPrinter::AddBitText(int Value, int ByteNumber, const QString& Text, int BitNumber)
{
    Memo->appendPlainText(QStringLiteral("%1.%2 [%3] %4")
                              .arg(QString::number(ByteNumber), QString::number(BitNumber),
                                   untTypes::TestBit(Value, BitNumber) ? QStringLiteral("x") : QStringLiteral(" "),
                                   Text));
}

void TfmIBMPrinter::AddBitText2(int Value, int BitNumber, const QString& Text)
{
    Memo->appendPlainText(QStringLiteral("[%1] %2").arg(
        untTypes::TestBit(Value, BitNumber) ? QStringLiteral("x") : QStringLiteral(" "), Text));
}

void TfmIBMPrinter::AddSeparator()
{
    Memo->appendPlainText(QString(SeparatorWidth, QLatin1Char('-')));
}

void TfmIBMPrinter::AddLine(const QString& Value, const QString& Caption)
{
    Memo->appendPlainText(Value.leftJustified(ValueWidth, QLatin1Char(' ')) + QLatin1Char(' ') + Caption);
}

void TfmIBMPrinter::AddStatusBytes()
{
    AddSeparator();
    const auto bytes = StatusBytes(Driver());
    for (int i = 0; i < StatusByteCount; ++i)
        Memo->appendPlainText(GetStatusByteText(i + 1, bytes[i]));
    AddSeparator();
}

void TfmIBMPrinter::AddStatusBits()
{
    const auto bytes = StatusBytes(Driver());
    // Indexed like the byte array, so byte n is entry n - 1. A null entry marks a byte without
    // named bits, and the null test below keeps it from being dereferenced.
    const TBitTexts* bits[StatusByteCount] = {&Byte1Bits, &Byte2Bits, &Byte3Bits, nullptr,
                                              &Byte5Bits, nullptr,    &Byte7Bits, &Byte8Bits};
    for (int i = 0; i < StatusByteCount; ++i) {
        const int number = i + 1;
        // One separator goes before each byte and one more after the loop, nine in all.
        AddSeparator();
        Memo->appendPlainText(GetStatusByteText(number, bytes[i]));
        if (bits[i]) {
            for (int bit = 0; bit < 8; ++bit)
                AddBitText(bytes[i], number, QString::fromLatin1((*bits[i])[bit]), bit);
        } else if (number == 6) {
            // This byte is a count, not a set of bits; the number itself already stands in the
            // heading line above.
            Memo->appendPlainText(QStringLiteral("    Contains the current line count"));
        }
    }
    AddSeparator();
}

void TfmIBMPrinter::btnLongStatusClick()
{
    TPageAction action(this);
    Memo->clear();
    TDriver& d = Driver();
    // The old report is already gone here, so a failed request leaves the memo empty. Returning
    // before drawing is suspended means there is nothing to restore.
    if (d.GetIBMStatus() != 0)
        return;
    // Has to live to the end of the handler, so that the whole report is drawn in one go.
    const auto resume = SuspendUpdates(Memo);

    AddLine(QString::number(d.OperatorNumber()), GetRes("Номер оператора"));
    AddLine(TReportWriter::Date(d.Date()), GetRes("Текущая дата"));
    AddLine(TReportWriter::Time(d.Time()), GetRes("Текущее время"));
    AddLine(QString::number(d.SessionNumber()), GetRes("Последняя закрытая смена"));
    AddLine(QString::number(d.IBMDocumentNumber()), GetRes("Номер документа"));
    AddLine(QString::number(d.IBMLastSaleReceiptNumber()), GetRes("Количество чеков продаж"));
    AddLine(QString::number(d.IBMLastBuyReceiptNumber()), GetRes("Количество чеков покупок"));
    AddLine(QString::number(d.IBMLastReturnSaleReceiptNumber()), GetRes("Количество чеков возврата продаж"));
    AddLine(QString::number(d.IBMLastReturnBuyReceiptNumber()), GetRes("Количество чеков возврата покупок"));
    // Joined from three separate properties: day 5, month 3 and year 24 give "05.03.24", eight
    // characters that AddLine pads to ten.
    AddLine(TwoDigits(d.IBMSessionDay()) + u'.' + TwoDigits(d.IBMSessionMonth()) + u'.'
                + TwoDigits(d.IBMSessionYear()),
            GetRes("Дата начала открытой смены"));
    AddLine(TwoDigits(d.IBMSessionHour()) + u':' + TwoDigits(d.IBMSessionMin()) + u':'
                + TwoDigits(d.IBMSessionSec()),
            GetRes("Время начала открытой смены"));
    AddLine(d.AmountToStr(d.Summ1()), GetRes("Наличные в кассе"));

    AddStatusBytes();
    // Read once, so the number and the five marks below describe the same value. For example 11
    // has bits 0, 1 and 3 set, which marks the first, second and fourth captions.
    const int flags = d.IBMFlags();
    Memo->appendPlainText(QStringLiteral("%1: %2").arg(GetRes("Флаги"), QString::number(flags)));
    AddBitText2(flags, 0, GetRes("Сериализована"));
    AddBitText2(flags, 1, GetRes("Фискализирована"));
    AddBitText2(flags, 2, GetRes("Активизирована"));
    AddBitText2(flags, 3, GetRes("Смена открыта"));
    AddBitText2(flags, 4, GetRes("24 часа кончились"));
    AddStatusBits();
}

void TfmIBMPrinter::btnShortStatusClick()
{
    TPageAction action(this);
    Memo->clear();
    TDriver& d = Driver();
    if (d.GetShortIBMStatus() != 0)
        return;
    const auto resume = SuspendUpdates(Memo);

    Memo->appendPlainText(QStringLiteral("%1: %2").arg(GetRes("Номер оператора"), QString::number(d.OperatorNumber())));
    AddStatusBytes();
    const int flags = d.IBMFlags();
    Memo->appendPlainText(QStringLiteral("%1: %2").arg(GetRes("Флаги"), QString::number(flags)));
    // Bit 0 of the same property has another caption in the long report. The captions belong to
    // the request just made and cannot be shared between the two handlers.
    AddBitText2(flags, 0, GetRes("Буфер печати пуст"));
    AddStatusBits();
}

void TfmIBMPrinter::btnClearClick()
{
    // Only the text goes; the status properties in the driver stay as they were.
    Memo->clear();
}
