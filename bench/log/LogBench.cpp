// bench_log: a log line through TLogFile against one write(2) of the same
// bytes to a file of the same folder. Goal: at most 2x (every line must
// reach the kernel before the call returns, so the system call is the floor).

#include "bench/support/BenchTiming.h"
#include "foundation/LogFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

int main()
{
    char folder[] = "/tmp/bench_log.XXXXXX";
    if (!::mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path logName = fs::path(folder) / "driver.log";
    const fs::path plainName = fs::path(folder) / "plain.log";

    // A line as the add-in writes them: a class name, a call, a Cyrillic text.
    const std::string message = "TDriver30 GetLastError: ResultCode=0, Description='Ошибок нет'";
    TLogFile log;
    log.SetFileName(logName.string());
    log.SetEnabled(true);
    log.Info(message);

    // The very bytes of that line, for the baseline.
    std::string line;
    {
        std::ifstream in(logName, std::ios::binary);
        line.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const int fd = ::open(plainName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0 || line.empty()) {
        std::perror("open");
        return 2;
    }

    auto logLine = [&] { log.Info(message); };
    auto plainWrite = [&] {
        if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            std::abort();
    };
    const bench::Comparison c = bench::Compare(7, 20000, logLine, plainWrite);
    const bool met = bench::Report("log line", "write(2) of its bytes", c, 2);

    ::close(fd);
    log.SetEnabled(false);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return met ? 0 : 1;
}
