#include "testprog/frame/StringUtils.h"

#include "foundation/BinUtils.h"
#include "platform/rtl/Exception.h"
#include "testprog/frame/LangUtils.h"

#include <QRegularExpression>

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

std::optional<QByteArray> StrictHexToStr(const QString& Text)
{
    const auto digit = [](QChar c) {
        if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
        if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
        if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
        return -1;
    };
    QByteArray result;
    const auto tokens = Text.split(QRegularExpression(QStringLiteral("[ \\t\\r\\n]+")), Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        if (token.size() > 1 && token.size() % 2 != 0)
            return std::nullopt;
        int value = 0;
        for (qsizetype i = 0; i < token.size(); ++i) {
            const int d = digit(token[i]);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + d;
            if (i % 2 == 1 || token.size() == 1) {
                result.append(static_cast<char>(value));
                value = 0;
            }
        }
    }
    return result;
}

QByteArray HexToStrOrRaise(const QString& Text)
{
    const std::optional<QByteArray> data = StrictHexToStr(Text);
    if (!data)
        throw Exception(GetRes("Неверные данные HEX: нужны шестнадцатеричные байты, по две цифры на байт").toStdString());
    return *data;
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
