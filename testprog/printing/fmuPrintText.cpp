/*
 * Builds a page whose buttons send strings to the driver: one line from the edit, or the memo line
 * by line. Single lines go through PrintLine, which copies the page's fields into driver
 * properties and then calls the chosen method. The memo loop runs on the GUI thread and shares
 * FStop with the stop button, while MemoChange keeps the memo within MaxTextLength and the line
 * count current.
 */
#include "testprog/printing/fmuPrintText.h"

#include "foundation/untDriver.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/GuiLoop.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/printing/PrintMedia.h"
#include "testprog/printing/TextFiles.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// One limit for the edit, the memo and a loaded file. It counts QChar units, and in the memo the
// line breaks count too.
constexpr int MaxTextLength = 4096;

const char* const SampleVerse = "Тихо падает снежок,\n"
                                "Белит крыши и лужок,\n"
                                "По тропинке у реки\n"
                                "Пробежали огоньки.\n"
                                "Кот сидит на тёплой печке,\n"
                                "Дым колечком над крылечком,\n"
                                "Ветер песню заведёт,\n"
                                "Вьюга в трубах запоёт.\n"
                                "А в окне горит свеча,\n"
                                "Чай в стакане горяча,\n"
                                "Книжку мама достаёт,\n"
                                "Сказку долгую прочтёт.\n"
                                "Спи, малыш, закрой глаза,\n"
                                "Завтра снова чудеса.";

} // namespace

TfmPrintText::TfmPrintText(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Текст"));

    auto* grpStrings = vcl::NewGroup(this, "grpStrings", N_("Печать строк"));
    auto* stringForm = new QFormLayout;
    edtStringForPrinting = vcl::NewEdit(grpStrings, "edtStringForPrinting",
                                        {.Text = N_("Строка для печати"), .MaxLength = MaxTextLength});
    vcl::AddRow(stringForm, N_("Строка:"), edtStringForPrinting);
    seFontType = vcl::NewSpin(grpStrings, "seFontType", {.Min = 1, .Max = 9, .Value = 1});
    vcl::AddRow(stringForm, N_("Шрифт:"), seFontType);
    auto* media = new QVBoxLayout;
    FMedia = std::make_unique<TPrintMediaBoxes>(grpStrings, media, true);
    stringForm->addRow(media);
    vcl::TButtonColumn stringButtons(this);
    stringButtons.Add("btnPrintString", N_("Печать строки"),
                      [this] { PrintLine(&TDriver::PrintString, true, false); });
    stringButtons.Add("btnPrintWideString", N_("Жирная строка"),
                      [this] { PrintLine(&TDriver::PrintWideString, false, false); });
    stringButtons.Add("btnPrintStringWithFont", N_("Строка шрифтом"),
                      [this] { PrintLine(&TDriver::PrintStringWithFont, false, true); });
    stringButtons.Add("btnPrintStringWithWrap", N_("Печать строки c переносом"),
                      [this] { PrintLine(&TDriver::PrintStringWithWrap, true, false); });
    auto* stringLayout = new QHBoxLayout(grpStrings);
    stringLayout->addLayout(stringForm, 1);
    stringLayout->addLayout(stringButtons.Layout());

    auto* grpText = vcl::NewGroup(this, "grpText", N_("Печать текста"));
    auto* textForm = new QFormLayout;
    Memo = vcl::NewMemo(grpText, "Memo", {.Text = QString::fromUtf8(SampleVerse)});
    vcl::AddRow(textForm, N_("Текст:"), Memo);
    lblStrCount = vcl::NewLabel(grpText, "lblStrCount", QString());
    vcl::AddRow(textForm, N_("Количество строк:"), lblStrCount);
    vcl::TButtonColumn textButtons(this);
    textButtons.Add("btnPrint", N_("Печать"), &TfmPrintText::btnPrintClick);
    btnStop = textButtons.Add("btnStop", N_("Прервать"), &TfmPrintText::btnStopClick);
    btnStop->setEnabled(false);
    textButtons.Add("btnOpenFile", N_("Открыть файл"), &TfmPrintText::btnOpenFileClick);
    textButtons.Add("btnSaveFile", N_("Сохранить в файл"), &TfmPrintText::btnSaveFileClick);
    auto* textLayout = new QHBoxLayout(grpText);
    textLayout->addLayout(textForm, 1);
    textLayout->addLayout(textButtons.Layout());

    auto* grpNonfiscal = vcl::NewGroup(this, "grpNonfiscal", N_("Нефискальный документ"));
    vcl::TButtonColumn documentButtons(this);
    documentButtons.Add("btnOpenNonfiscalDocument", N_("Открыть нефискальный документ"), [this] {
        TPageAction action(this);
        Driver().OpenNonfiscalDocument();
    });
    documentButtons.Add("btnCloseNonFiscalDocument", N_("Закрыть нефискальный документ"), [this] {
        TPageAction action(this);
        Driver().CloseNonFiscalDocument();
    });
    auto* documentLayout = new QHBoxLayout(grpNonfiscal);
    documentLayout->addLayout(documentButtons.Layout());
    documentLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpStrings);
    layout->addWidget(grpText, 1);
    layout->addWidget(grpNonfiscal);

    // Connected after the memo got its text, so the label is still empty here and needs the direct
    // call below.
    vcl::Connect(Memo, &QPlainTextEdit::textChanged, this, &TfmPrintText::MemoChange);
    MemoChange();
}

