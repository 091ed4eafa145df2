/*
 * Reads, prints and loads the register's fonts through the driver. Each button sets the driver's
 * properties first (font type, file name or text), makes the call, and reads the results back from
 * the same driver object, so the order of these steps matters. The two metrics buttons share
 * AddMetrics and build their lines in a list before showing them. Both load buttons end in
 * LoadFont, which keeps the memo in step with the outcome.
 */
#include "testprog/service/fmuFont.h"

#include "foundation/untDriver.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTextCursor>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr int MetricNameWidth = 24;
constexpr int FontSeparatorWidth = 33;
// Used both as the number of rows and as the codes per row: 16 rows of 16 cover codes 0 to 255.
constexpr int TableRows = 16;
constexpr int TableFeed = 15;
constexpr int FirstPrintable = 32;

} // namespace

TfmFont::TfmFont(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Шрифты"));
    seFontType = vcl::NewSpin(this, "seFontType", {.Value = 1});
    auto* form = new QFormLayout;
    vcl::AddRow(form, N_("Номер шрифта:"), seFontType);
    auto* note = vcl::NewLabel(this, "lblUserFont", N_("* Пользовательский шрифт имеет номер 9"));
    Memo = vcl::NewReportMemo(this, "Memo");

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnFontParams", N_("Параметры шрифта"), &TfmFont::btnFontParamsClick);
    buttons.Add("btnAllFontParams", N_("Параметры шрифтов"), &TfmFont::btnAllFontParamsClick);
    buttons.Add("btnTestPrint", N_("Пробная печать"), &TfmFont::btnTestPrintClick);
    buttons.Add("btnLoadFont", N_("Загрузить шрифт...*"), &TfmFont::btnLoadFontClick);
    buttons.Add("btnLoadSmallFont", N_("Загрузить мелкий шрифт"), &TfmFont::btnLoadSmallFontClick);
    buttons.Add("btnReadFontHash", N_("Прочитать хэш шрифта"), &TfmFont::btnReadFontHashClick);
    buttons.Add("btnResetFont", N_("Сбросить шрифт"), &TfmFont::btnResetFontClick);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(note);
    left->addWidget(Memo, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

// Padding keeps the colons in one column: a 12-character name gets 12 blanks. A name longer than
// 24 is not cut, it pushes its colon to the right.
QString TfmFont::MetricLine(const QString& Name, int Value)
{
    return QLatin1Char(' ') + Name.leftJustified(MetricNameWidth, QLatin1Char(' ')) + QStringLiteral(": ") +
           QString::number(Value);
}

// The path is resolved as text only: a program in C:/App/Bin gives C:/App/Fonts/font_9.spf,
// whether or not the file exists.
QString TfmFont::SmallFontFileName()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Fonts/font_9.spf"));
}

// Each code becomes one byte, so the range must stay within 0 to 255. First 48 and Count 16 give
// "0123456789:;<=>?", while First 0 gives 16 blanks.
QString TfmFont::CodePageChars(int First, int Count)
{
    QByteArray bytes;
    for (int code = First; code < First + Count; ++code)
        bytes.append(static_cast<char>(code < FirstPrintable ? ' ' : code));
    return rtl::BytesToQString(rtl::CodePage::Cp1251, bytes);
}

// The metric lines of the font the driver answered for.
void TfmFont::AddMetrics(QStringList& Lines, bool WithFontCount)
{
    TDriver& d = Driver();
    Lines.append(MetricLine(GetRes("Ширина печати в точках"), d.PrintWidth()));
    Lines.append(MetricLine(GetRes("Ширина символа в точках"), d.CharWidth()));
    Lines.append(MetricLine(GetRes("Высота символа в точках"), d.CharHeight()));
    if (WithFontCount)
        Lines.append(MetricLine(GetRes("Количество шрифтов"), d.FontCount()));
    // A zero width would divide by zero, so the line is left out then. The division drops the
    // remainder: 580 dots at 12 per character give 48.
    if (d.CharWidth() > 0)
        Lines.append(MetricLine(GetRes("Символов в строке"), d.PrintWidth() / d.CharWidth()));
}

void TfmFont::btnFontParamsClick()
{
    TPageAction action(this);
    Memo->clear();
    Driver().setFontType(seFontType->value());
    // The memo was cleared beforehand, so a failed call leaves it empty rather than showing
    // another font's metrics.
    if (Driver().GetFontMetrics() != 0)
        return;
    QStringList lines{QString()};
    AddMetrics(lines, true);
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
}

void TfmFont::btnAllFontParamsClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    Memo->clear();
    // The memo shows the lines once they are all there, from their start.
    QStringList lines{QString()};
    // Runs on every way out, including the break below. The list starts with one empty line, so a
    // size above 1 means there is something to show. The guard is declared after the list and
    // therefore runs while the list still exists.
    const auto show = qScopeGuard([this, &lines] {
        if (lines.size() > 1)
            Memo->setPlainText(lines.join(QLatin1Char('\n')));
        Memo->moveCursor(QTextCursor::Start);
    });
    d.setFontType(1);
    if (d.GetFontMetrics() != 0) {
        // Empties the list so that the guard writes nothing.
        lines.clear();
        return;
    }
    // Kept in a local because every GetFontMetrics in the loop may renew the driver's FontCount.
    const int count = d.FontCount();
    lines.append(MetricLine(GetRes("Количество шрифтов"), count));
    for (int font = 1; font <= count; ++font) {
        d.setFontType(font);
        // The fonts read so far are still shown by the guard.
        if (d.GetFontMetrics() != 0)
            break;
        lines.append(QLatin1Char(' ') + QString(FontSeparatorWidth, QLatin1Char('-')));
        lines.append(MetricLine(GetRes("Номер шрифта"), font));
        AddMetrics(lines, false);
    }
}

