/*
 * Turns the exception being handled into a message for the reporter in use, by default one that
 * opens an error box through Dialogs().
 */
#include "platform/vcl/ExceptionReporter.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DialogService.h"

#include <exception>

namespace vcl {

namespace {
ExceptionReporter gDefaultReporter;
ExceptionReporter* gReporter = nullptr;
} // namespace

void ExceptionReporter::Show(const QString& message)
{
    Dialogs().Error(message, Application::Title());
}

ExceptionReporter& ExceptionReporter::Current()
{
    return gReporter ? *gReporter : gDefaultReporter;
}

ExceptionReporter* ExceptionReporter::Install(ExceptionReporter* reporter)
{
    ExceptionReporter* previous = gReporter;
    gReporter = reporter;
    return previous;
}

void HandleException() noexcept
{
    QString message;
    try {
        // Rethrows the current exception to sort it by type; with none active this would end the
        // program.
        throw;
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        message = rtl::ExceptionMessage(e);
    } catch (...) {
        message = QStringLiteral("Unknown exception");
    }
    // An exception leaving this noexcept function would end the program, so a failing Show is
    // swallowed.
    try {
        ExceptionReporter::Current().Show(message);
    } catch (...) {
        // Nothing is left that could show it.
    }
}

} // namespace vcl
