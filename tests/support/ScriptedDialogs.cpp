/*
 * Answers dialogs from one queue per kind: the test adds at the back, and each dialog call takes
 * from the front and logs what it returned. Order therefore holds within a kind, not between
 * kinds, while Transcript shows the order across all of them. The constructor keeps the service it
 * displaced and the destructor puts it back, so overlapping instances must be destroyed in reverse
 * order of construction.
 */
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

QString ButtonName(vcl::DialogButton button)
{
    switch (button) {
    case vcl::DialogButton::Yes: return QStringLiteral("Yes");
    case vcl::DialogButton::No: return QStringLiteral("No");
    case vcl::DialogButton::Ok: return QStringLiteral("Ok");
    case vcl::DialogButton::Cancel: return QStringLiteral("Cancel");
    }
    return {};
}

} // namespace

ScriptedDialogs::ScriptedDialogs() : FPrevious(vcl::InstallDialogs(this)) {}

ScriptedDialogs::~ScriptedDialogs()
{
    vcl::InstallDialogs(FPrevious);
    // These expectations are non-fatal, so all five queues are checked and one destruction can
    // report several kinds of leftovers.
    EXPECT_TRUE(FQuestions.empty()) << "scripted answers to questions were not used";
    EXPECT_TRUE(FFiles.empty()) << "scripted file answers were not used";
    EXPECT_TRUE(FFilters.empty()) << "scripted filters were not used";
    EXPECT_TRUE(FFonts.empty()) << "scripted font answers were not used";
    EXPECT_TRUE(FModals.empty()) << "scripted modal forms were not shown";
}

void ScriptedDialogs::AnswerQuestion(vcl::DialogButton button) { FQuestions.push_back(button); }
void ScriptedDialogs::AnswerFile(const QString& path) { FFiles.push_back(path); }
// A cancel is an empty optional in the same queue as the paths, so it takes its turn:
// AnswerFile("a") then CancelFile() gives "a" to the first dialog and nothing to the second.
void ScriptedDialogs::CancelFile() { FFiles.push_back(std::nullopt); }
void ScriptedDialogs::ChooseFilter(int filterIndex) { FFilters.push_back(filterIndex); }
void ScriptedDialogs::AnswerFont(const QFont& font) { FFonts.push_back(font); }
void ScriptedDialogs::CancelFont() { FFonts.push_back(std::nullopt); }
void ScriptedDialogs::AnswerModal(std::function<int(QWidget&)> user) { FModals.push_back(std::move(user)); }

void ScriptedDialogs::Message(vcl::MessageKind kind, const QString& text, const QString& caption)
{
    // Indexed by the numeric value of the kind, so the order must match the enumerators of
    // MessageKind, and a new kind needs an entry here.
    static const char* const names[] = {"information", "warning", "error", "message"};
    Transcript.append(QStringLiteral("%1: %2").arg(QLatin1String(names[static_cast<int>(kind)]), text));
    Captions.append(caption);
}

vcl::DialogButton ScriptedDialogs::Question(vcl::QuestionKind kind, const QString& text, const QString& caption,
                                            vcl::DialogButton defaultButton)
{
    LastDefaultButton = defaultButton;
    Captions.append(caption);
    // The fallback is set first because ADD_FAILURE does not leave the function: an unscripted
    // question still returns this value and is still logged.
    vcl::DialogButton answer = kind == vcl::QuestionKind::YesNo ? vcl::DialogButton::No : vcl::DialogButton::Cancel;
    if (FQuestions.empty()) {
        ADD_FAILURE() << "unscripted question: " << text.toStdString();
    } else {
        answer = FQuestions.front();
        FQuestions.pop_front();
    }
    Transcript.append(QStringLiteral("question: %1 -> %2").arg(text, ButtonName(answer)));
    return answer;
}

// Open and save dialogs draw on the same queue, so whichever comes first takes the next answer;
// kind only changes the texts.
std::optional<QString> ScriptedDialogs::File(const char* kind, const vcl::FileDialogOptions& options)
{
    LastFileOptions = options;
    std::optional<QString> answer;
    if (FFiles.empty()) {
        ADD_FAILURE() << "unscripted " << kind << " dialog";
    } else {
        answer = FFiles.front();
        FFiles.pop_front();
    }
    Transcript.append(QStringLiteral("%1 -> %2").arg(QLatin1String(kind), answer ? *answer : QStringLiteral("(cancelled)")));
    return answer;
}

std::optional<QString> ScriptedDialogs::OpenFile(const vcl::FileDialogOptions& options)
{
    return File("open", options);
}

std::optional<QString> ScriptedDialogs::SaveFile(const vcl::FileDialogOptions& options)
{
    return File("save", options);
}

std::optional<QString> ScriptedDialogs::SaveFileWithFilter(const vcl::FileDialogOptions& options, int& filterIndex)
{
    // The filter is taken even if the file answer turns out to be a cancel. With
    // options.FilterIndex 1 and a scripted 2 the caller gets 2; the next call, with nothing
    // queued, gets 1 again.
    filterIndex = options.FilterIndex;
    if (!FFilters.empty()) {
        filterIndex = FFilters.front();
        FFilters.pop_front();
    }
    return File("save", options);
}

std::optional<QFont> ScriptedDialogs::ChooseFont(const QFont&, const QString&)
{
    std::optional<QFont> answer;
    if (FFonts.empty()) {
        ADD_FAILURE() << "unscripted font dialog";
    } else {
        answer = FFonts.front();
        FFonts.pop_front();
    }
    Transcript.append(QStringLiteral("font -> %1").arg(
        answer ? QStringLiteral("%1,%2").arg(answer->family()).arg(answer->pointSize()) : QStringLiteral("(cancelled)")));
    return answer;
}

int ScriptedDialogs::RunModal(QWidget& window, const std::function<int()>&)
{
    int result = 2; // mrCancel
    if (FModals.empty()) {
        ADD_FAILURE() << "unscripted modal form " << window.objectName().toStdString();
    } else {
        // Taken off the queue before it runs, because the callback may open another modal form,
        // which must get the next entry. The inner form's transcript line then precedes the outer
        // one's.
        auto user = std::move(FModals.front());
        FModals.pop_front();
        result = user(window);
    }
    Transcript.append(QStringLiteral("modal %1 -> %2").arg(window.objectName()).arg(result));
    return result;
}
