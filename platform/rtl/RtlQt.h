#pragma once
// The runtime layer's conversions to and from Qt types.

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/DateTime.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <exception>

namespace rtl {

// One character per byte, through the code page's table.
QString BytesToQString(CodePage cp, const QByteArray& bytes);
// A character the code page lacks becomes '?'.
QByteArray QStringToBytes(CodePage cp, const QString& text);

inline QString AnsiToQString(const QByteArray& bytes) { return BytesToQString(CodePage::Cp1251, bytes); }
inline QByteArray QStringToAnsi(const QString& text) { return QStringToBytes(CodePage::Cp1251, text); }

// Local date and time, dates before 1899 included.
QDateTime DateTimeToQt(TDateTime value);
TDateTime DateTimeFromQt(const QDateTime& value);
QDate DateToQt(TDateTime value);
TDateTime DateFromQt(const QDate& value);

// The date in the locale's short format and the time in its long format,
// without a time zone: a date and time as the user's system writes them.
QString DateTimeToStr(TDateTime value, const QLocale& locale = QLocale());
// Its two halves: the date in the short format, the time in the long one.
QString DateToStr(TDateTime value, const QLocale& locale = QLocale());
QString TimeToStr(TDateTime value, const QLocale& locale = QLocale());
// A number with a fixed count of decimals, the locale's decimal separator
// and no group separator ("%.2f" as the user reads it).
QString FormatFixed(double value, int decimals, const QLocale& locale = QLocale());

// The message of any exception, as the user sees it.
QString ExceptionMessage(const std::exception& e);

} // namespace rtl

int StrToInt(const QString& s);
int64_t StrToInt64(const QString& s);
int StrToIntDef(const QString& s, int def);
double StrToFloat(const QString& s);
double StrToFloatDef(const QString& s, double def);
