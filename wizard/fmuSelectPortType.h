#pragma once
// How the register is reached (serial port or TCP), and the register's
// system-administrator password, which the driver keeps: the page shows the
// driver's value and gives it back; the wizard itself never stores or logs it.

#include "wizard/ParamPage.h"

class QLabel;
class QLineEdit;
class QListWidget;

class TfmSelectPortType : public TParamPage {
    Q_OBJECT
public:
    TfmSelectPortType();

    // The first entry selected and focused; the password the driver holds.
    void FormShow() override;
    // Sets the password in the driver (a text that is no number stays on the
    // page) and leads to the serial search or the TCP parameters.
    void Next() override;

    QListWidget* listBox;
    QLabel* lbl1;
    QLineEdit* edtSysAdminPassword;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
};
