#include "testprog/frame/untReport.h"

#include <QPlainTextEdit>
#include <QTextCursor>

QString NamedLine(int Width, const QString& Label, const QString& Value)
{
    // Padding counts characters, so Cyrillic labels line up.
    return QLatin1Char(' ') + Label.leftJustified(Width, QLatin1Char(' ')) + QStringLiteral(": ") + Value;
}

QString SeparatorLine()
{
    return QLatin1Char(' ') + QString(40, QLatin1Char('-'));
}

TReportWriter::TReportWriter(QPlainTextEdit* Memo) : FMemo(Memo)
{
    FMemo->clear();
}

TReportWriter::~TReportWriter()
{
    if (!FMemo || FLines.isEmpty())
        return;
    FMemo->setPlainText(FLines.join(QLatin1Char('\n')));
    FMemo->moveCursor(QTextCursor::Start);
}
