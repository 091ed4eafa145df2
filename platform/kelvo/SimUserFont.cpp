// The simulated register's user font: LoadFont reads the file named in
// FileName and keeps it as font 9 beside the built-in fonts, ReadFontHash
// answers a hash of its bytes, ResetFont removes it.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace kelvo {

namespace {

constexpr int UserFontNumber = 9;
// The register's font memory.
constexpr std::streamoff MaxFontBytes = 64 * 1024;
// The user font's metrics: a small font of 8 by 14 dots.
constexpr int UserFontWidth = 8;
constexpr int UserFontHeight = 14;
constexpr int UserFontPrintWidth = 576;

struct UserFont {
    std::optional<std::string> Bytes;
};

// Nothing when the file cannot be read, is empty or too long.
std::optional<std::string> ReadFontFile(const std::string& name)
{
    std::ifstream file(name, std::ios::binary);
    if (!file)
        return std::nullopt;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size <= 0 || size > MaxFontBytes)
        return std::nullopt;
    file.seekg(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!file.read(bytes.data(), size))
        return std::nullopt;
    return bytes;
}

// FNV-1a of the bytes, 16 upper-case hex digits.
std::string HashHex(const std::string& bytes)
{
    uint64_t hash = 14695981039346656037ULL;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace

void InstallUserFont(SimDriver& sim)
{
    auto font = std::make_shared<UserFont>();
    sim.Handle(method::GetFontMetrics, [font](SimDriver& s) {
        PropertyBag& p = s.Props();
        const bool loaded = font->Bytes.has_value();
        const bool user = loaded && p.Int(prop::FontType) == UserFontNumber;
        // The user font's answer starts from the first font's: the count.
        if (user)
            p.Set(prop::FontType, int32_t{1});
        const int code = BuiltInFontMetrics(s);
        if (user)
            p.Set(prop::FontType, int32_t{UserFontNumber});
        if (code != code::Ok)
            return code;
        if (user)
            p.Set({{prop::PrintWidth, int32_t{UserFontPrintWidth}},
                   {prop::CharWidth, int32_t{UserFontWidth}},
                   {prop::CharHeight, int32_t{UserFontHeight}}});
        if (loaded)
            p.Set(prop::FontCount, int32_t{p.Int(prop::FontCount) + 1});
        return code::Ok;
    });
    sim.Handle(method::LoadFont, [font](SimDriver& s) {
        std::optional<std::string> bytes = ReadFontFile(s.Props().Str(prop::FileName));
        if (!bytes)
            return code::InvalidParameter;
        font->Bytes = std::move(bytes);
        return code::Ok;
    });
    sim.Handle(method::ReadFontHash, [font](SimDriver& s) {
        s.Props().Set(prop::FontHashHex, font->Bytes ? HashHex(*font->Bytes) : std::string());
        return code::Ok;
    });
    sim.Handle(method::ResetFont, [font](SimDriver&) {
        font->Bytes.reset();
        return code::Ok;
    });
}

} // namespace kelvo
