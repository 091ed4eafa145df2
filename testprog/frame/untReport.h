#pragma once
// The lines of a page's text report. The report is written into the
// emptied memo; it reaches the screen in one go when the writer goes out of
// scope, also when the action stops half-way (the lines written so far
// stay), with the caret at the start. A long report shows what it has
// written so far with Flush. Dates and numbers follow the
// program's language ("16.03.2026" and "3,05" in Russian), whatever the
// process's locale.
//
//   TReportWriter report(Memo, {.Value = 26, .YesNo = 33});
//   report.AddTitle(GetRes(" Запрос состояния:"));
//   report.AddValue(GetRes("Версия ПО"), Driver().ECRSoftVersion());
//   report.AddValue(GetRes("Дата ПО"), TReportWriter::Date(Driver().ECRSoftDate()));
//   report.AddYesNo(GetRes("Денежный ящик открыт"), Driver().IsDrawerOpen());

#include "platform/rtl/DateTime.h"

#include <QLocale>
#include <QPointer>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

// " " and the label padded with blanks to Width characters, ": ", the
// value; a longer label is not cut.
QString NamedLine(int Width, const QString& Label, const QString& Value);
// A blank and Width "-".
QString SeparatorLine(int Width = 40);

// The label widths of a page's value and yes/no lines, the length of its
// separators.
struct TReportWidths {
    int Value = 0;
    int YesNo = 0;
    int Separator = 40;
};

class TReportWriter {
public:
    using TWidths = TReportWidths;

    // Empties the memo at once.
    explicit TReportWriter(QPlainTextEdit* Memo, TWidths Widths = {});
    ~TReportWriter();
    TReportWriter(const TReportWriter&) = delete;
    TReportWriter& operator=(const TReportWriter&) = delete;

    void Add(const QString& Line) { FLines.append(Line); }
    void AddSeparator() { FLines.append(SeparatorLine(FWidths.Separator)); }
    // A report's head: an empty line, a separator, the title, a separator.
    void AddTitle(const QString& Title)
    {
        FLines.append(QString());
        AddSeparator();
        FLines.append(Title);
        AddSeparator();
    }
    void AddNamed(int Width, const QString& Label, const QString& Value)
    {
        FLines.append(NamedLine(Width, Label, Value));
    }
    // A named line at the page's value width.
    void AddValue(const QString& Label, const QString& Value) { AddNamed(FWidths.Value, Label, Value); }
    // "да"/"нет" at the page's yes/no width.
    void AddYesNo(const QString& Label, bool Value);
    const QStringList& Lines() const { return FLines; }
    // Puts the lines written since the last flush into the memo.
    void Flush();

    // The value forms of the reports.
    static QString Num(int Value);
    // Upper-case hex digits, at least Digits of them; a negative value as
    // its 32-bit pattern.
    static QString Hex(int Value, int Digits);
    // "00FFh, 255"
    static QString HexAndDec(int Value, int Digits);
    // "2, Открытая смена"
    static QString NumAndText(int Value, const QString& Text);
    // In the program's language: its decimal point, no group separator.
    static QString Fixed(double Value, int Decimals);
    // The shortest form in the program's language.
    static QString Number(double Value);
    static QString Date(TDateTime Value);
    static QString Time(TDateTime Value);
    static QString DateTime(TDateTime Value);
    // The locale of the program's language (Russian or English).
    static QLocale Locale();

private:
    QPointer<QPlainTextEdit> FMemo;
    TWidths FWidths;
    QStringList FLines;
    qsizetype FShown = 0;
};
