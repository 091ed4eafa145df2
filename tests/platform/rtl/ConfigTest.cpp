/*
 * Checks how a setting is found: the environment variable first, then the file under
 * XDG_CONFIG_HOME, then the caller's default. The fixture points that variable at a scratch folder
 * and restores it afterwards.
 */
#include "platform/rtl/Config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // getenv returns null for an unset variable, which must not reach std::string.
        FOldXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        FDir = std::filesystem::temp_directory_path() /
               ("kelvo-config-" + std::to_string(::getpid()));
        std::filesystem::create_directories(FDir / "kelvo");
        setenv("XDG_CONFIG_HOME", FDir.c_str(), 1);
        unsetenv("KELVO_SAMPLEVALUE");
    }
    void TearDown() override
    {
        unsetenv("KELVO_SAMPLEVALUE");
        setenv("XDG_CONFIG_HOME", FOldXdg.c_str(), 1);
        std::filesystem::remove_all(FDir);
    }
    void Write(const std::string& text) { std::ofstream(FDir / "kelvo" / "kelvo.conf") << text; }

    std::filesystem::path FDir;
    std::string FOldXdg;
};

TEST_F(ConfigTest, FileLinesThenEnvironment)
{
    EXPECT_EQ(rtl::ConfigValue("SampleValue"), std::nullopt);
    EXPECT_EQ(rtl::ConfigFilePath(), (FDir / "kelvo" / "kelvo.conf").string());
    // Names match in any case, the first match wins, and only the first equals sign splits the
    // line, giving "a=b c" after trimming.
    Write("# SampleValue=comment\n; also a comment\nnoequals\n  samplevalue =  a=b c \nSampleValue=second\n");
    EXPECT_EQ(rtl::ConfigValue("SampleValue"), "a=b c");
    EXPECT_EQ(rtl::ConfigValueDef("Missing", "def"), "def");

    // A variable that is set but empty still overrides the file.
    setenv("KELVO_SAMPLEVALUE", "", 1);
    EXPECT_EQ(rtl::ConfigValue("SampleValue"), "");
}

TEST(ConfigText, LinesAsTheFileHasThem)
{
    EXPECT_EQ(rtl::ConfigValueInText("a=1\r\nB = 2 \r\n", "b"), "2");
    EXPECT_EQ(rtl::ConfigValueInText("a=1", "A"), "1"); // no final line break
    EXPECT_EQ(rtl::ConfigValueInText("x\n=1\n", ""), std::nullopt);
    // The explicit length of 8 keeps the text beyond the zero byte.
    EXPECT_EQ(rtl::ConfigValueInText(std::string_view("a=1\0\nb=2", 8), "b"), "2");
}

} // namespace
