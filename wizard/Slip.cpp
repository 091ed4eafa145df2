/*
 * Lays out text into lines of a fixed width, counted in characters. AddPair either fills the gap
 * between label and value itself and passes the result to AddStr, or leaves the pair to AddPair2.
 */
#include "wizard/Slip.h"

void TSlip::AddStr(const QString& AStr, bool ACentered)
{
    if (ACentered) {
        // For width 40 and a text of 19 this is 21 / 2 = 10 blanks; a text wider than the line
        // gets none.
        const qsizetype pad = (FWidth - AStr.size()) / 2;
        FLines.append(QString(pad > 0 ? pad : 0, QLatin1Char(' ')) + AStr);
        return;
    }
    // Without a usable width the text goes as one line rather than never
    // ending.
    if (FWidth <= 0) {
        if (!AStr.isEmpty())
            FLines.append(AStr);
        return;
    }
    // Cuts by count, not at words: 25 characters at width 10 give lines of 10, 10 and 5.
    for (qsizetype pos = 0; pos < AStr.size(); pos += FWidth)
        FLines.append(AStr.mid(pos, FWidth));
}

void TSlip::AddPair(const QString& AStr1, const QString& AStr2)
{
    if (!FRightAligned) {
        AddPair2(AStr1, AStr2);
        return;
    }
    // At least one blank stays between the two, even when the line then wraps.
    qsizetype n = FWidth - AStr1.size() - AStr2.size();
    if (n < 1)
        n = 1;
    AddStr(AStr1 + QString(n, QLatin1Char(' ')) + AStr2, false);
}

void TSlip::AddPair2(const QString& AStr1, const QString& AStr2)
{
    // A label longer than the column just pushes the colon to the right.
    const qsizetype n = FWidth2 - AStr1.size();
    FLines.append(AStr1 + QString(n > 0 ? n : 0, QLatin1Char(' ')) + QStringLiteral(": ") + AStr2);
}
