// Zorvane: the fiscalisation wizard.

#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "wizard/fmuMain.h"

#include <memory>

int main(int argc, char* argv[])
{
    vcl::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zorvane"));
    vcl::Application::SetTitle(QStringLiteral("Zorvane"));

    std::unique_ptr<TfmMain> fmMain(vcl::CreateForm<TfmMain>());
    // The reason-code dialog, one instance the work-mode page shows modally,
    // is made here, after the main window, and freed before it.
    fmMain->show();
    const int result = app.exec();
    fmMain.reset();
    return result;
}
