/*
 * Puts the logger's name and a space before each message and passes it to the global log. Method
 * names, values and byte dumps go through Debug, the separator through Info.
 */
#include "foundation/untLogger.h"

#include "platform/rtl/Convert.h"

void TLogger::Info(std::string_view Message) const
{
    GlobalLogger().Info(FName + " " + std::string(Message));
}

void TLogger::Debug(std::string_view Message) const
{
    GlobalLogger().Debug(FName + " " + std::string(Message));
}

void TLogger::Error(std::string_view Message) const
{
    GlobalLogger().Error(FName + " " + std::string(Message));
}

void TLogger::Error(std::string_view Message, const std::exception& E) const
{
    GlobalLogger().Error(FName + " " + std::string(Message) + " (" + E.what() + ")");
}

void TLogger::WriteMethodName(std::string_view Name) const
{
    Debug(Name);
}

void TLogger::WriteMethodValue(std::string_view Name, const TLogValue& Value) const
{
    Debug(std::string(Name) + ": " + Value.Text());
}

void TLogger::WriteSeparator() const
{
    Info(std::string(60, '-'));
}

void TLogger::WriteTxData(std::string_view Data) const
{
    WriteData("-> ", Data);
}

void TLogger::WriteRxData(std::string_view Data) const
{
    WriteData("<- ", Data);
}

void TLogger::WriteData(std::string_view Prefix, std::string_view Data) const
{
    constexpr size_t LineBytes = 20;
    // The loop below would not run for empty data, so the bare prefix is logged to show that the
    // exchange took place.
    if (Data.empty()) {
        Debug(Prefix);
        return;
    }
    // 45 bytes give rows of 20, 20 and 5, each with the prefix.
    for (size_t pos = 0; pos < Data.size(); pos += LineBytes)
        Debug(std::string(Prefix) + BytesToHexText(Data.substr(pos, LineBytes)));
}
