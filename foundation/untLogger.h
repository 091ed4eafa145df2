#pragma once
// A named front for the global log: every message starts with the name of
// the writing class. Plain C++.

#include "foundation/LogFile.h"

#include <exception>
#include <string>
#include <string_view>

class TLogger {
public:
    explicit TLogger(std::string AName) : FName(std::move(AName)) {}

    const std::string& Name() const { return FName; }

    void Info(std::string_view Message) const;
    void Debug(std::string_view Message) const;
    void Error(std::string_view Message) const;
    void Error(std::string_view Message, const std::exception& E) const;

    void WriteMethodName(std::string_view Name) const;
    void WriteMethodValue(std::string_view Name, const TLogValue& Value) const;
    void WriteSeparator() const;
    // Hex dumps of sent ("-> ") and received ("<- ") bytes, 20 to a line.
    void WriteTxData(std::string_view Data) const;
    void WriteRxData(std::string_view Data) const;

private:
    void WriteData(std::string_view Prefix, std::string_view Data) const;

    std::string FName;
};
