#pragma once
// Records the errors the guard would show, instead of showing them.
// Installed for its lifetime.

#include "platform/vcl/ExceptionReporter.h"

#include <QStringList>

class RecordingReporter : public vcl::ExceptionReporter {
public:
    RecordingReporter();
    ~RecordingReporter() override;
    RecordingReporter(const RecordingReporter&) = delete;
    RecordingReporter& operator=(const RecordingReporter&) = delete;

    void Show(const QString& message) override;

    QStringList Messages;

private:
    vcl::ExceptionReporter* FPrevious;
};
