/*
 * Checks the log by writing through it into a throwaway folder and reading the bytes back from
 * disk. The fixture supplies a fresh folder and file name to each of its tests, while the helpers
 * cut a file into lines, check each header and return the rest, so expectations need no dates or
 * thread numbers. Log objects are mostly local to a test. The logger tests go through the
 * process-wide log instead, so it has to be freed and pointed at the new folder before they write,
 * and freed again afterwards.
 */
#include "foundation/LogFile.h"
#include "foundation/untLogger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF as written. A file that cannot be opened reads as an empty string, so a
// missing file shows up as a failed comparison and not as an error here.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& data)
{
    // The unnamed stream is destroyed at the end of this statement, so the data is flushed and the
    // file closed before the caller opens it in a log.
    std::ofstream(path, std::ios::binary) << data;
}

// The lines of a log file without their headers; checks every header.
std::vector<std::string> Messages(const fs::path& path)
{
    // Static, so the pattern is compiled once and not on each call.
    static const std::regex header(
        R"(^\[\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\.\d{3}\] \[\d{8}\] )");
    std::vector<std::string> result;
    const std::string text = ReadAll(path);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "line without CR LF";
        // Without this break an unterminated tail would loop for ever: npos + 2 wraps round to 1
        // and the scan would start again near the beginning.
        if (end == std::string::npos)
            break;
        std::string line = text.substr(pos, end - pos);
        std::smatch m;
        EXPECT_TRUE(std::regex_search(line, m, header)) << line;
        // A line with a bad header is kept whole, so the result still has one entry per line and
        // the indexes used by the callers stay right.
        result.push_back(m.empty() ? line : m.suffix().str());
        pos = end + 2;
    }
    return result;
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char tmpl[] = "/tmp/logfiletest.XXXXXX";
        // A failure here returns from SetUp and gtest then skips the test body, so no test runs
        // with an empty Dir.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        Dir = tmpl;
        Name = Dir / "test.log";
    }
    void TearDown() override
    {
        // The error_code overload reports a failed removal without throwing, so cleanup cannot
        // fail a test that passed.
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    void Open(TLogFile& log)
    {
        log.SetFileName(Name.string());
        log.SetEnabled(true);
    }

    fs::path Dir;
    fs::path Name;
};

} // namespace

TEST_F(LogFileTest, LineHasHeaderLevelAndCrLf)
{
    TLogFile log;
    Open(log);
    log.Info("hello");
    const std::string text = ReadAll(Name);
    // The pattern must match the whole text, which proves that one call writes exactly one line.
    // The level is padded to five characters, hence the space in "[ INFO]".
    static const std::regex line(
        R"(^\[(\d\d)\.(\d\d)\.(\d{4}) \d\d:\d\d:\d\d\.\d{3}\] \[(\d{8})\] \[ INFO\] hello\r\n$)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    // The header holds the kernel's thread id padded with zeros to eight digits. stoi reads it as
    // decimal despite the zeros: "00001234" gives 1234.
    EXPECT_EQ(std::stoi(m[4].str()), static_cast<int>(gettid()));
}

TEST_F(LogFileTest, EachThreadAndSecondHasItsOwnHeader)
{
    TLogFile log;
    Open(log);
    log.Info("first");
    int workerId = 0;
    // Joining at once fixes the order of the three lines and makes it sound to read workerId below
    // without a lock.
    std::thread([&] {
        workerId = static_cast<int>(gettid());
        log.Info("worker");
    }).join();
    log.Info("again");

    static const std::regex line(
        R"(\[(\d\d)\.(\d\d)\.(\d{4}) (\d\d):(\d\d):(\d\d)\.\d{3}\] \[(\d{8})\] \[ INFO\] (\w+)\r\n)");
    const std::string text = ReadAll(Name);
    std::vector<std::pair<std::string, int>> seen;
    // Taken after the lines were written, so the two seconds allowed below cover only the time the
    // test itself needs.
    const std::time_t now = std::time(nullptr);
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        const std::smatch& m = *it;
        seen.emplace_back(m[8].str(), std::stoi(m[7].str()));
        std::tm stamp {};
        stamp.tm_mday = std::stoi(m[1].str());
        // std::tm counts months from 0 and years from 1900, so "03" becomes 2 and "2024" becomes
        // 124.
        stamp.tm_mon = std::stoi(m[2].str()) - 1;
        stamp.tm_year = std::stoi(m[3].str()) - 1900;
        stamp.tm_hour = std::stoi(m[4].str());
        stamp.tm_min = std::stoi(m[5].str());
        stamp.tm_sec = std::stoi(m[6].str());
        // The stamps are local time. -1 lets mktime work out whether summer time applies; a fixed
        // 0 could put the result an hour off.
        stamp.tm_isdst = -1;
        EXPECT_LE(std::abs(std::difftime(now, std::mktime(&stamp))), 2.0) << m[0].str();
    }
    const int self = static_cast<int>(gettid());
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>> {{"first", self}, {"worker", workerId}, {"again", self}}));
}

