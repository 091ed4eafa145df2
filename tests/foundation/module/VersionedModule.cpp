// A shared library with a version of its own, for the version tests.
#include "foundation/VersionInfo.h"

#include <string>

extern "C" __attribute__((visibility("default"))) const char* VersionedModuleVersion()
{
    static const std::string text = GetFileVersionInfoStr();
    return text.c_str();
}

extern "C" __attribute__((visibility("default"))) const char* VersionedModulePath()
{
    static const std::string path = GetModFileName();
    return path.c_str();
}
