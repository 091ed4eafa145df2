// TornikTst: the driver test and service program.

#include "platform/kelvoui/SimDialogHost.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CloseOnSignals.h"
#include "platform/vcl/Form.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/fmuMain.h"
#include "testprog/fn/fmuReasonCodes.h"
#include "testprog/receipts/fmuExPayments.h"
#include "testprog/receipts/fmuExPayments2.h"
#include "testprog/frame/untPages.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace {

// The modal dialogs, created after the main window and freed before it,
// the last created first; each saves its settings when it is freed.
class TDialogs {
public:
    ~TDialogs()
    {
        while (!FForms.empty())
            FForms.pop_back();
    }
    void Add(QWidget* form) { FForms.emplace_back(form); }

private:
    std::vector<std::unique_ptr<QWidget>> FForms;
};

} // namespace

int main(int argc, char* argv[])
{
    vcl::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TornikTst"));
    vcl::Application::SetTitle(QStringLiteral("QZ: Driver test"));
    // The simulated driver's own windows.
    kelvoui::InstallSimDialogs();

    std::unique_ptr<TfmMain> fmMain(vcl::CreateForm<TfmMain>());
    // SIGTERM, SIGINT and SIGHUP close the window as its close button does,
    // so the settings are saved.
    new vcl::TCloseOnSignals(fmMain.get());
    fmMain->show();

    int result = 0;
    {
        TDialogs dialogs;
        // The modal dialogs, hidden until a page shows them, in this order:
        dialogs.Add(fmReasonCodes = vcl::CreateForm<TfmReasonCodes>());
        dialogs.Add(fmExPayments2 = vcl::CreateForm<TfmExPayments2>());
        dialogs.Add(fmExPayments = vcl::CreateForm<TfmExPayments>());

        result = app.exec();

        // The program's modules end first: the notifier no longer reaches
        // the main window, and the language read at the start is forgotten.
        PageNotifier()->OnChange = nullptr;
        ClearLanguageCache();
    } // then the forms, the last created first: the dialogs, the main window
    fmMain.reset();
    return result;
}
