#pragma once
// The N7 road's last page before the registration: the cashier and what
// the customer's file does not carry.

#include "wizard/ParamPage.h"

class QComboBox;
class QLabel;
class QLineEdit;

class TfmRegParamsN7 : public TParamPage {
    Q_OBJECT
public:
    TfmRegParamsN7();

    // The reason is asked only for a re-registration without a new FN.
    void FormShow() override;
    // Checks the cashier, then stores the page's values in the record.
    void Next() override;

    QLineEdit* edtCashierName;
    QLineEdit* edtCashierPosition;
    QLineEdit* edtCashierINN;
    QLineEdit* edtFNSSite;
    QLineEdit* edtSenderEmail;
    QComboBox* cbbFFD;
    QLabel* lblReasonCode;
    QComboBox* cbbReasonCode;
};
