/*
 * Converts text between two single-byte code pages, UTF-8 and UTF-16. Decoding bytes indexes a
 * 256-entry table; encoding uses reverse maps built from the same tables. NextUtf8 is the one
 * UTF-8 decoder here and AppendUtf8 the one encoder, so the other functions share their handling
 * of bad input. Malformed text does not stop a conversion: it becomes U+FFFD, or '?' where the
 * target is a code page.
 */
#include "platform/rtl/CodePage.h"

#include <array>
#include <cstring>

namespace rtl {
namespace {

#include "platform/rtl/CodePageTables.inc"

// Indexed by UTF-16 unit, with -1 for a character the page lacks; int16_t leaves room for that
// beside the bytes 0 to 255.
struct Reverse {
    std::array<int16_t, 65536> map{};
    explicit Reverse(const char16_t (&table)[256])
    {
        map.fill(-1);
        for (int b = 0; b < 256; ++b) map[table[b]] = static_cast<int16_t>(b);
    }
};

const Reverse& ReverseOf(CodePage cp)
{
    // Both maps are built on the first call, whichever page is asked for, and initialising local
    // statics is thread-safe.
    static const Reverse r1251(kCp1251ToUnicode);
    static const Reverse r866(kCp866ToUnicode);
    return cp == CodePage::Cp1251 ? r1251 : r866;
}

} // namespace

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+0416 shows the split: the upper bits 0x10 give 0xD0 and the lower six, 0x16, give
        // 0x96.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t NextUtf8(std::string_view s, size_t& i)
{
    // The caller must make sure that i is below the size, as this byte is read unchecked.
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms; 0xF5 to 0xF7
    // pass here and fail the range check at the end.
    int extra = b0 >= 0xF0 && b0 < 0xF8 ? 3 : b0 >= 0xE0 && b0 < 0xF0 ? 2 : b0 >= 0xC2 && b0 < 0xE0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t c = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it is decoded afresh next time: D0 41 gives
        // U+FFFD and then 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c < 0xE000))
        return 0xFFFD;
    return c;
}

char16_t ByteToUnicode(CodePage cp, uint8_t byte)
{
    return cp == CodePage::Cp1251 ? kCp1251ToUnicode[byte] : kCp866ToUnicode[byte];
}

std::optional<uint8_t> UnicodeToByte(CodePage cp, char16_t ch)
{
    int16_t b = ReverseOf(cp).map[ch];
    if (b < 0) return std::nullopt;
    return static_cast<uint8_t>(b);
}

std::string BytesToUtf8(CodePage cp, std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char b : bytes) AppendUtf8(out, ByteToUnicode(cp, static_cast<uint8_t>(b)));
    return out;
}

std::string Utf8ToBytes(CodePage cp, std::string_view utf8)
{
    std::string out;
    AppendUtf8AsBytes(cp, utf8, out);
    return out;
}

void AppendUtf8AsBytes(CodePage cp, std::string_view utf8, std::string& out)
{
    // A character takes at least one byte in UTF-8, so the bytes never
    // outgrow the text: size once, write, cut to what was written.
    const size_t start = out.size();
    // Growing may move the buffer, so utf8 must not be a view into out, and dst is taken only
    // afterwards.
    out.resize(start + utf8.size());
    char* dst = out.data() + start;
    const Reverse& reverse = ReverseOf(cp);
    // Both code pages keep ASCII as it is.
    for (size_t i = 0; i < utf8.size();) {
        size_t run = i;
        while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80)
            ++run;
        if (run > i) {
            std::memcpy(dst, utf8.data() + i, run - i);
            dst += run - i;
            i = run;
            continue;
        }
        const char32_t c = NextUtf8(utf8, i);
        // The map covers 65536 entries, so a larger code point has to be turned away before
        // indexing.
        const int16_t b = c < 0x10000 ? reverse.map[c] : int16_t{-1};
        *dst++ = b < 0 ? '?' : static_cast<char>(b);
    }
    out.resize(static_cast<size_t>(dst - out.data()));
}

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = NextUtf8(utf8, i);
        if (c >= 0x10000) {
            // For U+1F600 the remainder is 0xF600, which gives the pair D83D DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A high surrogate counts only with a low one right after it, and both are then consumed;
        // a lone half becomes U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

} // namespace rtl
