/*
 * Prints the memo's text line by line in a chosen font, after the text has been typed, loaded from
 * a file or generated as a character table. Every change of the memo reaches MemoChange, which
 * enforces the length limit and updates the line count. Printing runs on the GUI thread: TGuiLoop
 * pumps events between lines, so btnStopClick can set FStop while btnPrintClick is still running.
 * The encoding found on loading is kept in FEncoding and used again on saving.
 */
#include "testprog/service/fmuTestEncoding.h"

#include "foundation/untDriver.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/GuiLoop.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/service/fmuFont.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextCursor>
#include <QVBoxLayout>

#include <optional>

namespace {

// Counted in QString units, that is UTF-16 code units with line breaks included, not in bytes.
constexpr int MaxMemoLength = 4096;
constexpr int ArmenianFirst = 0x0530;
// The range is inclusive and holds 96 codes, which makes 12 full lines of 8; ArmenianLines relies
// on this, as it does not cut a last line short.
constexpr int ArmenianLast = 0x058F;
constexpr int ArmenianPerLine = 8;

QString TextFilter()
{
    return GetRes("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*");
}

} // namespace

TfmTestEncoding::TfmTestEncoding(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Кодировки"));
    Memo = vcl::NewMemo(this, "Memo");
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    lblStrCount = vcl::NewLabel(this, "lblStrCount", QStringLiteral("0"));
    seFontType = vcl::NewSpin(this, "seFontType", {.Min = 1, .Max = 10, .Value = 1});
    auto* form = new QFormLayout;
    vcl::AddRow(form, N_("Текст:"), Memo);
    vcl::AddRow(form, N_("Количество строк:"), lblStrCount);
    vcl::AddRow(form, N_("Шрифт:"), seFontType);

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnPrint", N_("Печать"), &TfmTestEncoding::btnPrintClick);
    btnStop = buttons.Add("btnStop", N_("Прервать"), &TfmTestEncoding::btnStopClick);
    btnStop->setEnabled(false);
    buttons.Add("btnLoad", N_("Загрузить"), &TfmTestEncoding::btnLoadClick);
    buttons.Add("btnSave", N_("Сохранить"), &TfmTestEncoding::btnSaveClick);
    // Replacing the text emits textChanged, so the line count follows without a call here.
    buttons.Add("btnCodePage", N_("Кодовая страница"), [this] { Memo->setPlainText(CodePageLines().join('\n')); });
    buttons.Add("btnArmenian", N_("Армянский текст"), [this] { Memo->setPlainText(ArmenianLines().join('\n')); });
    buttons.Add("btnRegisterCodePage", N_("Кодовая страница ФР"),
                [this] { Memo->setPlainText(RegisterCodePageLines().join('\n')); });
    buttons.Add("btnFont", N_("Шрифт (Font)"), &TfmTestEncoding::btnFontClick);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons.Layout());
    vcl::Connect(Memo, &QPlainTextEdit::textChanged, this, &TfmTestEncoding::MemoChange);
}

QStringList TfmTestEncoding::CodePageLines()
{
    QStringList lines;
    // Row 15 starts at 15 * 16 = 240 and is labelled 0xf0, with the hex digits in lower case.
    for (int row = 0; row < 16; ++row)
        lines.append(QStringLiteral("0x%1 ").arg(row * 16, 2, 16, QLatin1Char('0')) +
                     TfmFont::CodePageChars(row * 16, 16));
    return lines;
}

QStringList TfmTestEncoding::ArmenianLines()
{
    QStringList lines;
    for (int first = ArmenianFirst; first <= ArmenianLast; first += ArmenianPerLine) {
        // 0x0530 becomes "530", then "0530" after padding. Only the digits are put in upper case,
        // so the x of the prefix stays small.
        QString line =
            QStringLiteral("0x%1: ").arg(QString::number(first, 16).toUpper().rightJustified(4, QLatin1Char('0')));
        for (int code = first; code < first + ArmenianPerLine; ++code)
            line += QChar(static_cast<char16_t>(code));
        lines.append(line);
    }
    return lines;
}

