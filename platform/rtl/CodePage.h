#pragma once
// The two single-byte code pages: CP1251 (the system's ANSI code page) and
// CP866 (the OEM code page). Both are complete: every byte value has a
// character and converts back to the same byte.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

enum class CodePage { Cp1251, Cp866 };

char16_t ByteToUnicode(CodePage cp, uint8_t byte);
// The byte of a character, or nothing when the code page lacks it.
std::optional<uint8_t> UnicodeToByte(CodePage cp, char16_t ch);

// Bytes -> UTF-8.
std::string BytesToUtf8(CodePage cp, std::string_view bytes);
// UTF-8 -> bytes; a character the code page lacks becomes '?'.
std::string Utf8ToBytes(CodePage cp, std::string_view utf8);
// The same, appended to `out`.
void AppendUtf8AsBytes(CodePage cp, std::string_view utf8, std::string& out);

// One code point of UTF-8 from position i, which moves past it; a byte
// that begins no valid sequence (an overlong form, a surrogate, a cut
// sequence) gives U+FFFD and is passed over alone or with the bytes that
// belonged to it.
char32_t NextUtf8(std::string_view utf8, size_t& i);
// c is a code point up to U+10FFFF that is not a surrogate.
void AppendUtf8(std::string& out, char32_t c);

// UTF-8 <-> UTF-16 for the plain C++ layers (invalid sequences become U+FFFD).
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

} // namespace rtl
