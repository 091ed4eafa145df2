/*
 * Wraps GetModFileName, reading the string it returns as UTF-8.
 */
#include "testprog/frame/untVInfo.h"

#include "foundation/VersionInfo.h"

QString GetModuleFileName()
{
    return QString::fromStdString(GetModFileName());
}
