/*
 * Checks that version and path belong to the module that asks: the test program has no version and
 * gets zeros, while a shared library built with one reports its own through the two C functions
 * declared here.
 */
#include "foundation/VersionInfo.h"

#include <gtest/gtest.h>

#include <filesystem>

extern "C" const char* VersionedModuleVersion();
extern "C" const char* VersionedModulePath();

TEST(VersionInfo, ModuleWithoutVersionReportsZeros)
{
    EXPECT_EQ(GetFileVersionInfo(), TVersionInfo {});
    EXPECT_EQ(GetFileVersionInfoStr(), "0.0.0.0");
    EXPECT_EQ(GetModuleVersion(), "0.0.0.0");
}

TEST(VersionInfo, ProgramPath)
{
    // On Linux this link names the running executable, which gives a path independent of the code
    // under test.
    EXPECT_EQ(GetModFileName(), std::filesystem::read_symlink("/proc/self/exe").string());
}

TEST(VersionInfo, SharedLibraryReportsItsOwnVersionAndPath)
{
    EXPECT_STREQ(VersionedModuleVersion(), "2.3.4.5");
    const std::filesystem::path path = VersionedModulePath();
    EXPECT_TRUE(path.is_absolute()) << path;
    EXPECT_EQ(path.filename(), "libtest_versioned_module.so");
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(VersionInfo, ParseVersionText)
{
    // One to four numbers are expected, and parts left out become 0. Each part must fit in 16
    // bits, so 65535 passes and 65536 does not; empty parts, a fifth part and letters are refused.
    const struct {
        const char* text;
        std::optional<TVersionInfo> version;
    } cases[] = {
        {"1.2.3.4", TVersionInfo {1, 2, 3, 4}},
        {"65535.0.0.7", TVersionInfo {65535, 0, 0, 7}},
        {"1.0", TVersionInfo {1, 0, 0, 0}},
        {"65536.0.0.0", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1..2", std::nullopt},
        {"1.2.", std::nullopt},
        {"", std::nullopt},
        {"v1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseVersionText(c.text), c.version) << c.text;
}
