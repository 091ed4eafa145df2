#pragma once
// Text files of the encodings page: a byte-order mark selects UTF-8,
// UTF-16 LE or UTF-16 BE, a file without one is code page 1251. Malformed
// bytes read as replacement characters. Lines end in CR LF when written.

#include <QString>

enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

struct TEncodedText {
    QString Text;
    TTextEncoding Encoding = TTextEncoding::Ansi;
};

// Larger files are refused (EInOutError names the size and the limit).
inline constexpr qint64 MaxEncodedTextFileSize = 1024 * 1024;

TEncodedText DecodeText(const QByteArray& Data);
// Lines joined with CR LF, a byte-order mark first for the Unicode ones.
QByteArray EncodeText(const QString& Text, TTextEncoding Encoding);
// The encoding to write Text in: the one it was read in, but UTF-8 when
// code page 1251 cannot hold every character.
TTextEncoding EncodingFor(const QString& Text, TTextEncoding Read);

TEncodedText ReadEncodedTextFile(const QString& FileName);
// Written to a temporary file first, which replaces the old one once whole.
void WriteEncodedTextFile(const QString& FileName, const QString& Text, TTextEncoding Encoding);
