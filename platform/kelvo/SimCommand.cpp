// The simulated register's raw commands and the driver's ping.
//
// ExchangeBytes sends TransferBytes (hex when BinaryConversion is 1, else
// one character per byte) and puts the answer back there in the same form.
// The text is read strictly: anything but whole hex bytes separated by
// blanks, no bytes at all, or more bytes than a frame holds answers
// BadCommandText and nothing is sent. A command the register knows answers
// a parameter error unless its parameters have the right length; a code it
// does not know answers 55; the FN answers the commands passed to it.
// The service commands (prefix FE, a sub-command, four parameter bytes,
// no password) answer only their own parameters: the access bytes of the
// last-document date are the configuration value LastFDDateAccessField.
//
// Ping treats URL as data: it checks that it names a host (a name, an IPv4
// or IPv6 address; an optional scheme, port and path around it) and answers
// a few milliseconds for it; nothing is resolved, run or sent.

#include "platform/kelvo/SimFN.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Text.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

namespace {

// Nothing went to the register: the text is no command.
constexpr int BadCommandText = -19;
// Nothing was pinged: the text names no host.
constexpr int BadHost = -20;
// The register's answers to a known command with wrong parameters or password.
constexpr int WrongParameters = 0x36;
constexpr int WrongPassword = 0x4F;
// Command and parameters of one frame.
constexpr size_t MaxCommandLength = 255;
constexpr int HexConversion = 1;

std::optional<std::string> ParseHexBytes(std::string_view text)
{
    std::string bytes;
    size_t i = 0;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size())
            return std::nullopt;
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
        if (bytes.size() > MaxCommandLength)
            return std::nullopt;
    }
    if (bytes.empty())
        return std::nullopt;
    return bytes;
}

int Password(const std::string& params)
{
    return static_cast<uint8_t>(params[0]) | static_cast<uint8_t>(params[1]) << 8 |
           static_cast<uint8_t>(params[2]) << 16 | static_cast<uint8_t>(params[3]) << 24;
}

std::string Byte(int value)
{
    return std::string(1, static_cast<char>(value & 0xFF));
}

struct Command {
    // Parameter bytes after the command byte; the first four are the
    // password when WithPassword.
    size_t Length;
    bool WithPassword;
    // The answer's data after the command byte, the error code and the
    // operator.
    std::function<std::string(const PropertyBag&)> Answer;
};

const std::map<int, Command>& Commands()
{
    static const std::map<int, Command> commands = {
        // Short status: flags, mode, submode, operations, voltages.
        {0x10, {4, true, [](const PropertyBag& p) {
                    const int flags = p.Int(prop::ECRFlags);
                    return Byte(flags) + Byte(flags >> 8) + Byte(p.Int(prop::ECRMode)) +
                           Byte(p.Int(prop::ECRAdvancedMode)) + Byte(0) + Byte(0x9A) + Byte(0xC4) +
                           std::string(6, '\0');
                }}},
        // Beep.
        {0x13, {4, true, [](const PropertyBag&) { return std::string(); }}},
        // Print a line: flags and 40 characters.
        {0x17, {4 + 1 + 40, true, [](const PropertyBag&) { return std::string(); }}},
        // Read a cash register.
        {0x1A, {4 + 1, true, [](const PropertyBag&) { return std::string(6, '\0'); }}},
        // Read an operation register.
        {0x1B, {4 + 1, true, [](const PropertyBag&) { return std::string(2, '\0'); }}},
        // Cut.
        {0x25, {4 + 1, true, [](const PropertyBag&) { return std::string(); }}},
        // Device type: no password; type, subtype, protocol, model,
        // language, name.
        {0xFC, {0, false, [](const PropertyBag& p) {
                    return Byte(p.Int(prop::UMajorType)) + Byte(p.Int(prop::UMinorType)) +
                           Byte(p.Int(prop::UMajorProtocolVersion)) + Byte(p.Int(prop::UMinorProtocolVersion)) +
                           Byte(p.Int(prop::UModel)) + Byte(p.Int(prop::UCodePage)) +
                           rtl::Utf8ToBytes(rtl::CodePage::Cp1251, p.Str(prop::UDescription));
                }}},
    };
    return commands;
}

constexpr int ServicePrefix = 0xFE;
constexpr size_t ServiceParamLength = 5;
// The board's firmware, as command EB reads it.
constexpr std::string_view BoardFirmwareVersion = "UM 1.07.3";

// The four access bytes the last-document date asks for; none when the
// register was given none.
std::optional<std::string> LastFDDateAccess()
{
    const std::optional<std::string> text = rtl::ConfigValue("LastFDDateAccessField");
    if (!text || text->size() != 8)
        return std::nullopt;
    return ParseHexBytes(*text);
}

// The data after FE and the code, or the error code.
int ServiceCommand(const std::string& params, std::string& data, const std::function<void()>& formatSDCard)
{
    if (params.size() != ServiceParamLength)
        return WrongParameters;
    const std::string args = params.substr(1);
    const std::string zero(4, '\0');
    switch (static_cast<uint8_t>(params[0])) {
    case 0xED: // DFU mode
        return args == zero ? code::Ok : WrongParameters;
    case 0x04: // SD card format
        if (args != zero)
            return WrongParameters;
        formatSDCard();
        return code::Ok;
    case 0x0E: // 100 Mbit networking on or off
        return args[0] == 1 && (args[1] == 0 || args[1] == 1) && args.substr(2) == zero.substr(2) ? code::Ok
                                                                                                  : WrongParameters;
    case 0xEB:
        if (args != zero)
            return WrongParameters;
        data = std::string(BoardFirmwareVersion);
        return code::Ok;
    case 0xE2: {
        const std::optional<std::string> access = LastFDDateAccess();
        return access && *access == args ? code::Ok : WrongPassword;
    }
    default:
        return code::NotSupported;
    }
}

