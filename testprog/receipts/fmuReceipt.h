#pragma once
// The page "Регистрация (устаревш.)": the driver's older receipt operations,
// one button each: items, storno, charges and discounts, the subtotal, cash
// in and out, opening a receipt and four ways of closing it, annulment,
// the copy, continued printing, the buzzer and the excise operation. Driver
// results go to the status panel; only the subtotal and the closes look at
// their own code, to decide what to show.

#include "testprog/receipts/ExPaymentsForm.h"
#include "testprog/frame/untPages.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TDriver;

class TfmReceipt : public TPage {
    Q_OBJECT
public:
    explicit TfmReceipt(QWidget* AOwner = nullptr);

    // Model parameter 31 equal to 3 renames the storno and annulment buttons.
    void UpdatePage() override;

    // item
    QLineEdit* edtQuantity;
    QLineEdit* edtPrice;
    QLineEdit* edtName;
    QSpinBox* seDepartment;
    QComboBox* cbTax1;
    QComboBox* cbTax2;
    QComboBox* cbTax3;
    QComboBox* cbTax4;
    QCheckBox* cbUseWareCode;
    QLineEdit* edtWareCode;
    // sums
    QLineEdit* edtSumm1;
    QLineEdit* edtSumm2;
    QLineEdit* edtSumm3;
    QLineEdit* edtSumm4;
    QLineEdit* edtDiscountOnCheck;
    QLineEdit* edtDiscountValue;
    QLineEdit* edtChargeValue;
    QLineEdit* edtStringForPrint;
    // results
    QLineEdit* edtCheckSubTotal;
    QLineEdit* edtChange;
    QLineEdit* edtKPKStr;
    // receipt type, excise operation, number
    QComboBox* cbCheckType;
    QComboBox* cbOperationType;
    QSpinBox* seExciseCode;
    QLineEdit* edtBarcode;
    QComboBox* cbNumber;
    QSpinBox* seNumber;

    // Renamed by the model's cancel kind.
    QPushButton* btnStorno;
    QPushButton* btnStornoCharge;
    QPushButton* btnStornoDiscount;
    QPushButton* btnCancelCheck;

protected:
    void FormCreate() override;

private:
    // The item inputs, Connect, then the item name.
    void SetParams();
    // An item button: SetParams, then the driver method.
    void ItemOperation(int (TDriver::*Method)());
    // Cash in or out: Summ1, then the driver method.
    void CashOperation(int (TDriver::*Method)());
    // Summ1..Summ4 and DiscountOnCheck.
    void SetCloseSumms();
    // edtChange after a close.
    void ShowCloseResult(int ResultCode);
    void SetTaxes();
    void CheckCloseFields();
    void UpdateNumber();

    void btnCheckSubTotalClick();
    void btnCashIncomeClick();
    void btnCashOutcomeClick();
    void btnOpenCheckClick();
    void btnCloseCheckClick();
    void btnCloseCheckWithKPKClick();
    void btnCloseCheckExClick();
    void btnCloseCheckBelClick();
    void btnCancelCheckClick();
    void btnSysAdminCancelCheckClick();
    void btnRepeatDocumentClick();
    void btnContinuePrintClick();
    void btnBeepClick();
    void btnExcisableOperationClick();
    void btnExPaymentsClick();

    // The copy of fmExPayments2's sums taken before an extended close.
    TSummArray FSumm{5, 16};
};
