#pragma once
// The user's INN and the register's RNM; on a re-registration without a new
// FN they are the register's and cannot change.

#include "wizard/ParamPage.h"

class QLabel;
class QLineEdit;

class TfmINN : public TParamPage {
    Q_OBJECT
public:
    TfmINN();

    // Editable for a first registration or a new FN; otherwise the
    // register's values, read-only, with the warning. Stays connected.
    void FormShow() override;
    // Checks the INN, the RNM's presence and its fit to the register; the
    // work-mode page follows.
    void Next() override;

    // Whether the RNM fits the register's INN and serial number, asking to
    // go on when it does not; Cancel stops silently. Disconnects.
    void CheckRNMForDevice();

    QLineEdit* edtINN;
    QLineEdit* edtRNM;
    QLabel* lblInfo;
};
