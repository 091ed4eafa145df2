#pragma once
// The page "Регистры": one operation, cash or extended cash register read
// by its number, its name and contents shown.

#include "testprog/frame/untPages.h"

class QLineEdit;
class QSpinBox;

class TfmTotalizers : public TPage {
    Q_OBJECT
public:
    explicit TfmTotalizers(QWidget* AOwner = nullptr);

    QSpinBox* seRegisterNumber;
    QLineEdit* edtRegName;
    QLineEdit* edtRegContent;

private:
    enum class TKind { Operation, Cash, CashEx };
    void ReadRegister(TKind Kind);
};
