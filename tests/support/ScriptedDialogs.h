#pragma once
// The dialog service of the tests: every dialog is answered from a script
// and written to a transcript; nothing is shown and nothing blocks.
// A question, file, font or modal dialog with no scripted answer fails the
// test and takes the safe way out (No/Cancel, no file, no font, mrCancel).
// Installed for its lifetime; answers left unused fail the test.
//
//   ScriptedDialogs dialogs;
//   dialogs.AnswerQuestion(vcl::DialogButton::Yes);
//   dialogs.AnswerFile("/tmp/out.txt");
//   ... click ...
//   EXPECT_EQ(dialogs.Transcript, QStringList({"question: Заменить? -> Yes", "save -> /tmp/out.txt"}));

#include "platform/vcl/DialogService.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

class ScriptedDialogs : public vcl::DialogService {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The answers, each used once, in order.
    void AnswerQuestion(vcl::DialogButton button);
    void AnswerFile(const QString& path); // an open or save dialog
    void CancelFile();
    // The filter (1-based) chosen with the next saved file; unscripted, the
    // dialog's own.
    void ChooseFilter(int filterIndex);
    void AnswerFont(const QFont& font);
    void CancelFont();
    // Plays the user in a modal form; returns the modal result.
    void AnswerModal(std::function<int(QWidget&)> user);

    void Message(vcl::MessageKind kind, const QString& text, const QString& caption) override;
    vcl::DialogButton Question(vcl::QuestionKind kind, const QString& text, const QString& caption,
                               vcl::DialogButton defaultButton) override;
    std::optional<QString> OpenFile(const vcl::FileDialogOptions& options) override;
    std::optional<QString> SaveFile(const vcl::FileDialogOptions& options) override;
    std::optional<QString> SaveFileWithFilter(const vcl::FileDialogOptions& options, int& filterIndex) override;
    std::optional<QFont> ChooseFont(const QFont& initial, const QString& caption) override;
    int RunModal(QWidget& window, const std::function<int()>& exec) override;

    // "information: text", "warning: text", "error: text", "message: text",
    // "question: text -> Yes", "open -> path", "save -> (cancelled)",
    // "font -> Family,12", "modal fmX -> 1".
    QStringList Transcript;
    // The caption of every message and question, in order.
    QStringList Captions;
    // The last file dialog's options and default button, for checks.
    vcl::FileDialogOptions LastFileOptions;
    vcl::DialogButton LastDefaultButton = vcl::DialogButton::Yes;

private:
    std::optional<QString> File(const char* kind, const vcl::FileDialogOptions& options);

    vcl::DialogService* FPrevious;
    std::deque<vcl::DialogButton> FQuestions;
    std::deque<std::optional<QString>> FFiles;
    std::deque<int> FFilters;
    std::deque<std::optional<QFont>> FFonts;
    std::deque<std::function<int(QWidget&)>> FModals;
};
