/*
 * Holds the pointer to the dialog service in use and builds the short calls on the virtual
 * Message, Question and SaveFile, so a replacement service has to supply just the virtual ones.
 */
#include "platform/vcl/DialogService.h"

#include "platform/vcl/QtDialogs.h"

namespace vcl {

namespace {
DialogService* gDialogs = nullptr;
}

void DialogService::Information(const QString& text, const QString& caption)
{
    Message(MessageKind::Information, text, caption);
}

void DialogService::Warning(const QString& text, const QString& caption)
{
    Message(MessageKind::Warning, text, caption);
}

void DialogService::Error(const QString& text, const QString& caption)
{
    Message(MessageKind::Error, text, caption);
}

bool DialogService::AskYesNo(const QString& text, const QString& caption, DialogButton defaultButton)
{
    return Question(QuestionKind::YesNo, text, caption, defaultButton) == DialogButton::Yes;
}

bool DialogService::AskOkCancel(const QString& text, const QString& caption, DialogButton defaultButton)
{
    return Question(QuestionKind::OkCancel, text, caption, defaultButton) == DialogButton::Ok;
}

std::optional<QString> DialogService::SaveFileWithFilter(const FileDialogOptions& options, int& filterIndex)
{
    // Set before the dialog runs, so it holds the options' filter even after a cancel.
    filterIndex = options.FilterIndex;
    return SaveFile(options);
}

DialogService& Dialogs()
{
    static QtDialogs qtDialogs;
    return gDialogs ? *gDialogs : qtDialogs;
}

DialogService* InstallDialogs(DialogService* service)
{
    // The service is not owned: it must outlive its installation, and passing the returned pointer
    // back restores the former one.
    DialogService* previous = gDialogs;
    gDialogs = service;
    return previous;
}

} // namespace vcl
