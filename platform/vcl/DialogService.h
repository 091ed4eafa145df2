#pragma once
// Every message box, question, file and font dialog and modal form goes
// through the one installed dialog service, so headless tests script the
// answers and never block. The programs use the Qt one (QtDialogs).

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vcl {

// Plain: a message without an icon.
enum class MessageKind { Information, Warning, Error, Plain };
enum class QuestionKind { YesNo, OkCancel };
enum class DialogButton { Yes, No, Ok, Cancel };

struct FileDialogOptions {
    QString Caption;
    // Pairs of description and patterns separated by '|', patterns by ';':
    // "Hex files (*.hex)|*.hex|Все файлы (*.*)|*.*".
    QString Filter;
    int FilterIndex = 1; // 1-based, as the filter pairs are counted
    QString DefaultExt;  // without the point; added to a name typed without one
    QString InitialDir;
    QString FileName;
    bool OverwritePrompt = false; // save: ask before replacing a file
    bool FileMustExist = false;   // open: only an existing file is accepted
};

class DialogService {
public:
    virtual ~DialogService() = default;

    // An empty caption stands for the application's title.
    virtual void Message(MessageKind kind, const QString& text, const QString& caption) = 0;
    virtual DialogButton Question(QuestionKind kind, const QString& text, const QString& caption,
                                  DialogButton defaultButton) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> OpenFile(const FileDialogOptions& options) = 0;
    virtual std::optional<QString> SaveFile(const FileDialogOptions& options) = 0;
    // A save dialog that also tells the filter (1-based) chosen with the
    // name; this one asks SaveFile and tells the options' own filter.
    virtual std::optional<QString> SaveFileWithFilter(const FileDialogOptions& options, int& filterIndex);
    virtual std::optional<QFont> ChooseFont(const QFont& initial, const QString& caption) = 0;
    // Shows window modally; exec runs the real modal loop and gives its result.
    virtual int RunModal(QWidget& window, const std::function<int()>& exec) = 0;

    void Information(const QString& text, const QString& caption = {});
    void Warning(const QString& text, const QString& caption = {});
    void Error(const QString& text, const QString& caption = {});
    // True for Yes (or OK).
    bool AskYesNo(const QString& text, const QString& caption = {},
                  DialogButton defaultButton = DialogButton::Yes);
    bool AskOkCancel(const QString& text, const QString& caption = {},
                     DialogButton defaultButton = DialogButton::Ok);
};

// The service in use: the one last installed, or the Qt one.
DialogService& Dialogs();
// Installs a service (nullptr: the Qt one); returns the previous.
DialogService* InstallDialogs(DialogService* service);

} // namespace vcl
