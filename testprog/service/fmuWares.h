#pragma once
// Reads, updates and removes an entry of the register's ware base and lists
// the money registers of one ware.

#include "testprog/frame/untPages.h"

#include <array>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

class TfmWares : public TPage {
    Q_OBJECT
public:
    explicit TfmWares(QWidget* AOwner = nullptr);

private:
    void btnReadWareClick();
    void btnUpdateWareClick();
    void btnRemoveWareClick();
    void btnGetWareBaseCashRegsClick();

    QSpinBox* edtWareCode;
    QSpinBox* edtDepartment;
    QLineEdit* edtPrice;
    QLineEdit* edtStringForPrinting;
    std::array<QComboBox*, 4> cbTax{};
    QPlainTextEdit* memOut;
};