TEST_F(LogFileTest, SizeLimitCountsWhatTheFileHeldBeforeItWasOpened)
{
    const std::string f = Name.string();
    // Exactly 1 MiB, the limit set below as 1, so the file is already full when the log first
    // opens it. A log that counted only its own bytes would not roll over here.
    WriteAll(f, std::string(1048576, 'o'));
    TLogFile log;
    log.SetMaxFileSize(1);
    log.SetMaxFileCount(1);
    Open(log);
    EXPECT_EQ(log.GetFileSize(), 0);   // not open before the first line
    // The line is still appended to the full file, and the roll-over follows it. That is why
    // "over" is looked for in the rolled file, from offset 1048576 on.
    log.Info("over");
    const std::string rolled = ReadAll(f + ".1.log");
    EXPECT_EQ(rolled.substr(0, 1048576), std::string(1048576, 'o'));
    EXPECT_NE(rolled.find("[ INFO] over\r\n", 1048576), std::string::npos);
    // The roll-over leaves a new empty file in place at once, without waiting for the next line.
    EXPECT_EQ(fs::file_size(Name), 0u);
    log.Info("fresh");
    EXPECT_EQ(Messages(Name), std::vector<std::string> {"[ INFO] fresh"});
    EXPECT_EQ(log.GetFileSize(), static_cast<int64_t>(fs::file_size(Name)));
}

TEST_F(LogFileTest, LevelTexts)
{
    TLogFile log;
    Open(log);
    log.Trace("t");
    log.Info("i");
    log.Error("e");
    log.Debug("d");
    // The exception's text follows the message after a single space; TLogger puts it in
    // parentheses instead.
    log.Error("failed", std::runtime_error("disk full"));
    EXPECT_EQ(Messages(Name), (std::vector<std::string> {"[TRACE] t", "[ INFO] i", "[ERROR] e", "[DEBUG] d",
                                                         "[ERROR] failed disk full"}));
}

TEST_F(LogFileTest, ValueListForms)
{
    TLogFile log;
    Open(log);
    int x = 0;
    const void* p = &x;
    // One value of each kind. CR and LF break the string into quoted pieces with #$0d#$0a between
    // them, and the Currency count of 125000 ten-thousandths prints as 12.5.
    log.Debug("f", {1, "a\r\nb", nullptr, true, 2.5, Currency::FromCount(125000), -7LL});
    // An empty list still prints its parentheses, unlike a message without a list.
    log.Info("g", {});
    log.Error("h", {'c', std::string()});
    // A UTF-16 text also ends up in CP1251, where this letter is the single byte FE.
    log.Trace("k", {u"ю"});
    // A value after the list is written as the result, "m(1)=2". Without a list, as in the next
    // call, only "n='x'" is left.
    log.Debug("m", {1}, 2);
    log.Debug("n", TLogValue("x"));
    log.Debug("p", {p});
    const auto lines = Messages(Name);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "[DEBUG] f(1, 'a'#$0d#$0a'b', NULL, True, 2.5, 12.5, -7)");
    EXPECT_EQ(lines[1], "[ INFO] g()");
    EXPECT_EQ(lines[2], "[ERROR] h('c', '')");
    EXPECT_EQ(lines[3], "[TRACE] k('\xFE')");
    EXPECT_EQ(lines[4], "[DEBUG] m(1)=2");
    EXPECT_EQ(lines[5], "[DEBUG] n='x'");
    EXPECT_EQ(lines[6], "[DEBUG] p(" + std::to_string(reinterpret_cast<uintptr_t>(p)) + ")");
}

TEST(LogQuote, Texts)
{
    // Runs of printable characters go in quotes and each control byte becomes #$ with two
    // lower-case hex digits outside them. A text of control bytes alone gets no quotes, an empty
    // one gets a bare pair, and an apostrophe inside is left as it is.
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"", "''"},
        {"a\r\nb", "'a'#$0d#$0a'b'"},
        {"\x01", "#$01"},
        {"it's", "'it's'"},
        {"\tx\x1f", "#$09'x'#$1f"},
        {" ", "' '"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteLogText(c.text), c.quoted) << c.text;
}

