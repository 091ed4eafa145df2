#pragma once
// The closure of the FN's archive: the administrator's name and position
// first, then the closure itself, run when its page is shown.

#include "wizard/ParamPage.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfmBeforeCloseFN : public TParamPage {
    Q_OBJECT
public:
    TfmBeforeCloseFN();

    // Stores the name as operator 30's; an empty one is refused before any
    // device access.
    void Next() override;

    QLabel* lblInfo;
    QLabel* lblCashier;
    QLineEdit* edtCashier;
};

class TfmCloseFN : public TParamPage {
    Q_OBJECT
public:
    TfmCloseFN();

    // Closes the archive; a failure is shown on the page only. After a
    // success Back stays disabled, so Back then Next cannot close again.
    void FormShow() override;
    void Next() override;

    QLabel* lblStatus;
    QPushButton* btnSaveN7;
    QLabel* lblN7FactoryCode;
    QLineEdit* edtN7FactoryCode;
};
