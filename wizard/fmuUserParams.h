#pragma once
// The user and the place of settlements: organisation, operator, address,
// place, the sender's e-mail and the cashier's INN.

#include "wizard/ParamPage.h"

class QLabel;
class QLineEdit;

class TfmUserParams : public TParamPage {
    Q_OBJECT
public:
    TfmUserParams();

    void FormShow() override;
    // CheckParams, SaveParams; the INN page follows.
    void Next() override;

    // The record's texts, or the register's where the record has none; the
    // cashier's INN is the record's. Disconnects on every way out.
    void ShowParams();
    // Refuses by raising, with the first fault's message.
    void CheckParams();
    // The edits into the record; disconnects.
    void SaveParams();

    QLineEdit* edtUser;
    QLineEdit* edtOperator;
    QLineEdit* edtAddress;
    QLineEdit* edtPaymentPlace;
    QLineEdit* edtSenderEmail;
    QLineEdit* edtCashierINN;
    QLabel* lblCashierINNNote;
};