// Prints a heading and then the character table. The font type is set once and serves all the
// lines; only the string changes between calls. Row 3 starts at code 48 and prints "0x30 "
// followed by the characters of codes 48 to 63.
void TfmFont::btnTestPrintClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setFontType(seFontType->value());
    d.setStringForPrinting(GetRes("Шрифт") + QLatin1Char(' ') + QString::number(seFontType->value()));
    Check(d.PrintStringWithFont());
    for (int row = 0; row < TableRows; ++row) {
        const int first = row * TableRows;
        d.setStringForPrinting(QStringLiteral("0x%1 ").arg(first, 2, 16, QLatin1Char('0')) +
                               CodePageChars(first, TableRows));
        Check(d.PrintStringWithFont());
    }
    d.setStringQuantity(TableFeed);
    Check(d.FeedDocument());
}

void TfmFont::LoadFont(const QString& FileName)
{
    Memo->setPlainText(GetRes("Загрузка шрифта..."));
    // The driver call blocks this thread, so the loading text must be painted before it starts.
    QCoreApplication::processEvents();
    try {
        Driver().setFileName(FileName);
        Check(Driver().LoadFont());
        Memo->setPlainText(GetRes("Шрифт загружен"));
    } catch (...) {
        Memo->setPlainText(GetRes("Ошибка загрузки шрифта"));
        // The memo only records the failure; the exception goes on to the caller with its details.
        throw;
    }
}

void TfmFont::btnLoadFontClick()
{
    TPageAction action(this);
    vcl::FileDialogOptions options;
    options.Filter = GetRes("Файлы шрифтов (*.spf)|*.spf|Все файлы (*.*)|*.*");
    options.DefaultExt = QStringLiteral("spf");
    options.FileMustExist = true;
    const std::optional<QString> file = vcl::Dialogs().OpenFile(options);
    if (!file)
        return;
    LoadFont(*file);
}

void TfmFont::btnLoadSmallFontClick()
{
    TPageAction action(this);
    LoadFont(SmallFontFileName());
}

void TfmFont::btnReadFontHashClick()
{
    TPageAction action(this);
    Memo->clear();
    // With the memo already cleared, a failed read cannot leave an old hash on screen.
    Check(Driver().ReadFontHash());
    Memo->setPlainText(Driver().FontHashHex());
}

void TfmFont::btnResetFontClick()
{
    TPageAction action(this);
    Check(Driver().ResetFont());
}
