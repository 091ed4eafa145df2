#pragma once
// Where errors end up: exceptions never cross the event loop; the guard
// around every handler passes them here, and the reporter shows each once.

#include <QString>

namespace vcl {

class ExceptionReporter {
public:
    virtual ~ExceptionReporter() = default;

    // Shows one error: an error message box captioned with the application's
    // title. Tests install a reporter that records instead.
    virtual void Show(const QString& message);

    // The reporter in use: the one last installed, or the message-box one.
    static ExceptionReporter& Current();
    // Installs a reporter (nullptr: the message-box one); returns the previous.
    static ExceptionReporter* Install(ExceptionReporter* reporter);
};

// Call only inside a catch block. The silent cancellation (EAbort) is
// dropped; any other exception is shown through the current reporter.
void HandleException() noexcept;

} // namespace vcl