// The register's answer frame to one command.
int Exchange(const PropertyBag& p, const std::string& sent, std::string& answer,
             const std::function<void()>& formatSDCard)
{
    const int cmd = static_cast<uint8_t>(sent[0]);
    if (cmd == ServicePrefix) {
        std::string data;
        const int code = ServiceCommand(sent.substr(1), data, formatSDCard);
        answer = Byte(cmd) + Byte(code) + (code == code::Ok ? data : std::string());
        return code;
    }
    auto it = Commands().find(cmd);
    if (it == Commands().end()) {
        answer = Byte(cmd) + Byte(code::NotSupported);
        return code::NotSupported;
    }
    const Command& command = it->second;
    const std::string params = sent.substr(1);
    int code = code::Ok;
    int operatorNumber = 1;
    if (params.size() != command.Length) {
        code = WrongParameters;
    } else if (command.WithPassword) {
        const int password = Password(params);
        if (password < 1 || password > 30)
            code = WrongPassword;
        else
            operatorNumber = password;
    }
    answer = Byte(cmd) + Byte(code);
    if (code != code::Ok)
        return code;
    if (command.WithPassword)
        answer += Byte(operatorNumber);
    answer += command.Answer(p);
    return code::Ok;
}

bool HostName(std::string_view host)
{
    if (host.empty() || host.size() > 253)
        return false;
    size_t start = 0;
    while (start <= host.size()) {
        size_t end = host.find('.', start);
        if (end == std::string_view::npos)
            end = host.size();
        const std::string_view label = host.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
                return false;
        start = end + 1;
    }
    return true;
}

bool IpAddress(const std::string& host, int family)
{
    unsigned char buffer[16];
    return inet_pton(family, host.c_str(), buffer) == 1;
}

bool Port(std::string_view text)
{
    const std::optional<int> port = TryStrToInt(text);
    return port && *port >= 1 && *port <= 0xFFFF && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The host URL names, or nothing when it names none.
std::optional<std::string> HostOf(std::string_view url)
{
    url = rtl::TrimBlanks(url);
    if (const size_t scheme = url.find("://"); scheme != std::string_view::npos)
        url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find('/'));
    std::string host;
    if (!url.empty() && url.front() == '[') {
        const size_t close = url.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = std::string(url.substr(1, close - 1));
        const std::string_view rest = url.substr(close + 1);
        if (!rest.empty() && (rest.front() != ':' || !Port(rest.substr(1))))
            return std::nullopt;
        return IpAddress(host, AF_INET6) ? std::optional(host) : std::nullopt;
    }
    const size_t colon = url.find(':');
    if (colon != std::string_view::npos && url.find(':', colon + 1) != std::string_view::npos) {
        host = std::string(url);
        return IpAddress(host, AF_INET6) ? std::optional(host) : std::nullopt;
    }
    if (colon != std::string_view::npos && !Port(url.substr(colon + 1)))
        return std::nullopt;
    host = std::string(url.substr(0, colon));
    const bool numeric = host.find_first_not_of("0123456789.") == std::string::npos;
    if (numeric)
        return IpAddress(host, AF_INET) ? std::optional(host) : std::nullopt;
    return HostName(host) ? std::optional(host) : std::nullopt;
}

} // namespace

void InstallCommand(SimDriver& sim, std::function<void()> formatSDCard)
{
    sim.Handle(method::ExchangeBytes, [formatSDCard = std::move(formatSDCard)](SimDriver& s) {
        PropertyBag& p = s.Props();
        const bool hex = p.Int(prop::BinaryConversion) == HexConversion;
        const std::string& text = p.Str(prop::TransferBytes);
        std::optional<std::string> sent = hex ? ParseHexBytes(text) : rtl::Utf8ToBytes(rtl::CodePage::Cp1251, text);
        if (!sent || sent->empty() || sent->size() > MaxCommandLength) {
            s.SetResultText("Некорректные данные команды в TransferBytes");
            return BadCommandText;
        }
        std::string answer;
        int code = code::Ok;
        if (std::optional<std::string> fnAnswer = FNCommandAnswer(*sent))
            answer = std::move(*fnAnswer);
        else
            code = Exchange(p, *sent, answer, formatSDCard);
        p.Set(prop::TransferBytes, hex ? BytesToHexText(answer) : rtl::BytesToUtf8(rtl::CodePage::Cp1251, answer));
        return code;
    });
    sim.HandleLocal(method::Ping, [](SimDriver& s) {
        PropertyBag& p = s.Props();
        const std::optional<std::string> host = HostOf(p.Str(prop::URL));
        if (!host) {
            s.SetResultText("Некорректный адрес узла в URL");
            return BadHost;
        }
        uint32_t hash = 2166136261u;
        for (char c : *host)
            hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
        p.Set(prop::PingResult, int32_t{0});
        p.Set(prop::PingTime, static_cast<int32_t>(1 + hash % 9));
        return code::Ok;
    });
}

} // namespace kelvo
