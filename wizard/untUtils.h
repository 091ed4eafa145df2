#pragma once
// Small stateless helpers the wizard's pages share: reason and FFD names, the
// INN and RNM checks, version comparison and the wizard's folders.

#include <QString>

#include <cstdint>

// Re-registration reason 1 to 4; empty for any other code.
QString ReasonCodeText(int Code);
// FFD version code 0 to 4; empty for any other code.
QString FFDToStr(int Code);

// The expected check digit N (10, 11 or 12) of an INN. Raises EConvertError
// when one of the digits it reads is not a digit.
int INNCheckDigit(int N, const QString& INN);
// True for a 10- or 12-digit INN whose check digits match. Anything else,
// a non-digit character included, is simply invalid.
bool CheckINN(const QString& INN);
// The same check, but a non-digit character in a 10- or 12-character INN
// raises EConvertError, for the callers that tell a malformed INN apart from
// a wrong one.
bool CheckINNStrict(const QString& INN);

// CRC-16, most significant bit first, over the low byte of each character.
uint16_t CRC16(const QString& S, uint16_t Poly, uint16_t Init);
// S with "0" in front up to Width characters; a longer S is kept whole.
QString PadZeros(const QString& S, int Width);
// The ordinal number padded to 10 digits followed by its 6-digit check value.
QString MakeRNM(const QString& Number, const QString& INN, const QString& Serial);
// True when RNM carries the check value of its own first 10 characters.
bool CheckRNM(const QString& RNM, const QString& INN, const QString& Serial);

// -1, 0 or 1 as the first version is lower than, equal to or higher than the
// second; the parts compare unsigned, major first.
int CompareVersions(uint32_t Major1, uint32_t Minor1, uint32_t Release1, uint32_t Build1,
                    uint32_t Major2, uint32_t Minor2, uint32_t Release2, uint32_t Build2);

// The program file's folder, with a trailing delimiter.
QString GetModuleFolder();
// The wizard's data folder shared between its runs ("TestKelvo" under the
// user's data folder: Linux has no data folder that every user may write),
// created when missing; no trailing delimiter.
QString GetCommonDataFolder();

// Raises "Введите значение "<Name>"!" when Text is empty.
void RequireValue(const QString& Text, const QString& Name);
// S has an "@" that is neither its first nor its last character (the first
// "@" counts).
bool IsValidEmail(const QString& S);
