#pragma once
// "Доп. типы оплаты" of the FN operations page: the sums 3 to 13.

#include "testprog/receipts/ExPaymentsForm.h"

class TfmExPayments : public TExPaymentsForm {
    Q_OBJECT
public:
    explicit TfmExPayments(QWidget* AOwner = nullptr);
    ~TfmExPayments() override;
};

// The one instance, created at start-up after fmExPayments2.
extern TfmExPayments* fmExPayments;
