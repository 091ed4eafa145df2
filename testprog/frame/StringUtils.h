#pragma once
// Text helpers of the FN pages. StrToHex and HexToStr are the same as
// foundation/BinUtils's; they are kept here under their module's name for
// the pages that use this module.

#include <QByteArray>
#include <QString>

#include <optional>

namespace StringUtils {

// "01 AB": two upper-case hex digits a byte, one blank between bytes.
QString StrToHex(const QByteArray& Data);
// The bytes of a hex text; the walk stops at the first token that is not
// hex, keeping what it read: "1 2 AB" -> 01 02 AB, "ABC" -> AB 0C.
QByteArray HexToStr(const QString& Text);
// The bytes of a hex text that is hex through and through: tokens between
// blanks (spaces, tabs, line breaks) of one digit or of digit pairs
// ("1 02 ABCD" -> 01 02 AB CD). Anything else, an odd-length token longer
// than one digit included, gives nothing.
std::optional<QByteArray> StrictHexToStr(const QString& Text);
// StrictHexToStr, or the error "Неверные данные HEX: ..." for text it refuses.
QByteArray HexToStrOrRaise(const QString& Text);

// A memo's lines as one line: every line break (LF, or CR LF as a memo of
// the system's own writes it) removed.
QString WithoutLineBreaks(const QString& Text);

} // namespace StringUtils

// S cut to its first N characters, or left-padded with "0" to N characters.
QString AddLeadingZeros(const QString& S, int N);
