/*
 * Converts text to a form that holds no raw control character below 0x20, and back. Both functions
 * copy ordinary characters through and treat the backslash as the only escape sign, so unescaping
 * an escaped text gives the original. The reader also accepts lower-case hex digits, which the
 * writer doesn't produce.
 */
#include "platform/vcl/StoreText.h"

namespace vcl {

namespace {
bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}
} // namespace

QString EscapeStoreText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default:
            // Padding to two digits keeps the escape at a fixed length: code 1 becomes \x01, so a
            // digit that follows in the text is not taken into it.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QLatin1String("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

std::optional<QString> UnescapeStoreText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++i >= text.size()) return std::nullopt;
        switch (text[i].unicode()) {
        case '\\': out += QLatin1Char('\\'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 'x': {
            const QString digits = text.mid(i + 1, 2);
            bool ok = false;
            const ushort code = digits.toUShort(&ok, 16);
            // toUShort alone would also accept a sign, as in "+5", so both characters are checked
            // as hex digits, after the size test that makes indexing them valid.
            if (!ok || digits.size() != 2 || !isHexDigit(digits[0]) || !isHexDigit(digits[1]))
                return std::nullopt;
            out += QChar(code);
            i += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    return out;
}

} // namespace vcl
