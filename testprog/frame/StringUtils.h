#pragma once
// Text helpers of the FN pages. StrToHex and HexToStr are the same as
// foundation/BinUtils's; they are kept here under their module's name for
// the pages that use this module.

#include <QByteArray>
#include <QString>


namespace StringUtils {

// "01 AB": two upper-case hex digits a byte, one blank between bytes.
QString StrToHex(const QByteArray& Data);
// The bytes of a hex text; the walk stops at the first token that is not
// hex, keeping what it read: "1 2 AB" -> 01 02 AB, "ABC" -> AB 0C.
QByteArray HexToStr(const QString& Text);
// The same walk over text that must be hex as a whole: a token that is not
// hex raises EConvertError naming it, and nothing is returned.
QByteArray StrictHexToStr(const QString& Text);

// A memo's lines as one line: every line break (LF, or CR LF as a memo of
// the system's own writes it) removed.
QString WithoutLineBreaks(const QString& Text);

} // namespace StringUtils

// S cut to its first N characters, or left-padded with "0" to N characters.
QString AddLeadingZeros(const QString& S, int N);