TEST_F(LogFileTest, CyrillicIsWrittenInCp1251)
{
    TLogFile log;
    Open(log);
    log.Info("Привет");
    const auto lines = Messages(Name);
    ASSERT_EQ(lines.size(), 1u);
    // Six letters give six bytes, one per letter in CP1251, where UTF-8 would take twelve.
    EXPECT_EQ(lines[0], "[ INFO] \xCF\xF0\xE8\xE2\xE5\xF2");
}

TEST_F(LogFileTest, SilentWithoutUsableFileOrWhenDisabled)
{
    TLogFile noName;
    noName.SetEnabled(true);
    noName.Info("nowhere");
    EXPECT_EQ(noName.GetFileSize(), 0);

    TLogFile badPath;
    // Two folder levels are missing. The log creates at most the last one, so it stays closed,
    // raises nothing and leaves no folder behind.
    badPath.SetFileName((Dir / "missing" / "deeper" / "x.log").string());
    badPath.SetEnabled(true);
    badPath.Info("nowhere");
    EXPECT_EQ(badPath.GetFileSize(), 0);
    EXPECT_FALSE(fs::exists(Dir / "missing" / "deeper"));

    TLogFile disabled;
    disabled.SetFileName(Name.string());
    disabled.Info("nowhere");
    // A disabled log does not even create its file.
    EXPECT_FALSE(fs::exists(Name));
}

TEST_F(LogFileTest, CreatesMissingFolderOneLevel)
{
    TLogFile log;
    log.SetFileName((Dir / "logs" / "a.log").string());
    log.SetEnabled(true);
    log.Info("x");
    EXPECT_EQ(Messages(Dir / "logs" / "a.log"), std::vector<std::string> {"[ INFO] x"});
}

TEST_F(LogFileTest, SwitchingOffAndOnAppends)
{
    TLogFile log;
    Open(log);
    log.Info("a");
    EXPECT_GT(log.GetFileSize(), 0);
    // Disabling closes the file, so the size reads 0 although the data stays on disk. Lines sent
    // meanwhile are lost and not kept for later.
    log.SetEnabled(false);
    EXPECT_EQ(log.GetFileSize(), 0); // closed
    log.Info("dropped");
    log.SetEnabled(true);
    log.Info("b");
    // A second log object on the same file also appends to what is there and does not truncate it.
    TLogFile later;
    Open(later);
    later.Info("c");
    EXPECT_EQ(Messages(Name), (std::vector<std::string> {"[ INFO] a", "[ INFO] b", "[ INFO] c"}));
}

TEST_F(LogFileTest, RenamingClosesAndWritesToTheNewFile)
{
    TLogFile log;
    Open(log);
    log.Info("a");
    const fs::path other = Dir / "other.log";
    // The log stays enabled across the change of name, so the next line opens the new file without
    // another SetEnabled.
    log.SetFileName(other.string());
    log.Info("b");
    EXPECT_EQ(Messages(Name), std::vector<std::string> {"[ INFO] a"});
    EXPECT_EQ(Messages(other), std::vector<std::string> {"[ INFO] b"});
}

TEST_F(LogFileTest, RollOverKeepsMaxFileCountFiles)
{
    const std::string f = Name.string();
    // Different contents in each numbered file show where each one moves: at the roll-over "three"
    // is dropped, "two" goes from .2 to .3, "one" from .1 to .2, and the current file becomes .1.
    WriteAll(f + ".1.log", "one");
    WriteAll(f + ".2.log", "two");
    WriteAll(f + ".3.log", "three");
    TLogFile log;
    log.SetMaxFileSize(1);
    log.SetMaxFileCount(3);
    Open(log);
    log.Info("small");
    EXPECT_EQ(ReadAll(f + ".3.log"), "three"); // below the limit: no roll-over
    // The text alone is 1 MiB, so with its header and the earlier line the file passes the limit.
    // The roll-over comes after the write, which leaves both lines together in .1.
    log.Info(std::string(1048576, 'x'));

    EXPECT_EQ(ReadAll(f + ".3.log"), "two");
    EXPECT_EQ(ReadAll(f + ".2.log"), "one");
    const auto rolled = Messages(f + ".1.log");
    ASSERT_EQ(rolled.size(), 2u);
    EXPECT_EQ(rolled[0], "[ INFO] small");
    EXPECT_FALSE(fs::exists(f + ".4.log"));
    ASSERT_TRUE(fs::exists(Name));
    EXPECT_EQ(fs::file_size(Name), 0u);

    log.Info("next");
    EXPECT_EQ(Messages(Name), std::vector<std::string> {"[ INFO] next"});
}

TEST_F(LogFileTest, NoRollOverWithoutFileCount)
{
    TLogFile log;
    // A size limit alone does nothing. The file count is left at its default, so the log keeps
    // growing past 1 MiB and no numbered file appears.
    log.SetMaxFileSize(1);
    Open(log);
    log.Info(std::string(1048576, 'x'));
    log.Info("next");
    EXPECT_EQ(Messages(Name).size(), 2u);
    EXPECT_FALSE(fs::exists(Name.string() + ".1.log"));
}

