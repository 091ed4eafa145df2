/*
 * Turns messages and value lists into single CP1251 lines and appends them to a file. The level
 * methods all end in Write, which opens the file on demand, builds the line in a reused buffer,
 * writes it and rolls the numbered files over once the size passes the limit. A recursive lock
 * guards the settings, the handle and the buffers, so locked methods may call each other. Changing
 * the name or the enabled state closes the handle, and the next line reopens it. The process-wide
 * log is created on first request and freed at module end.
 */
#include "foundation/LogFile.h"

#include "platform/rtl/CodePage.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <pthread.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

TLogValue::TLogValue(char16_t value)
    : FKind(TKind::Text), FText(rtl::Utf16ToUtf8(std::u16string_view(&value, 1)))
{
}

TLogValue::TLogValue(std::u16string_view value)
    : FKind(TKind::Text), FText(rtl::Utf16ToUtf8(value))
{
}

std::string TLogValue::Text() const
{
    switch (FKind) {
    case TKind::Null:
        return "NULL";
    case TKind::Int:
        return std::to_string(FInt);
    case TKind::UInt:
    case TKind::Pointer:
        return std::to_string(FUInt);
    case TKind::Float: {
        char buf[64];
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives 0.3. The decimal point
        // stays a point in any locale.
        auto res = std::to_chars(buf, buf + sizeof buf, FFloat, std::chars_format::general, 15);
        return std::string(buf, res.ptr);
    }
    case TKind::Bool:
        return FInt ? "True" : "False";
    case TKind::Money:
        // FInt holds the raw count of the Currency, so the amount never passes through a double.
        return CurrencyToStr(Currency::FromCount(FInt));
    case TKind::Text:
        return FText;
    }
    return "NULL";
}

std::string TLogValue::LogText() const
{
    // Only texts are quoted, which keeps the text 'NULL' apart from a null value, written NULL.
    return FKind == TKind::Text ? QuoteLogText(FText) : Text();
}

std::string QuoteLogText(std::string_view text)
{
    if (text.empty())
        return "''";
    std::string result;
    bool quoted = false;
    for (char c : text) {
        // Without the unsigned cast, UTF-8 bytes from 128 up could be negative and would be
        // escaped as control characters.
        auto code = static_cast<unsigned char>(c);
        if (code >= 32) {
            if (!quoted) {
                result += '\'';
                quoted = true;
            }
            result += c;
        } else {
            if (quoted) {
                result += '\'';
                quoted = false;
            }
            char buf[8];
            // A line feed between A and B gives 'A'#$0a'B', so a text with line breaks stays on
            // one log line.
            std::snprintf(buf, sizeof buf, "#$%.2x", code);
            result += buf;
        }
    }
    if (quoted)
        result += '\'';
    return result;
}

namespace {

// An empty list still gets its brackets: "Open" becomes "Open()".
std::string ValueList(std::string_view message, TLogValues values)
{
    std::string text(message);
    text += '(';
    bool first = true;
    for (const TLogValue& v : values) {
        if (!first)
            text += ", ";
        text += v.LogText();
        first = false;
    }
    text += ')';
    return text;
}

// The kernel's id of the calling thread, asked once per thread (and again
// in a child after fork, where every thread id is new).
std::atomic<unsigned> GForkGeneration {1};

int CurrentThreadId()
{
    // The static makes the registration happen once per process. The handler is the third
    // argument, so it runs in the child only.
    static const int registered = pthread_atfork(nullptr, nullptr, [] { GForkGeneration.fetch_add(1); });
    (void)registered;
    // Starts at 0 while GForkGeneration starts at 1, so the first call in a thread fetches the id.
    thread_local unsigned generation = 0;
    thread_local int tid = 0;
    const unsigned now = GForkGeneration.load(std::memory_order_relaxed);
    if (generation != now) {
        tid = static_cast<int>(gettid());
        generation = now;
    }
    return tid;
}

// Writes value as `width` decimal digits at least, zero-padded (value >= 0).
char* PutDigits(char* p, unsigned value, int width)
{
    // Digits are collected lowest first, padded, then copied out in reverse: 7 with width 2 gives
    // 07. A longer value is not cut. No terminator is written; the result points just past the
    // last digit.
    char buf[16];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n < width)
        buf[n++] = '0';
    while (n > 0)
        *p++ = buf[--n];
    return p;
}

bool FileExists(const std::string& name)
{
    return ::access(name.c_str(), F_OK) == 0;
}

std::string NumberedName(const std::string& name, int n)
{
    // The number goes after the full name: "a.log" with 2 gives "a.log.2.log".
    return name + "." + std::to_string(n) + ".log";
}

} // namespace

TLogFile::TLogFile() = default;

TLogFile::~TLogFile()
{
    CloseFile();
}