// Defined here because unique_ptr needs the complete TPrintMediaBoxes to delete it, and the header
// only declares that class.
TfmPrintText::~TfmPrintText() = default;

QStringList TfmPrintText::MemoLines() const
{
    const QString text = Memo->toPlainText();
    // Splitting an empty text would give one empty string, and the count would show 1 instead of
    // 0.
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and "", and dropping the last leaves 2 lines. "a\n\n" gives
    // "a", "" and "", so the blank line survives as the second of 2.
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

void TfmPrintText::MemoChange()
{
    // The memo holds up to the limit: what went beyond it is taken back
    // where it was typed or pasted (at the end for a text set whole).
    if (const int excess = static_cast<int>(Memo->toPlainText().size()) - MaxTextLength; excess > 0) {
        // A paste leaves the cursor behind the pasted text, so the excess lies just before it.
        // With 4090 characters and 10 pasted at position 100, the cursor is at 110 and the size is
        // 4100: the 4 characters before 110 go. A cursor at 0, as after setPlainText, has too
        // little to its left, and the end is cut instead.
        QTextCursor cursor = Memo->textCursor();
        if (cursor.position() < excess)
            cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, excess);
        cursor.removeSelectedText();
        return;   // the removal runs this again
    }
    lblStrCount->setText(QString::number(MemoLines().size()));
}

// The properties are set first, since Method takes no arguments. The font number is passed on only
// when WithFont asks for it; otherwise this method leaves the driver's font property as it was.
void TfmPrintText::PrintLine(int (TDriver::*Method)(), bool WithSlipCheck, bool WithFont)
{
    TPageAction action(this);
    TDriver& d = Driver();
    FMedia->SetTo(d, WithSlipCheck);
    d.setStringForPrinting(edtStringForPrinting->text());
    if (WithFont)
        d.setFontType(seFontType->value());
    (d.*Method)();
}

void TfmPrintText::EnableButtons(bool Value)
{
    TPage::EnableButtons(Value);
    // Comes after the base call to have the last word: the button ends up off for either value,
    // and btnPrintClick turns it on itself.
    btnStop->setEnabled(false);
}

void TfmPrintText::btnPrintClick()
{
    TPageAction action(this);
    TGuiLoop loop(this, FStop);
    TDriver& d = loop.Driver();
    FMedia->SetTo(d, false);
    d.setFontType(seFontType->value());
    btnStop->setEnabled(true);
    // A copy taken before the first Pump: edits made while events are pumped do not change what is
    // printed.
    const QStringList lines = MemoLines();
    for (const QString& line : lines) {
        d.setStringForPrinting(line);
        Check(d.PrintStringWithFont());
        // Nothing of the page is touched once the loop is to stop: it may
        // be gone.
        if (loop.Pump())
            return;
    }
}

void TfmPrintText::btnStopClick()
{
    FStop = true;
}

void TfmPrintText::btnOpenFileClick()
{
    vcl::FileDialogOptions options;
    options.Filter = TextFileFilter();
    options.FileMustExist = true;
    const std::optional<QString> file = vcl::Dialogs().OpenFile(options);
    // An empty result leaves the memo alone. The file is read before setPlainText runs, so an
    // exception from the reading also keeps the old text. The new text triggers MemoChange, which
    // refreshes the count.
    if (file)
        Memo->setPlainText(LoadTextFile(*file, MaxTextLength));
}

void TfmPrintText::btnSaveFileClick()
{
    vcl::FileDialogOptions options;
    options.Filter = TextFileFilter();
    options.DefaultExt = QStringLiteral("txt");
    options.OverwritePrompt = true;
    const std::optional<QString> file = vcl::Dialogs().SaveFile(options);
    // The text goes out whole, including a break at the very end that MemoLines would drop.
    if (file)
        SaveTextFile(*file, Memo->toPlainText());
}
