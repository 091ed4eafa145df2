/*
 * Carries byte strings, dates, numbers and messages between the runtime's types and Qt's. Dates
 * pass through TDateTimeParts, so the range checks of DecodeDateTime and EncodeDateTime apply here
 * too and raise EConvertError. The locale texts start from DateTimeToQt, and the number readers
 * hand UTF-8 text to the string_view versions.
 */
#include "platform/rtl/RtlQt.h"

namespace rtl {

QString BytesToQString(CodePage cp, const QByteArray& bytes)
{
    QString out;
    out.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(ByteToUnicode(cp, static_cast<uint8_t>(bytes[i])));
    return out;
}

// Works per UTF-16 unit, so the result has one byte for each unit, and a character outside the
// basic plane takes two.
QByteArray QStringToBytes(CodePage cp, const QString& text)
{
    QByteArray out;
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        auto b = UnicodeToByte(cp, text[i].unicode());
        out[i] = b ? static_cast<char>(*b) : '?';
    }
    return out;
}

QDateTime DateTimeToQt(TDateTime value)
{
    TDateTimeParts p = DecodeDateTime(value);
    return QDateTime(QDate(p.Year, p.Month, p.Day), QTime(p.Hour, p.Minute, p.Second, p.Millisecond));
}

// An invalid date has year 0 in Qt, which EncodeDateTime refuses with EConvertError.
TDateTime DateTimeFromQt(const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    return EncodeDateTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()});
}

QDate DateToQt(TDateTime value)
{
    TDateTimeParts p = DecodeDateTime(value);
    return QDate(p.Year, p.Month, p.Day);
}

TDateTime DateFromQt(const QDate& value)
{
    return EncodeDateTime({value.year(), value.month(), value.day(), 0, 0, 0, 0});
}

namespace {

// Qt's long time format carries the time zone ('t'), which a plain time
// text has not.
QString TimeFormat(const QLocale& locale)
{
    QString timeFormat;
    bool quoted = false;
    for (QChar c : locale.timeFormat(QLocale::LongFormat)) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        // Quoted text keeps its t, and the quotes are copied so that it stays literal. "HH:mm:ss
        // t" leaves a blank at the end, which the trim removes.
        if (quoted || c != QLatin1Char('t'))
            timeFormat += c;
    }
    return timeFormat.trimmed();
}

} // namespace

QString DateTimeToStr(TDateTime value, const QLocale& locale)
{
    return DateToStr(value, locale) + QLatin1Char(' ') + TimeToStr(value, locale);
}

QString DateToStr(TDateTime value, const QLocale& locale)
{
    return locale.toString(DateTimeToQt(value).date(), QLocale::ShortFormat);
}

QString TimeToStr(TDateTime value, const QLocale& locale)
{
    return locale.toString(DateTimeToQt(value).time(), TimeFormat(locale));
}

QString FormatFixed(double value, int decimals, const QLocale& locale)
{
    QLocale plain = locale;
    // Adds to the locale's own options instead of replacing them; 1234.5 with two decimals gives
    // "1234.50" where the separator is a dot.
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', decimals);
}

QString ExceptionMessage(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace rtl

// The temporary std::string lives until the call has returned, so the view into it stays valid.
int StrToInt(const QString& s) { return StrToInt(std::string_view(s.toStdString())); }
int64_t StrToInt64(const QString& s) { return StrToInt64(std::string_view(s.toStdString())); }
int StrToIntDef(const QString& s, int def) { return StrToIntDef(std::string_view(s.toStdString()), def); }
double StrToFloat(const QString& s) { return StrToFloat(std::string_view(s.toStdString())); }
double StrToFloatDef(const QString& s, double def) { return StrToFloatDef(std::string_view(s.toStdString()), def); }