bool TLogFile::Enabled() const
{
    std::lock_guard lock(FLock);
    return FEnabled;
}

void TLogFile::SetEnabled(bool value)
{
    std::lock_guard lock(FLock);
    if (value != FEnabled) {
        FEnabled = value;
        // CloseFile takes FLock again, which works only because the mutex is recursive.
        CloseFile();
    }
}

std::string TLogFile::FileName() const
{
    std::lock_guard lock(FLock);
    return FFileName;
}

void TLogFile::SetFileName(const std::string& value)
{
    std::lock_guard lock(FLock);
    if (value != FFileName) {
        // With the old handle left open, OpenFile would return early and lines would keep going to
        // the old file.
        CloseFile();
        FFileName = value;
    }
}

int TLogFile::MaxFileSize() const
{
    std::lock_guard lock(FLock);
    return FMaxFileSize;
}

void TLogFile::SetMaxFileSize(int value)
{
    std::lock_guard lock(FLock);
    // Takes effect with the next line, when Write compares the size.
    FMaxFileSize = value;
}

int TLogFile::MaxFileCount() const
{
    std::lock_guard lock(FLock);
    return FMaxFileCount;
}

void TLogFile::SetMaxFileCount(int value)
{
    std::lock_guard lock(FLock);
    FMaxFileCount = value;
}

int64_t TLogFile::GetFileSize()
{
    // Asks the kernel instead of using FFileSize, so bytes appended by other processes count too.
    std::lock_guard lock(FLock);
    struct stat st {};
    if (FHandle < 0 || ::fstat(FHandle, &st) != 0)
        return 0;
    return static_cast<int64_t>(st.st_size);
}

// The level texts are all eight characters wide, so messages start in the same column.
void TLogFile::Trace(std::string_view message) { Write("[TRACE] ", message); }
void TLogFile::Info(std::string_view message) { Write("[ INFO] ", message); }
void TLogFile::Error(std::string_view message) { Write("[ERROR] ", message); }
void TLogFile::Debug(std::string_view message) { Write("[DEBUG] ", message); }

void TLogFile::Error(std::string_view message, const std::exception& e)
{
    Error(std::string(message) + " " + e.what());
}

// The list is formatted before Write takes the lock, so other threads are not held up by it.
void TLogFile::Trace(std::string_view message, TLogValues values) { Trace(ValueList(message, values)); }
void TLogFile::Info(std::string_view message, TLogValues values) { Info(ValueList(message, values)); }
void TLogFile::Error(std::string_view message, TLogValues values) { Error(ValueList(message, values)); }
void TLogFile::Debug(std::string_view message, TLogValues values) { Debug(ValueList(message, values)); }

void TLogFile::Debug(std::string_view message, TLogValues values, const TLogValue& result)
{
    // Message Open, values 1 and a text a, result 0: Open(1, 'a')=0.
    Debug(ValueList(message, values) + "=" + result.LogText());
}

void TLogFile::Debug(std::string_view message, const TLogValue& result)
{
    Debug(std::string(message) + "=" + result.LogText());
}

// Must run under FLock, because the cached stamp is shared by all threads.
void TLogFile::AppendHeader(std::string& line)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // The date and time to the second change once a second.
    if (now.tv_sec != FStampSecond) {
        // Refilled on any difference, not just a later second, so a clock set back shows up at
        // once. The initial -1 forces the first fill.
        tm local {};
        localtime_r(&now.tv_sec, &local);
        char* p = FStamp;
        p = PutDigits(p, static_cast<unsigned>(local.tm_mday), 2);
        *p++ = '.';
        // tm_mon counts from 0 and tm_year from 1900, hence the two corrections.
        p = PutDigits(p, static_cast<unsigned>(local.tm_mon + 1), 2);
        *p++ = '.';
        p = PutDigits(p, static_cast<unsigned>(local.tm_year + 1900), 4);
        *p++ = ' ';
        p = PutDigits(p, static_cast<unsigned>(local.tm_hour), 2);
        *p++ = ':';
        p = PutDigits(p, static_cast<unsigned>(local.tm_min), 2);
        *p++ = ':';
        p = PutDigits(p, static_cast<unsigned>(local.tm_sec), 2);
        FStampLength = static_cast<size_t>(p - FStamp);
        FStampSecond = now.tv_sec;
    }
    char buf[64];
    char* p = buf;
    *p++ = '[';
    std::memcpy(p, FStamp, FStampLength);
    p += FStampLength;
    *p++ = '.';
    // Truncated, not rounded: 42900000 ns gives 042, and the value can never reach 1000.
    p = PutDigits(p, static_cast<unsigned>(now.tv_nsec / 1000000), 3);
    *p++ = ']';
    *p++ = ' ';
    *p++ = '[';
    const int tid = CurrentThreadId();
    p = PutDigits(p, static_cast<unsigned>(tid < 0 ? 0 : tid), 8);
    *p++ = ']';
    *p++ = ' ';
    line.append(buf, static_cast<size_t>(p - buf));
}

