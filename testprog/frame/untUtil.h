#pragma once
// Small helpers the pages share: amounts typed by the user, over-long
// input, placeholder texts, yes/no bits, code page 866 text from the
// register, the one-byte code of a TCP port, spaced hex text.

#include "platform/rtl/Currency.h"
#include "testprog/frame/untTypes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The amount in Text: "," counts as the decimal point, blanks are ignored,
// the value is rounded to 0.01, halves away from zero, on its digits as
// typed (exact in every digit). Raises Exception with the field message
// ("Некорректное значение в поле", CR LF, the field name in quotes) for an
// empty text, a text that is not a number, or a value outside
// -922337203685477.58 to 10995116277.
Currency GetSumm(const QString& Text, const QString& FieldName);
// The amount with as many decimals as it needs (up to four), in the user's
// notation: the locale's decimal point, no group separator.
QString CurrencyText(Currency Value);
// Raises Exception with the field message (a blank before the quoted field
// name) when Text is longer than 1024 characters.
void CheckIntStr(const QString& Text, const QString& FieldName);

// Text, or the placeholder when it is empty.
QString GetINN(const QString& Text);
QString GetRNM(const QString& Text);
QString GetSerialNumber(const QString& Text);

// "[да]" or "[нет]", translated.
QString BoolToYesNo(bool Value);
// BoolToYesNo of untTypes::TestBit.
QString GetBitStr(int Value, int Bit);

// A code page 866 character as code page 1251; what 1251 lacks becomes "?".
uint8_t Char866To1251(uint8_t C);
QByteArray Str866To1251(const QByteArray& S);

// Port bits 12-15 are the code's high half, bits 0-3 its low half, bits
// 4-11 are 0x03: code 0x12 is port 0x1032.
uint16_t DecodeTCPPort(uint8_t Code);
// The inverse for ports of that form; bits 4-11 are dropped.
uint8_t EncodeTCPPort(uint16_t Port);

// Two upper-case hex digits a byte; with Spaced a blank after every byte,
// the last one included ("01 AB "). The unspaced form is "01AB".
QString StrToHex(const QByteArray& Data, bool Spaced);
