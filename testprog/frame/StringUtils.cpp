#include "testprog/frame/StringUtils.h"

#include "foundation/BinUtils.h"
#include "platform/rtl/Exception.h"
#include "testprog/frame/LangUtils.h"

namespace {

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

void AppendToken(const QString& Token, QByteArray& Bytes)
{
    int value = 0;
    for (const QChar c : Token) {
        const int digit = HexDigit(c);
        if (digit < 0)
            throw EConvertError(GetRes("Неверные данные HEX: \"%1\"").arg(Token).toStdString());
        value = value * 16 + digit;
    }
    Bytes.append(static_cast<char>(value));
}

} // namespace

namespace StringUtils {

QString StrToHex(const QByteArray& Data)
{
    return ::StrToHex(Data);
}

QByteArray HexToStr(const QString& Text)
{
    // A character outside Latin-1 becomes "?", which is no hex digit, so
    // the walk stops there as it would on any other non-hex character.
    return ::HexToStr(Text.toLatin1());
}

QByteArray StrictHexToStr(const QString& Text)
{
    // Tokens as HexToStr takes them: two digits, or fewer up to a blank.
    QByteArray bytes;
    QString token;
    for (const QChar c : Text) {
        token.append(c);
        while (!token.isEmpty() && token.front().unicode() <= u' ')
            token.remove(0, 1);
        while (!token.isEmpty() && token.back().unicode() <= u' ')
            token.chop(1);
        if (!token.isEmpty() && (token.size() == 2 || c == QLatin1Char(' '))) {
            AppendToken(token, bytes);
            token.clear();
        }
    }
    if (!token.isEmpty())
        AppendToken(token, bytes);
    return bytes;
}

QString WithoutLineBreaks(const QString& Text)
{
    QString line = Text;
    line.remove(QStringLiteral("\r\n"));
    line.remove(QLatin1Char('\n'));
    return line;
}

} // namespace StringUtils

QString AddLeadingZeros(const QString& S, int N)
{
    if (N <= 0) return QString();
    if (S.size() > N) return S.left(N);
    return S.rightJustified(N, QLatin1Char('0'));
}
