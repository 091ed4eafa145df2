#pragma once
// A builder of fixed-width text lines: the registration report is made
// with it, shown in a memo, printed and saved.

#include <QString>
#include <QStringList>

class TSlip {
public:
    explicit TSlip(int AWidth) : FWidth(AWidth) {}

    const QStringList& Lines() const { return FLines; }
    int Width() const { return FWidth; }
    void setWidth(int v) { FWidth = v; }
    // Label column of left-aligned pairs.
    int Width2() const { return FWidth2; }
    void setWidth2(int v) { FWidth2 = v; }
    // Pairs justified to the full width.
    bool RightAligned() const { return FRightAligned; }
    void setRightAligned(bool v) { FRightAligned = v; }

    // Empties the lines; widths and mode stay.
    void Clear() { FLines.clear(); }
    // Centred: padded in front, never cut. Otherwise wrapped at the width;
    // an empty text adds no line.
    void AddStr(const QString& AStr, bool ACentered);
    // Justified to the width (wrapping when too long), or through AddPair2.
    void AddPair(const QString& AStr1, const QString& AStr2);
    // Label, blanks up to Width2, ": " and the value; never wrapped.
    void AddPair2(const QString& AStr1, const QString& AStr2);

private:
    QStringList FLines;
    int FWidth = 0;
    int FWidth2 = 0;
    bool FRightAligned = false;
};
