/*
 * Collects report lines in FLines and copies them to the memo, with FShown counting those already
 * there. The constructor empties the memo, Flush writes just the lines past FShown, and the
 * destructor flushes the rest. The static helpers turn values into text, and those for dates and
 * decimals go through Locale to follow the program's language.
 */
#include "testprog/frame/untReport.h"

#include "platform/rtl/Convert.h"
#include "platform/rtl/RtlQt.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untUtil.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdint>

QString NamedLine(int Width, const QString& Label, const QString& Value)
{
    // Padding counts characters, so Cyrillic labels line up.
    return QLatin1Char(' ') + Label.leftJustified(Width, QLatin1Char(' ')) + QStringLiteral(": ") + Value;
}

QString SeparatorLine(int Width)
{
    return QLatin1Char(' ') + QString(Width, QLatin1Char('-'));
}

TReportWriter::TReportWriter(QPlainTextEdit* Memo, TWidths Widths) : FMemo(Memo), FWidths(Widths)
{
    FMemo->clear();
}

TReportWriter::~TReportWriter()
{
    // FMemo is a QPointer and turns null once the memo is destroyed, so a writer may outlive its
    // memo. Without lines the caret is left alone too.
    if (!FMemo || FLines.isEmpty())
        return;
    Flush();
    FMemo->moveCursor(QTextCursor::Start);
}

void TReportWriter::Flush()
{
    if (!FMemo || FShown == FLines.size())
        return;
    const QString text = FLines.mid(FShown).join(QLatin1Char('\n'));
    if (FShown == 0) {
        FMemo->setPlainText(text);
    } else {
        // A cursor of its own: the memo's caret stays where it is.
        QTextCursor end(FMemo->document());
        // With 3 of 5 lines shown, mid(3) joins the last two, and the leading line feed puts them
        // below the third instead of running on from it.
        end.movePosition(QTextCursor::End);
        end.insertText(QLatin1Char('\n') + text);
    }
    FShown = FLines.size();
}

void TReportWriter::AddYesNo(const QString& Label, bool Value)
{
    AddNamed(FWidths.YesNo, Label, BoolToYesNo(Value));
}

QString TReportWriter::Num(int Value)
{
    return QString::number(Value);
}

QString TReportWriter::Hex(int Value, int Digits)
{
    return QString::fromStdString(IntToHex(static_cast<uint32_t>(Value), Digits));
}

QString TReportWriter::HexAndDec(int Value, int Digits)
{
    return Hex(Value, Digits) + QStringLiteral("h, ") + Num(Value);
}

QString TReportWriter::NumAndText(int Value, const QString& Text)
{
    return Num(Value) + QStringLiteral(", ") + Text;
}

QLocale TReportWriter::Locale()
{
    // A language other than "EN" gets the Russian forms.
    if (GetLanguage() == QLatin1String("EN"))
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    return QLocale(QLocale::Russian, QLocale::Russia);
}

QString TReportWriter::Fixed(double Value, int Decimals)
{
    return rtl::FormatFixed(Value, Decimals, Locale());
}

QString TReportWriter::Number(double Value)
{
    return Locale().toString(Value);
}

QString TReportWriter::Date(TDateTime Value)
{
    return rtl::DateToStr(Value, Locale());
}

QString TReportWriter::Time(TDateTime Value)
{
    return rtl::TimeToStr(Value, Locale());
}

QString TReportWriter::DateTime(TDateTime Value)
{
    return rtl::DateTimeToStr(Value, Locale());
}
