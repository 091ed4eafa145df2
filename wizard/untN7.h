#pragma once
// The N7 customer's text files: the attribute reader of its registration
// parameter files, the tax-system codes, the file-name rule and the writers
// of the register-parameter and FN-closure reports. Files are CP1251 text
// with CR LF line ends, written whole or not at all.

#include "platform/rtl/DateTime.h"

#include <QString>
#include <QStringList>

#include <cstdint>

struct TN7KKTParamsRec {
    QString FactoryCode;
    QString KKTSerial;
    QString KKTModel;
    QString FNSerial;
    QString FNModel;
    QString KKTModelNumber;
    QString AutomatNumber;
};

struct TN7CloseFNRec {
    QString UserName;
    QString Address;
    QString PayPlace;
    QString INN;
    QString RNM;
    QString KKTSerial;
    int32_t FFD = 0;
    int32_t SessionNumber = 0;
    QString Cashier;
    QString CashierINN;
    QString FNSerial;
    TDateTime DateTime;
    int32_t DocNumber = 0;
    QString FiscalSign;
};

// The value of the first line that begins with Key and ":" (in any case),
// less one leading blank; raises "Не найден атрибут файла: <Key>".
QString GetN7Attr(const QStringList& Lines, const QString& Key);
bool GetN7AttrBool(const QStringList& Lines, const QString& Key);
int GetN7AttrInt(const QStringList& Lines, const QString& Key);

// Bit Code set, for Code 0 to 5; raises for any other.
uint8_t TaxSystemFromCode(int Code);
// The lowest of bits 0 to 5 as a digit; empty when none is set.
QString TaxSystemToCode(int TaxSystem);
QString N7BoolToStr(bool Value);

// "yyyymmdd_TT_factory_serial.txt"; in the typed parts "/", control
// characters and a leading "." become "_".
QString N7FileName(int DocType, const QString& FactoryCode, const QString& KKTSerial, TDateTime Date);

struct TRegParams;

// The lines of a CP1251 text file of at most MaxN7FileSize bytes (CR LF or
// LF ends); raises for a larger or unreadable file.
inline constexpr qint64 MaxN7FileSize = 1024 * 1024;
QStringList ReadN7Lines(const QString& FileName);
// Loads a registration parameter file into R: a missing key stops the
// reading (the fields read so far stay). Then the INNs, the port and the
// required texts are checked, each failure with its own message. The
// extended work mode comes from the excise, gambling, lottery and
// printer-in-automat signs; no reasons of an earlier run stay.
void ReadN7RegParams(TRegParams& R, const QString& FileName);
void ReadN7RegParams(TRegParams& R, const QStringList& Lines);

// The lines as CP1251 with CR LF after each; replaces FileName only once the
// whole text is written; raises on failure.
void WriteN7Lines(const QStringList& Lines, const QString& FileName);
void WriteN7KKTParams(const TN7KKTParamsRec& P, const QString& FileName);
void WriteN7CloseFN(const TN7CloseFNRec& C, const QString& FileName);

// The registration report of R; the site and the e-mail are always the
// configured ones, whatever R holds.
void WriteN7Registration(const TRegParams& R, const QString& FileName);

// The configuration values N7TaxOfficeSite and N7SenderEmail, written into
// every N7 registration report and offered on the N7 registration page.
QString N7TaxOfficeSite();
QString N7SenderEmail();
