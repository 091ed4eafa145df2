/*
 * Reports the module's version, as four numbers or dotted text, and the path of the binary holding
 * this code. The version comes from a weak function, the path from the dynamic linker or else from
 * /proc/self/exe.
 */
#include "foundation/VersionInfo.h"

#include <climits>
#include <cstdio>
#include <filesystem>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

// A strong definition linked into the module replaces this one; otherwise the null yields a
// default TVersionInfo.
extern "C" __attribute__((weak)) const char* KelvoModuleVersionText()
{
    return nullptr;
}

TVersionInfo GetFileVersionInfo()
{
    const char* text = KelvoModuleVersionText();
    if (!text)
        return {};
    return ParseVersionText(text).value_or(TVersionInfo {});
}

std::string GetFileVersionInfoStr()
{
    const TVersionInfo v = GetFileVersionInfo();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", v.Major, v.Minor, v.Release, v.Build);
    return buf;
}

std::string GetModuleVersion()
{
    return GetFileVersionInfoStr();
}

namespace {

std::string ProgramPath()
{
    char buf[PATH_MAX];
    // readlink adds no terminator, so the length must come from n.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

} // namespace

std::string GetModFileName()
{
    // The module is the one holding this very function.
    Dl_info info {};
    link_map* map = nullptr;
    // The main program's link map entry has an empty name, which leads to ProgramPath.
    if (!::dladdr1(reinterpret_cast<void*>(&GetModFileName), &info, reinterpret_cast<void**>(&map),
                   RTLD_DL_LINKMAP)
        || !map || !map->l_name || !*map->l_name)
        return ProgramPath();
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(map->l_name, ec);
    return ec ? std::string(map->l_name) : path.string();
}
