/*
 * Wraps Qt's event delivery in a catch-all and keeps one message box title for the whole program.
 */
#include "platform/vcl/Application.h"

#include "platform/vcl/ExceptionReporter.h"

namespace vcl {

namespace {
QString gTitle;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Runs inside the catch block, where the exception is still the current one.
        HandleException();
        return false;
    }
}

QString Application::Title()
{
    return gTitle.isEmpty() ? QCoreApplication::applicationName() : gTitle;
}

void Application::SetTitle(const QString& title)
{
    gTitle = title;
}

} // namespace vcl