QStringList TfmTestEncoding::RegisterCodePageLines()
{
    QStringList lines;
    for (int row = 0; row < 32; ++row) {
        // The 32 rows of 8 cover codes 0 to 255. Row 4 reads "0x20 " followed by &#32; to &#39;:
        // the codes are written out as decimal references, not as the characters themselves.
        QString line = QStringLiteral("0x%1 ").arg(row * 8, 2, 16, QLatin1Char('0'));
        for (int code = row * 8; code < row * 8 + 8; ++code)
            line += QStringLiteral("&#%1;").arg(code);
        lines.append(line);
    }
    return lines;
}

QStringList TfmTestEncoding::MemoLines() const
{
    const QString text = Memo->toPlainText();
    // Splitting an empty string would give one empty line, so the empty memo is handled apart: it
    // counts 0 lines and prints nothing. Blank lines inside the text are kept, and a final line
    // break adds one more.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TfmTestEncoding::MemoChange()
{
    const QString text = Memo->toPlainText();
    if (text.size() > MaxMemoLength) {
        // Typing stops at the limit: the typed excess is taken back.
        QTextCursor cursor = Memo->textCursor();
        // With 4100 characters the excess is 4, and the 4 characters before the cursor go. A
        // cursor at position 2 has too few before it, so the cut is taken from the end of the text
        // instead. The removal emits textChanged again, and that nested call sets the line count,
        // which is why this one just returns.
        const int excess = static_cast<int>(text.size()) - MaxMemoLength;
        if (cursor.position() < excess)
            cursor.movePosition(QTextCursor::End);
        cursor.setPosition(cursor.position() - excess, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return;
    }
    lblStrCount->setText(QString::number(MemoLines().size()));
}

void TfmTestEncoding::UpdatePage()
{
    MemoChange();
}

void TfmTestEncoding::EnableButtons(bool Value)
{
    TPage::EnableButtons(Value);
    // Must follow the base call, so that btnStop ends up disabled whatever Value is; only
    // btnPrintClick enables it.
    btnStop->setEnabled(false);
}

void TfmTestEncoding::btnPrintClick()
{
    TPageAction action(this);
    TGuiLoop loop(this, FStop);
    TDriver& d = loop.Driver();
    d.setFontType(seFontType->value());
    d.setUseReceiptRibbon(true);
    d.setUseJournalRibbon(true);
    d.setUseSlipDocument(true);
    d.setUseSlipCheck(false);
    // Enabled by hand because EnableButtons leaves it off in either state.
    btnStop->setEnabled(true);
    // The lines are copied before the loop, so a change made to the memo while events are pumped
    // does not alter what is printed.
    const QStringList lines = MemoLines();
    for (const QString& line : lines) {
        d.setStringForPrinting(line);
        Check(d.PrintStringWithFont());
        // Events are handled here, between lines; a stop therefore takes effect after the current
        // line has been sent, and the rest is dropped.
        if (loop.Pump())
            return;
    }
}

void TfmTestEncoding::btnStopClick()
{
    // Runs inside the print loop's Pump on the same thread, so it only sets the flag and leaves
    // the loop to end itself.
    FStop = true;
}

void TfmTestEncoding::btnLoadClick()
{
    vcl::FileDialogOptions options;
    options.Filter = TextFilter();
    options.FileMustExist = true;
    const std::optional<QString> file = vcl::Dialogs().OpenFile(options);
    if (!file)
        return;
    const TEncodedText text = ReadEncodedTextFile(*file);
    // Kept for btnSaveClick. A cancelled dialog has returned above, so the memo and the remembered
    // encoding change together.
    FEncoding = text.Encoding;
    Memo->setPlainText(text.Text);
}

void TfmTestEncoding::btnSaveClick()
{
    vcl::FileDialogOptions options;
    options.Filter = TextFilter();
    options.DefaultExt = QStringLiteral("txt");
    options.OverwritePrompt = true;
    const std::optional<QString> file = vcl::Dialogs().SaveFile(options);
    if (!file)
        return;
    const QString text = Memo->toPlainText();
    // The encoding is chosen from the current text as well as from the remembered one, as the text
    // may have been edited since loading. FEncoding is not changed by saving.
    WriteEncodedTextFile(*file, text, EncodingFor(text, FEncoding));
}

void TfmTestEncoding::btnFontClick()
{
    const std::optional<QFont> font = vcl::Dialogs().ChooseFont(Memo->font(), QString());
    // Changes only how the memo looks on screen; the printed font comes from seFontType.
    // Cancelling keeps the current font.
    if (font)
        Memo->setFont(*font);
}
