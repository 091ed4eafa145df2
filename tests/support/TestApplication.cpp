/*
 * Builds the application object on the first call and returns the same one afterwards. Before that
 * it installs a fallback dialog service, which ScriptedDialogs displaces for its lifetime and then
 * puts back.
 */
#include "tests/support/TestApplication.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/DialogService.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>

namespace {

// Stands in for the Qt dialogs while no test scripts them: a dialog would
// block a headless test for ever, so each one fails the test instead and
// takes the safe way out.
class UnscriptedDialogs : public vcl::DialogService {
public:
    void Message(vcl::MessageKind, const QString& text, const QString&) override
    {
        ADD_FAILURE() << "unexpected message box: " << text.toStdString();
    }
    vcl::DialogButton Question(vcl::QuestionKind kind, const QString& text, const QString&,
                               vcl::DialogButton) override
    {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        // The failure is non-fatal, so the calling code continues and needs a usable answer.
        return kind == vcl::QuestionKind::YesNo ? vcl::DialogButton::No : vcl::DialogButton::Cancel;
    }
    std::optional<QString> OpenFile(const vcl::FileDialogOptions&) override
    {
        ADD_FAILURE() << "unexpected open dialog";
        return std::nullopt;
    }
    std::optional<QString> SaveFile(const vcl::FileDialogOptions&) override
    {
        ADD_FAILURE() << "unexpected save dialog";
        return std::nullopt;
    }
    std::optional<QFont> ChooseFont(const QFont&, const QString&) override
    {
        ADD_FAILURE() << "unexpected font dialog";
        return std::nullopt;
    }
    int RunModal(QWidget& window, const std::function<int()>&) override
    {
        ADD_FAILURE() << "unexpected modal form " << window.objectName().toStdString();
        return 2; // mrCancel
    }
};

} // namespace

vcl::Application& TestApplication()
{
    // Static because a Qt application keeps using argc and argv after construction, so they must
    // live as long as it does.
    static int argc = 1;
    static char name[] = "kelvo-test";
    static char* argv[] = {name, nullptr};
    static UnscriptedDialogs unscripted;
    static vcl::Application* app = [] {
        // Must precede the construction, when Qt picks its platform plugin. The final 0 keeps a
        // value already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        vcl::InstallDialogs(&unscripted);
        // Never deleted, so no application destructor runs during static destruction at exit.
        return new vcl::Application(argc, argv);
    }();
    return *app;
}
