/*
 * Puts up message boxes, questions and file and font choosers as modal Qt dialogs over whichever
 * window is active at the call. The three file entry points meet in RunFileDialog, which sets up
 * one dialog from the options, has NameFilters turn the filter string into Qt's form and gives
 * back the first chosen path. A cancelled file or font dialog comes out as an empty optional. No
 * state is kept between calls.
 */
#include "platform/vcl/QtDialogs.h"

#include "platform/vcl/Application.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace vcl {

namespace {

QString CaptionOrTitle(const QString& caption)
{
    return caption.isEmpty() ? Application::Title() : caption;
}

QMessageBox::StandardButton ToStandard(DialogButton button)
{
    switch (button) {
    case DialogButton::Yes: return QMessageBox::Yes;
    case DialogButton::No: return QMessageBox::No;
    case DialogButton::Ok: return QMessageBox::Ok;
    case DialogButton::Cancel: return QMessageBox::Cancel;
    }
    return QMessageBox::NoButton;
}

} // namespace

void QtDialogs::Message(MessageKind kind, const QString& text, const QString& caption)
{
    // Information is the starting value, so a kind that none of the tests below names gets that
    // icon.
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == MessageKind::Warning)
        icon = QMessageBox::Warning;
    else if (kind == MessageKind::Error)
        icon = QMessageBox::Critical;
    else if (kind == MessageKind::Plain)
        icon = QMessageBox::NoIcon;
    QMessageBox box(icon, CaptionOrTitle(caption), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

DialogButton QtDialogs::Question(QuestionKind kind, const QString& text, const QString& caption,
                                 DialogButton defaultButton)
{
    const bool yesNo = kind == QuestionKind::YesNo;
    const DialogButton first = yesNo ? DialogButton::Yes : DialogButton::Ok;
    const DialogButton second = yesNo ? DialogButton::No : DialogButton::Cancel;
    QMessageBox box(QMessageBox::Question, CaptionOrTitle(caption), text,
                    ToStandard(first) | ToStandard(second), QApplication::activeWindow());
    // Any default other than the second button falls to the first: a Yes/No question asked with Ok
    // as its default starts on Yes.
    box.setDefaultButton(ToStandard(defaultButton == second ? second : first));
    // Escape or closing the window counts as the second answer, so whatever is not the first
    // button can be returned as the second.
    box.setEscapeButton(ToStandard(second));
    return box.exec() == ToStandard(first) ? first : second;
}

QStringList QtDialogs::NameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts go in pairs of description and masks. A description left over without masks is
    // dropped, and an empty filter splits into one part, which gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" stands for every file, those without an extension too; to Qt
        // it would mean names that hold a point.
        for (QString& mask : masks)
            if (mask.trimmed() == QLatin1String("*.*"))
                mask = QStringLiteral("*");
        const QString patterns = masks.join(QLatin1Char(' '));
        // Qt reads the patterns from the trailing parentheses, so a
        // description that shows its patterns itself loses them first.
        description.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)$")));
        // Both places are filled in one pass, so a "%2" inside a description stays as it is.
        result.append(QStringLiteral("%1 (%2)").arg(description, patterns));
    }
    return result;
}

std::optional<QString> QtDialogs::RunFileDialog(const FileDialogOptions& options, bool save, int* filterIndex)
{
    QFileDialog dialog(QApplication::activeWindow(), options.Caption, options.InitialDir);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only an open dialog can insist on an existing file; in the other cases a name that does not
    // exist yet may be typed.
    dialog.setFileMode(!save && options.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (save && !options.OverwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = NameFilters(options.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1: 2 selects filters[1], while 0 or a number past the end leaves
        // the dialog's own choice.
        const int index = options.FilterIndex - 1;
        if (index >= 0 && index < filters.size())
            dialog.selectNameFilter(filters[index]);
    }
    if (!options.DefaultExt.isEmpty())
        dialog.setDefaultSuffix(options.DefaultExt);
    if (!options.FileName.isEmpty())
        dialog.selectFile(options.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The filter is found again by its text, so of two equal filters the first one's number is
    // reported. A choice that is not in the list reports the index asked for.
    if (filterIndex)
        *filterIndex = filters.contains(dialog.selectedNameFilter())
                           ? static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1
                           : options.FilterIndex;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::OpenFile(const FileDialogOptions& options)
{
    return RunFileDialog(options, false);
}

std::optional<QString> QtDialogs::SaveFile(const FileDialogOptions& options)
{
    return RunFileDialog(options, true);
}

std::optional<QString> QtDialogs::SaveFileWithFilter(const FileDialogOptions& options, int& filterIndex)
{
    // Set beforehand because RunFileDialog leaves the index alone when the dialog is cancelled.
    filterIndex = options.FilterIndex;
    return RunFileDialog(options, true, &filterIndex);
}

std::optional<QFont> QtDialogs::ChooseFont(const QFont& initial, const QString& caption)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, QApplication::activeWindow(), caption);
    if (!ok)
        return std::nullopt;
    return font;
}

// The callable does the whole modal run and its result is passed on; the window plays no part
// here.
int QtDialogs::RunModal(QWidget&, const std::function<int()>& exec)
{
    return exec();
}

} // namespace vcl