void TLogFile::Write(std::string_view level, std::string_view message)
{
    std::lock_guard lock(FLock);
    // A log line never fails its caller: what cannot be written is dropped.
    try {
        if (!FEnabled)
            return;
        // Tried again for each line while no file is open, so logging resumes once the path
        // becomes usable.
        OpenFile();
        if (FHandle < 0)
            return;
        // The header and the level texts are ASCII, the same in CP1251.
        std::string& line = FLine;
        // Keeps the capacity, so ordinary lines need no new allocation.
        line.clear();
        AppendHeader(line);
        line += level;
        rtl::AppendUtf8AsBytes(rtl::CodePage::Cp1251, message, line);
        line += "\r\n";
        // One write a line: once the call returns the line is the kernel's,
        // so a crash of the program loses nothing already logged.
        const char* p = line.data();
        size_t left = line.size();
        while (left > 0) {
            // A write may take only part of the line; the loop sends the rest. An interrupted call
            // is repeated, any other error drops what is left.
            ssize_t n = ::write(FHandle, p, left);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            p += n;
            left -= static_cast<size_t>(n);
            FFileSize += n;
        }
        if (line.capacity() > 65536)
            std::string().swap(line);   // one huge line keeps no huge buffer
        // Checked after the line is written, so a file may pass the limit by up to one line. The
        // cast comes before the multiplication because 2048 MiB already overflows an int.
        if (FMaxFileSize > 0 && FFileSize > static_cast<int64_t>(FMaxFileSize) * 1048576)
            RollOver();
    } catch (...) {
    }
}

void TLogFile::OpenFile()
{
    std::lock_guard lock(FLock);
    if (FHandle >= 0 || FFileName.empty())
        return;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(FFileName).parent_path();
    // Creates only the last folder of the path; if its parent is missing too, the open below fails
    // and FHandle stays negative. Errors go to ec instead of being thrown.
    if (!folder.empty() && !std::filesystem::exists(folder, ec))
        std::filesystem::create_directory(folder, ec);
    // O_APPEND puts each write at the current end even when another process writes the same file;
    // O_CLOEXEC keeps the handle out of programs started from here.
    FHandle = ::open(FFileName.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    struct stat st {};
    // Counting what the file already holds makes the size limit apply across restarts.
    FFileSize = FHandle >= 0 && ::fstat(FHandle, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

void TLogFile::CloseFile()
{
    std::lock_guard lock(FLock);
    if (FHandle >= 0) {
        ::close(FHandle);
        // Marks the file as closed, so a second call does nothing and OpenFile can open again.
        FHandle = -1;
        FFileSize = 0;
    }
}

void TLogFile::RollOver()
{
    std::lock_guard lock(FLock);
    // With a count of 3, .3 is deleted, .2 becomes .3, .1 becomes .2 and the current file becomes
    // .1. With 0 the current file simply goes on growing.
    const int count = FMaxFileCount;
    if (count <= 0)
        return;
    ::unlink(NumberedName(FFileName, count).c_str());
    // Runs from the highest number down; going up would overwrite each file before it had moved.
    for (int n = count - 1; n >= 1; --n) {
        const std::string from = NumberedName(FFileName, n);
        if (FileExists(from))
            ::rename(from.c_str(), NumberedName(FFileName, n + 1).c_str());
    }
    // An open handle follows a renamed file, so without this close the new lines would land in the
    // .1 file.
    CloseFile();
    ::rename(FFileName.c_str(), NumberedName(FFileName, 1).c_str());
    OpenFile();
}

namespace {

// Guards the pointer only; calls on the log itself rely on its own FLock.
std::mutex GGlobalLock;
// A plain pointer: it stays valid for static destructors that log after the
// finalizer ran (they get a fresh log).
TLogFile* GGlobalLog = nullptr;

// Frees the log when the module ends.
struct TLogFinalizer {
    ~TLogFinalizer() { FreeLogFile(); }
} GLogFinalizer;

} // namespace

TLogFile& GlobalLogger()
{
    std::lock_guard lock(GGlobalLock);
    if (!GGlobalLog)
        GGlobalLog = new TLogFile;
    return *GGlobalLog;
}

void FreeLogFile()
{
    TLogFile* log = nullptr;
    {
        std::lock_guard lock(GGlobalLock);
        log = GGlobalLog;
        // Cleared under the lock, so a later GlobalLogger call makes a new log. References handed
        // out earlier are dead after the delete.
        GGlobalLog = nullptr;
    }
    delete log;
}
