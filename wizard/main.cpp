// Zorvane: the fiscalisation wizard.

#include "platform/kelvoui/SimDialogHost.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CloseOnSignals.h"
#include "platform/vcl/Form.h"
#include "wizard/fmuMain.h"
#include "wizard/fmuReasonCodes.h"

#include <memory>

int main(int argc, char* argv[])
{
    vcl::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zorvane"));
    vcl::Application::SetTitle(QStringLiteral("Zorvane"));
    // The simulated driver's own windows (its settings behind "Настройки драйвера").
    kelvoui::InstallSimDialogs();

    std::unique_ptr<TfmMain> fmMain(vcl::CreateForm<TfmMain>());
    // SIGTERM, SIGINT and SIGHUP close the window as its close box does, so
    // every page hears of the close and the searches stop.
    new vcl::TCloseOnSignals(fmMain.get());
    // The reason-code dialog, one instance the work-mode page shows modally,
    // is made here, after the main window, and freed before it.
    std::unique_ptr<TfmReasonCodes> reasonCodes(vcl::CreateForm<TfmReasonCodes>());
    fmReasonCodes = reasonCodes.get();
    fmMain->show();
    const int result = app.exec();
    reasonCodes.reset();
    fmMain.reset();
    return result;
}
