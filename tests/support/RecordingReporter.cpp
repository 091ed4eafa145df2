/*
 * Swaps itself in as the current reporter and hands back the earlier one, so instances must nest.
 */
#include "tests/support/RecordingReporter.h"

RecordingReporter::RecordingReporter() : FPrevious(vcl::ExceptionReporter::Install(this)) {}

RecordingReporter::~RecordingReporter()
{
    vcl::ExceptionReporter::Install(FPrevious);
}

void RecordingReporter::Show(const QString& message)
{
    Messages.append(message);
}
