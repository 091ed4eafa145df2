#pragma once
// The page "РНМ": a register registration number computed locally from the
// register's ordinal number, the INN and the serial number.

#include "testprog/frame/untPages.h"

class QLineEdit;
class QPushButton;

class TfmRNM : public TPage {
    Q_OBJECT
public:
    explicit TfmRNM(QWidget* AOwner = nullptr);

    // The ordinal number padded to 10 digits, then the CRC-16/CCITT-FALSE of
    // the three inputs padded to 10, 12 and 20 characters, as 6 digits.
    static QString GenerateRNM(const QString& KKTNumber, const QString& INN, const QString& SerialNumber);

    QLineEdit* edtINN;
    QLineEdit* edtSerialNumber;
    QLineEdit* edtKKTNumber;
    QLineEdit* edtRNM;
    QPushButton* btnReadSerialNumber;
    QPushButton* btnGenerateRNM;

private:
    void btnReadSerialNumberClick();
    void btnGenerateRNMClick();
};
