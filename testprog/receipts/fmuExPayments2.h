#pragma once
// "Доп. типы оплаты" of the receipt page: the sums 5 to 16.

#include "testprog/receipts/ExPaymentsForm.h"

class TfmExPayments2 : public TExPaymentsForm {
    Q_OBJECT
public:
    explicit TfmExPayments2(QWidget* AOwner = nullptr);
    ~TfmExPayments2() override;
};

// The one instance, created at start-up after the main window.
extern TfmExPayments2* fmExPayments2;
