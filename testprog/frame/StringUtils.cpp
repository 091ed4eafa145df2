#include "testprog/frame/StringUtils.h"

#include "foundation/BinUtils.h"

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

} // namespace StringUtils

QString AddLeadingZeros(const QString& S, int N)
{
    if (N <= 0) return QString();
    if (S.size() > N) return S.left(N);
    return S.rightJustified(N, QLatin1Char('0'));
}
