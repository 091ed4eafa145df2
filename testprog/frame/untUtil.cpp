/*
 * Checks and converts small values for the pages. GetSumm and CheckIntStr report bad input through
 * RaiseField, which throws one translated message with the separator each passes in. The string
 * and bit forms are built on the single-value ones.
 */
#include "testprog/frame/untUtil.h"

#include "foundation/BinUtils.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "testprog/frame/LangUtils.h"

#include <QLocale>

namespace {

// A Currency counts ten-thousandths, so this is 10995116277.
constexpr Currency kMaxSumm = Currency::FromCount(109951162770000);
// The smallest amount of whole hundredths a Currency holds.
constexpr Currency kMinSumm = Currency::FromCount(-9223372036854775800);

[[noreturn]] void RaiseField(const QString& separator, const QString& FieldName)
{
    const QString message = GetRes("Некорректное значение в поле") + separator + QLatin1Char('"') + FieldName
        + QLatin1Char('"');
    throw Exception(message.toStdString());
}

QString OrPlaceholder(const QString& text, const QString& placeholder)
{
    return text.isEmpty() ? placeholder : text;
}

} // namespace

Currency GetSumm(const QString& Text, const QString& FieldName)
{
    // The text is read with "." as the separator whatever the user's locale
    // says; no process-wide setting is touched. The digits go straight into
    // the count: a double would lose cents beyond about 9e11.
    QString s = Text;
    // "1 234,5" becomes "1234.5". A comma is not a group separator here: "1,234.50" turns into
    // "1.234.50", which is not a number and raises.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    s.remove(QLatin1Char(' '));
    const auto value = TryStrToCurrency(s.toStdString(), 2, kMinSumm, kMaxSumm);
    if (!value)
        RaiseField(QStringLiteral("\r\n"), FieldName);
    return *value;
}

QString CurrencyText(Currency Value)
{
    // QLocale() is the process's default locale, not the program's language that TReportWriter
    // uses.
    return QString::fromStdString(CurrencyToStr(Value)).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

void CheckIntStr(const QString& Text, const QString& FieldName)
{
    // Just the length is tested: 1024 characters pass, 1025 raise.
    if (Text.size() > 1024) RaiseField(QStringLiteral(" "), FieldName);
}

QString GetINN(const QString& Text)
{
    return OrPlaceholder(Text, GetRes("не задан"));
}

QString GetRNM(const QString& Text)
{
    return OrPlaceholder(Text, GetRes("не задан"));
}

QString GetSerialNumber(const QString& Text)
{
    return OrPlaceholder(Text, GetRes("не введен"));
}

QString BoolToYesNo(bool Value)
{
    return Value ? GetRes("[да]") : GetRes("[нет]");
}

QString GetBitStr(int Value, int Bit)
{
    return BoolToYesNo(untTypes::TestBit(Value, Bit));
}

uint8_t Char866To1251(uint8_t C)
{
    // The way goes through Unicode, and an empty result means code page 1251 has no such
    // character.
    const auto b = rtl::UnicodeToByte(rtl::CodePage::Cp1251, rtl::ByteToUnicode(rtl::CodePage::Cp866, C));
    return b ? *b : static_cast<uint8_t>('?');
}

QByteArray Str866To1251(const QByteArray& S)
{
    // One byte gives one byte, so the loop fills the whole uninitialised buffer.
    QByteArray out(S.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < S.size(); ++i)
        out[i] = static_cast<char>(Char866To1251(static_cast<uint8_t>(S[i])));
    return out;
}

uint16_t DecodeTCPPort(uint8_t Code)
{
    return static_cast<uint16_t>(((Code & 0xF0u) << 8) | 0x0030u | (Code & 0x0Fu));
}

uint8_t EncodeTCPPort(uint16_t Port)
{
    // Port 0x1032 gives 0x10 and 0x02, so 0x12. Port 0x1F92 gives 0x12 as well, and decoding that
    // returns 0x1032.
    return static_cast<uint8_t>(((Port >> 8) & 0xF0u) | (Port & 0x0Fu));
}

QString StrToHex(const QByteArray& Data, bool Spaced)
{
    QString out;
    out.reserve(Data.size() * (Spaced ? 3 : 2));
    for (char c : Data) {
        // The cast keeps bytes from 0x80 up from turning negative where char is signed.
        out += QString::number(static_cast<uint8_t>(c), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        if (Spaced) out += QLatin1Char(' ');
    }
    return out;
}
