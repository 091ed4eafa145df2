/*
 * Copies the string in and out under one mutex, so neither side meets a half-written value.
 */
#include "wizard/ThreadString.h"

QString TThreadString::Value() const
{
    std::lock_guard guard(FLock);
    return FValue;
}

void TThreadString::SetValue(const QString& Value)
{
    std::lock_guard guard(FLock);
    FValue = Value;
}
