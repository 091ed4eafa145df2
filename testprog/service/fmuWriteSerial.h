#pragma once
// Factory programming: the register's serial number, the decimal point
// position of amounts and the service-centre password. The passwords are
// masked, never stored and never quoted in a message. No confirmation is
// asked and no result code tested: the status panel shows it.

#include "testprog/frame/untPages.h"

class QComboBox;
class QLineEdit;

class TfmWriteSerial : public TPage {
    Q_OBJECT
public:
    explicit TfmWriteSerial(QWidget* AOwner = nullptr);

    QLineEdit* edtSerialNumber;
    QComboBox* cbPointPosition;
    QLineEdit* edtSCPassword;
    QLineEdit* edtNewSCPassword;

private:
    void btnSetSerialNumberClick();
    void btnSetPointPositionClick();
    void btnSetSCPasswordClick();
};
