#pragma once
// The dialog service of the programs: Qt's message boxes, file and font
// dialogs, parented to the active window.

#include "platform/vcl/DialogService.h"

#include <QStringList>

namespace vcl {

class QtDialogs : public DialogService {
public:
    void Message(MessageKind kind, const QString& text, const QString& caption) override;
    DialogButton Question(QuestionKind kind, const QString& text, const QString& caption,
                          DialogButton defaultButton) override;
    std::optional<QString> OpenFile(const FileDialogOptions& options) override;
    std::optional<QString> SaveFile(const FileDialogOptions& options) override;
    std::optional<QString> SaveFileWithFilter(const FileDialogOptions& options, int& filterIndex) override;
    std::optional<QFont> ChooseFont(const QFont& initial, const QString& caption) override;
    int RunModal(QWidget& window, const std::function<int()>& exec) override;

    // "Text (*.txt)|*.txt;*.log" -> "Text (*.txt *.log)": Qt's name filters.
    static QStringList NameFilters(const QString& filter);

private:
    // filterIndex, when given, receives the chosen filter (1-based).
    std::optional<QString> RunFileDialog(const FileDialogOptions& options, bool save, int* filterIndex = nullptr);
};

} // namespace vcl