TEST_F(LogFileTest, ThreadsWriteWholeLines)
{
    TLogFile log;
    Open(log);
    // The pattern below reads the thread number as one digit, so more than ten threads would need
    // a wider pattern.
    constexpr int Threads = 8;
    constexpr int Lines = 200;
    const std::string payload(100, '*');
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < Lines; ++i)
                log.Debug("thread " + std::to_string(t) + " line " + std::to_string(i) + " " + payload);
        });
    for (auto& w : workers)
        w.join();

    const auto lines = Messages(Name);
    ASSERT_EQ(lines.size(), static_cast<size_t>(Threads * Lines));
    std::vector<int> next(Threads, 0);
    static const std::regex body(R"(^\[DEBUG\] thread (\d) line (\d+) \*{100}$)");
    for (const auto& line : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, body)) << line;
        const int t = std::stoi(m[1].str());
        EXPECT_EQ(std::stoi(m[2].str()), next[t]++);
    }
}

TEST(GlobalLog, FirstUseFromManyThreadsGivesOneLog)
{
    // Drops any log an earlier test left, so the threads below really compete to create it.
    FreeLogFile();
    std::vector<TLogFile*> seen(8, nullptr);
    std::vector<std::thread> workers;
    // Each thread writes only its own element and the vector is not resized meanwhile, so the
    // results need no lock.
    for (size_t i = 0; i < seen.size(); ++i)
        workers.emplace_back([&, i] { seen[i] = &GlobalLogger(); });
    for (auto& w : workers)
        w.join();
    for (TLogFile* p : seen)
        EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(&GlobalLogger(), seen[0]);
    EXPECT_FALSE(GlobalLogger().Enabled());
}

// Reuses the folder of the base fixture but points the process-wide log at it, since TLogger takes
// no log object of its own.
class LoggerTest : public LogFileTest {
protected:
    void SetUp() override
    {
        // The base comes first because it makes the folder and sets Name, which Open uses.
        LogFileTest::SetUp();
        FreeLogFile();
        Open(GlobalLogger());
    }
    void TearDown() override
    {
        // The shared log is freed before its folder is removed, so no later test inherits a log
        // with this file name.
        FreeLogFile();
        LogFileTest::TearDown();
    }
};

TEST_F(LoggerTest, NamedMessages)
{
    TLogger logger("TDriver30");
    logger.Info("started");
    logger.Debug("step");
    logger.Error("failed");
    logger.Error("failed", std::runtime_error("no port"));
    logger.WriteMethodName("Open");
    logger.WriteMethodValue("Port", 5);
    logger.WriteMethodValue("Name", "COM1");
    logger.WriteSeparator();
    EXPECT_EQ(Messages(Name), (std::vector<std::string> {
                                  "[ INFO] TDriver30 started",
                                  "[DEBUG] TDriver30 step",
                                  "[ERROR] TDriver30 failed",
                                  "[ERROR] TDriver30 failed (no port)",
                                  "[DEBUG] TDriver30 Open",
                                  "[DEBUG] TDriver30 Port: 5",
                                  "[DEBUG] TDriver30 Name: COM1",
                                  "[ INFO] TDriver30 " + std::string(60, '-'),
                              }));
}

TEST_F(LoggerTest, DataDumpsTwentyBytesALine)
{
    TLogger logger("T");
    std::string data;
    // 45 bytes make two full lines of 20 and one of 5. The values run from D0 to FC, so none wraps
    // round.
    for (int i = 0; i < 45; ++i)
        data += static_cast<char>(0xD0 + i);
    logger.WriteTxData(data);
    // Empty data still gives one line holding just the arrow.
    logger.WriteRxData("");
    // The explicit length is needed because the data starts with a zero byte, at which a plain
    // literal would end.
    logger.WriteRxData(std::string("\x00\xAB", 2));
    const auto lines = Messages(Name);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "[DEBUG] T -> D0 D1 D2 D3 D4 D5 D6 D7 D8 D9 DA DB DC DD DE DF E0 E1 E2 E3");
    EXPECT_EQ(lines[1], "[DEBUG] T -> E4 E5 E6 E7 E8 E9 EA EB EC ED EE EF F0 F1 F2 F3 F4 F5 F6 F7");
    EXPECT_EQ(lines[2], "[DEBUG] T -> F8 F9 FA FB FC");
    EXPECT_EQ(lines[3], "[DEBUG] T <- ");
    EXPECT_EQ(lines[4], "[DEBUG] T <- 00 AB");
}
