/*
 * Checks that win::UserDataFolder returns XDG_DATA_HOME as it stands when set, and .local/share
 * under the home directory when unset.
 */
#include "platform/win/Folders.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

TEST(Folders, UserDataFolderFollowsXdgDataHome)
{
    // Copied into a string because the getenv pointer may not survive the qputenv below.
    std::optional<std::string> old;
    if (const char* v = std::getenv("XDG_DATA_HOME"))
        old = v;

    qputenv("XDG_DATA_HOME", "/tmp/kelvo-data-home");
    EXPECT_EQ(win::UserDataFolder(), "/tmp/kelvo-data-home");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(win::UserDataFolder(), QDir::homePath() + "/.local/share");

    if (old)
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(*old));
}
