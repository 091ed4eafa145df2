/*
 * Throws on behalf of its callers, so neither function ever returns.
 */
#include "platform/rtl/Exception.h"

void Abort() { throw EAbort(); }

void RaiseError(const std::string& message) { throw Exception(message); }
