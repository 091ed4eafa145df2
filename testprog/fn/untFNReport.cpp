/*
 * Turns texts, flags and codes into report lines, breaking multi-line texts apart and handing each
 * piece to the base report writer. AddMemoLine goes through AddPlain, while bit lists and reason
 * codes become named or yes/no lines. The static helpers only format values and add no line.
 */
#include "testprog/fn/untFNReport.h"

#include "testprog/fn/fmuReasonCodes.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untUtil.h"

#include <QRegularExpression>

#include <cmath>

namespace {

QStringList SplitLines(const QString& S)
{
    // The two-character break stands first in the pattern, so "a\r\nb" gives two lines, not three
    // with an empty one between.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return S.split(breaks);
}

} // namespace

void TFNReport::AddMemoLine(const QString& S)
{
    // Only the first line gets the blank: "a\nb" becomes " a" and "b".
    AddPlain(QLatin1Char(' ') + S);
}

void TFNReport::AddPlain(const QString& S)
{
    for (const QString& line : SplitLines(S))
        Add(line);
}

void TFNReport::AddBits(int Value, std::initializer_list<QString> Names, int Width)
{
    int bit = 0;
    for (const QString& name : Names)
        AddNamed(Width, QStringLiteral("  ") + TranslateText(name), GetBitStr(Value, bit++));
}

void TFNReport::AddRegistrationReasonCodeEx(uint32_t Code)
{
    AddLine(GetRes("Код причины изменения сведений о ККТ"), QString::number(Code));
    for (const TReasonCode& reason : ReasonCodes())
        if ((Code >> reason.Bit) & 1U)
            AddBool(QStringLiteral("  ") + ReasonCodeText(reason.Bit), true);
}

QString TFNReport::Unsigned(int Value)
{
    return QString::number(static_cast<uint32_t>(Value));
}

QString TFNReport::HexH(int Value)
{
    return Hex(Value, 2) + QLatin1Char('h');
}

QString TFNReport::DateAndTime(TDateTime Date, TDateTime Time)
{
    // Before 30 December 1899 the day counts back, the time still forward.
    const double day = std::trunc(Date.Value);
    // A Date of -1.25 with a Time of 0.5 gives day -1 and the value -1.5, noon of 29 December
    // 1899.
    const double time = std::fabs(Time.Value - std::trunc(Time.Value));
    const TDateTime value(day < 0 ? day - time : day + time);
    return time == 0 ? TReportWriter::Date(value) : TReportWriter::DateTime(value);
}
