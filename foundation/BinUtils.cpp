/*
 * Stateless conversions between bytes, hex text and integers, plus rounding and bit helpers. The
 * TBytes versions of the hex functions go through QByteArray and share its code, so a change to
 * the parsing or formatting affects both. BinToInt and IntToBin are counterparts that agree on
 * byte order and work on unsigned values to keep shifts free of sign effects.
 */
#include "foundation/BinUtils.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"

#include <cmath>
#include <string_view>

double ExRound(double Value, double Step)
{
    if (Step == 0)
        throw EZeroDivide();
    // The integral parts stay doubles: no conversion of a huge quotient.
    const double n = std::trunc(Value >= 0 ? (Value + 0.00001) / Step : (Value - 0.00001) / Step);
    // The threshold lies just under one half, so a half that floating point left slightly short
    // still rounds outwards. For 2.5 and Step 1, n is 2 and the rest 0.5, giving 3; -2.5 gives -3.
    const double r = std::fabs(Value / Step - n) > 0.49999 ? 1 : 0;
    return Value >= 0 ? (n + r) * Step : (n - r) * Step;
}

int Min(int A, int B)
{
    return A < B ? A : B;
}

void SetBit(uint8_t& Value, int Bit)
{
    if (Bit >= 0 && Bit <= 7)
        Value = static_cast<uint8_t>(Value | (1u << Bit));
}

bool TestBit(int Value, int Bit)
{
    // The range test must come first, as shifting by a negative count or by 32 and more is
    // undefined. The unsigned cast lets bit 31, the sign, be read like the others.
    return Bit >= 0 && Bit <= 31 && ((static_cast<uint32_t>(Value) >> Bit) & 1u) != 0;
}

QString StrToHex(const QByteArray& Data)
{
    return QString::fromLatin1(BytesToHexText(std::string_view(Data.constData(), Data.size())));
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Blanks and control characters, as the trim of a token takes them.
bool IsTrimmed(char c)
{
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
    // trimmed as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

void Trim(QByteArray& token)
{
    qsizetype begin = 0;
    qsizetype end = token.size();
    while (begin < end && IsTrimmed(token[begin]))
        ++begin;
    while (end > begin && IsTrimmed(token[end - 1]))
        --end;
    token = token.mid(begin, end - begin);
}

// Appends the byte of a token of one or two hex digits; false for any other
// token.
bool ConvertToken(const QByteArray& token, QByteArray& result)
{
    // Digits may be of either case: "aB" gives 10 * 16 + 11 = 171. An empty token would append a
    // zero byte, so callers check for that first.
    int value = 0;
    for (char c : token) {
        const int d = HexDigit(c);
        if (d < 0)
            return false;
        value = value * 16 + d;
    }
    result.append(static_cast<char>(value));
    return true;
}

} // namespace

QByteArray HexToStr(const QByteArray& Text)
{
    QByteArray result;
    QByteArray token;
    for (char c : Text) {
        token.append(c);
        Trim(token);
        // Trim has already removed a blank from the token, so c is tested instead. "1 AB" gives 01
        // and AB: the blank ends the single digit, the second digit ends the pair. A tab is
        // trimmed but ends nothing, so "1", tab, "2" reads as 12.
        if (!token.isEmpty() && (token.size() == 2 || c == ' ')) {
            if (!ConvertToken(token, result))
                return result;
            token.clear();
        }
    }
    // A lone last digit still counts: "01 F" gives 01 and 0F.
    if (!token.isEmpty())
        ConvertToken(token, result);
    return result;
}

int64_t BinToInt(const QByteArray& Data, int Pos, int Count)
{
    if (Pos < 1 || Pos > Data.size() || Count > Min(8, static_cast<int>(Data.size()) - Pos + 1))
        return 0;
    uint64_t value = 0;
    // Starts at the most significant byte: 34 12 gives 0x12, then 0x1234. There is no sign
    // extension, so a single FF is 255; a Count of 0 or less gives 0.
    for (int i = Count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(Data[Pos - 1 + i]);
    return static_cast<int64_t>(value);
}

QByteArray IntToBin(int64_t Value, int64_t Count)
{
    QByteArray result;
    if (Count < 1 || Count > 8)
        return result;
    // Higher bytes are dropped: -2 with Count 2 gives FE FF, which BinToInt reads back as 65534.
    auto v = static_cast<uint64_t>(Value);
    for (int64_t i = 0; i < Count; ++i) {
        result.append(static_cast<char>(v & 0xFF));
        v >>= 8;
    }
    return result;
}

QByteArray BytesToString(const TBytes& Data)
{
    // The explicit size keeps zero bytes inside the data.
    return QByteArray(reinterpret_cast<const char*>(Data.data()), static_cast<qsizetype>(Data.size()));
}

TBytes StringToBytes(const QByteArray& Data)
{
    return TBytes(Data.begin(), Data.end());
}

QString BytesToHex(const TBytes& Data)
{
    return StrToHex(BytesToString(Data));
}

TBytes HexToBytes(const QString& Text)
{
    // Inherits the early stop of HexToStr, so malformed text gives a shorter array and no error.
    return StringToBytes(HexToStr(rtl::QStringToAnsi(Text)));
}
