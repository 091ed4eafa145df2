#pragma once
// The process's one append-only text log. It stays silent until it has a
// file name and is enabled. Plain C++: the add-in links it without Qt.

#include "platform/rtl/Currency.h"

#include <cstdint>
#include <ctime>
#include <exception>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

// One value of a logged value list. Texts are UTF-8 and are written quoted;
// a value of any kind it does not know is written as NULL.
class TLogValue {
public:
    enum class TKind { Null, Int, UInt, Float, Bool, Money, Pointer, Text };

    TLogValue() = default;
    TLogValue(std::nullptr_t) {}
    TLogValue(bool value) : FKind(TKind::Bool), FInt(value) {}
    TLogValue(char value) : FKind(TKind::Text), FText(1, value) {}
    TLogValue(char16_t value);
    TLogValue(int value) : FKind(TKind::Int), FInt(value) {}
    TLogValue(long value) : FKind(TKind::Int), FInt(value) {}
    TLogValue(long long value) : FKind(TKind::Int), FInt(value) {}
    TLogValue(unsigned value) : FKind(TKind::UInt), FUInt(value) {}
    TLogValue(unsigned long value) : FKind(TKind::UInt), FUInt(value) {}
    TLogValue(unsigned long long value) : FKind(TKind::UInt), FUInt(value) {}
    TLogValue(double value) : FKind(TKind::Float), FFloat(value) {}
    TLogValue(Currency value) : FKind(TKind::Money), FInt(value.Count()) {}
    TLogValue(const void* value) : FKind(TKind::Pointer), FUInt(reinterpret_cast<uintptr_t>(value)) {}
    TLogValue(const char* value) : FKind(value ? TKind::Text : TKind::Null), FText(value ? value : "") {}
    TLogValue(std::string_view value) : FKind(TKind::Text), FText(value) {}
    TLogValue(const std::string& value) : FKind(TKind::Text), FText(value) {}
    TLogValue(std::u16string_view value);
    TLogValue(const char16_t* value) : TLogValue(value ? std::u16string_view(value) : std::u16string_view()) {}

    TKind Kind() const { return FKind; }
    // The value as plain text: texts unquoted, Null as "NULL".
    std::string Text() const;
    // The value as it appears in a value list: texts quoted.
    std::string LogText() const;

private:
    TKind FKind = TKind::Null;
    int64_t FInt = 0;
    uint64_t FUInt = 0;
    double FFloat = 0;
    std::string FText;
};

using TLogValues = std::initializer_list<TLogValue>;

// A text for a log line: the empty text as '', runs of characters from 32 up
// in single quotes, each character below 32 as #$xx outside them.
std::string QuoteLogText(std::string_view text);

class TLogFile {
public:
    TLogFile();
    ~TLogFile();
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    bool Enabled() const;
    void SetEnabled(bool value);
    std::string FileName() const;
    void SetFileName(const std::string& value);
    // In MiB; 0: no limit.
    int MaxFileSize() const;
    void SetMaxFileSize(int value);
    // Numbered old files kept at roll-over; 0: no roll-over.
    int MaxFileCount() const;
    void SetMaxFileCount(int value);

    // Size of the open file in bytes, 0 when closed.
    int64_t GetFileSize();

    void Trace(std::string_view message);
    void Info(std::string_view message);
    void Error(std::string_view message);
    void Debug(std::string_view message);
    void Error(std::string_view message, const std::exception& e);

    // The message followed by the values: "message(v1, v2)".
    void Trace(std::string_view message, TLogValues values);
    void Info(std::string_view message, TLogValues values);
    void Error(std::string_view message, TLogValues values);
    void Debug(std::string_view message, TLogValues values);
    // "message(v1, v2)=result" and "message=result".
    void Debug(std::string_view message, TLogValues values, const TLogValue& result);
    void Debug(std::string_view message, const TLogValue& result);

private:
    void Write(std::string_view level, std::string_view message);
    void AppendHeader(std::string& line);
    void OpenFile();
    void CloseFile();
    void RollOver();

    int FHandle = -1;
    std::string FFileName;
    bool FEnabled = false;
    int FMaxFileSize = 0;
    int FMaxFileCount = 0;
    mutable std::recursive_mutex FLock;
    // Kept so that a line costs one system call: the size of the open file
    // (what it had when opened plus what was written since), the line's
    // buffer, and the date and time text of the current second.
    int64_t FFileSize = 0;
    std::string FLine;
    time_t FStampSecond = -1;
    char FStamp[32] {};
    size_t FStampLength = 0;
};

// The log of the process, created on first use (safe from any thread).
TLogFile& GlobalLogger();
// Frees the log; done at process end.
void FreeLogFile();
