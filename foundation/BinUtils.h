#pragma once
// Byte, hex and bit helpers and rounding. Byte strings are QByteArray (one
// byte a character); byte arrays are TBytes. Hex text is two upper-case
// digits per byte separated by one blank: "01 AB".

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

using TBytes = std::vector<uint8_t>;

// Value rounded to a multiple of Step, halves away from zero. A Step of 0
// raises EZeroDivide.
double ExRound(double Value, double Step);
int Min(int A, int B);
// Bit 0 to 7; another bit number changes nothing.
void SetBit(uint8_t& Value, int Bit);
// Bit 0 to 31; another bit number is never set.
bool TestBit(int Value, int Bit);

QString StrToHex(const QByteArray& Data);
// The bytes a hex text describes; the walk ends at the first token that is
// not a hex number, keeping the bytes read so far.
QByteArray HexToStr(const QByteArray& Text);

// Count bytes from the 1-based position Pos, least significant first; 0 when
// the bytes are not all inside Data or Count is above 8.
int64_t BinToInt(const QByteArray& Data, int Pos, int Count);
// The Count least significant bytes of Value, least significant first; empty
// for a Count outside 1 to 8.
QByteArray IntToBin(int64_t Value, int64_t Count);

QByteArray BytesToString(const TBytes& Data);
TBytes StringToBytes(const QByteArray& Data);
QString BytesToHex(const TBytes& Data);
TBytes HexToBytes(const QString& Text);
