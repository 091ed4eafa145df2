#pragma once
// The lines of a page's text report. The report is written into the
// emptied memo; it reaches the screen in one go when the writer goes out of
// scope, also when the action stops half-way (the lines written so far
// stay), with the caret at the start.
//
//   TReportWriter report(Memo);
//   report.AddTitle(GetRes(" Запрос состояния:"));
//   report.AddNamed(26, GetRes("Версия ПО"), Driver().ECRSoftVersion());

#include <QPointer>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

// " " and the label padded with blanks to Width characters, ": ", the
// value; a longer label is not cut.
QString NamedLine(int Width, const QString& Label, const QString& Value);
// A blank and 40 "-".
QString SeparatorLine();

class TReportWriter {
public:
    // Empties the memo at once.
    explicit TReportWriter(QPlainTextEdit* Memo);
    ~TReportWriter();
    TReportWriter(const TReportWriter&) = delete;
    TReportWriter& operator=(const TReportWriter&) = delete;

    void Add(const QString& Line) { FLines.append(Line); }
    void AddSeparator() { FLines.append(SeparatorLine()); }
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
    const QStringList& Lines() const { return FLines; }

private:
    QPointer<QPlainTextEdit> FMemo;
    QStringList FLines;
};
