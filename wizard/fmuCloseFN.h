#pragma once
// The closure of the FN's archive: the administrator's name and position
// first, then the closure itself, run when its page is shown.

#include "wizard/ParamPage.h"
#include "wizard/untN7.h"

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
    // The closure's data for the N7 closure file, gathered after a success
    // in N7 mode.
    TN7CloseFNRec FN7Params;

private:
    void GatherN7Params();
    void btnSaveN7Click();
};
