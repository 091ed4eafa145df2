#pragma once
// Before a first registration: a register that still has no factory serial
// number gets the one the user types or scans.

#include "wizard/ParamPage.h"

#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;

// Value split as a ";"-delimited list whose items blanks also separate and
// double quotes group ("" inside quotes is one quote).
QStringList SplitDelimited(const QString& Value);
// The third item of a scanned text of more than two items; otherwise Value.
QString ExtractSerial(const QString& Value);
// Every character is "0" (also for an empty text).
bool IsZeroSerial(const QString& S);
// The characters the serial edit takes: "-", digits, ";", capital Latin
// letters and codes 97 to 255.
bool IsSerialChar(QChar C);

class TfmEnterSerial : public TParamPage {
    Q_OBJECT
public:
    TfmEnterSerial();

    void FormShow() override;
    // Writes the typed serial when the register has none.
    void Next() override;

    // Reads the register's serial number into Serial; true unless it is all
    // zeros. Disconnects on every way out.
    bool IsSerialEntered(QString& Serial);
    // Writes the edit's serial when the register still has none; an empty
    // edit writes nothing.
    void WriteSerial();

    QLabel* lblSerial;
    QLineEdit* edtSerial;
    QLabel* lblSerialEntered;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};
