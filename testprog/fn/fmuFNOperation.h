#pragma once
// The page "Операции ФН": an FFD 1.05-1.2 receipt: opening it (or a
// correction receipt), positions with their FFD attributes and, through the
// agent page, their agent data; the extended close with 16 payments, 10 tax
// sums, the tax system and a rounding; cash in and out, the subtotal, the
// non-clearable sums, the administrative cancel, continued printing and the
// copy of the last document. Results go to memResult; only the subtotal and
// the position with agent data stop on a non-zero result.

#include "testprog/frame/untPages.h"
#include "testprog/receipts/ExPaymentsForm.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TDriver;

class TfmFNOperation : public TPage {
    Q_OBJECT
public:
    explicit TfmFNOperation(QWidget* AOwner = nullptr);

    // The receipt type of the opening: "Приход" 0, "Возврат прихода" 2,
    // "Расход" 1, "Возврат расхода" 3, anything else 0.
    static int OpenCheckType(int ListIndex);

    void UpdatePage() override;

    // position
    QComboBox* cbCheckType;
    QLineEdit* edtQuantity;
    QLineEdit* edtPrice;
    QCheckBox* chbSumm1Enabled;
    QLineEdit* edtPositionSumm;
    QCheckBox* chbTaxValueEnabled;
    QLineEdit* edtTaxValue;
    QComboBox* cbTax1;
    QComboBox* cbPaymentTypeSign;
    QComboBox* cbPaymentItemSign;
    QComboBox* cbDepartment;
    QLineEdit* edtName;
    QComboBox* cbMeasureUnit;
    QCheckBox* chbDivisionalQuantity;
    QLineEdit* edtNumerator;
    QLineEdit* edtDenominator;
    // closing
    QLineEdit* edtSumm1;
    QLineEdit* edtSumm2;
    QLineEdit* edtSumm14;
    QLineEdit* edtSumm15;
    QLineEdit* edtSumm16;
    std::vector<QLineEdit*> TaxValueEdits;
    QCheckBox* chbAddTaxesEnabled;
    QLineEdit* edtRoundingSumm;
    QComboBox* cbTaxSystem;
    QLineEdit* edtStringForPrinting;
    QPlainTextEdit* memResult;

protected:
    void FormCreate() override;

private:
    void SetPositionParams();
    // The fractional quantity switches the quantity off and the fraction on.
    void UpdateQuantity();
    void OpenReceipt(int (TDriver::*Method)());
    void CashOperation(int (TDriver::*Method)());

    void btnOpenCheckClick();
    void btnOpenCheckCorrectionClick();
    void btnFNOperationClick();
    void btnFNOperationAgentClick();
    void btnFNCloseCheckExClick();
    void btnCheckSubTotalClick();
    void btnFNGetNonClearableSummClick();
    void btnSysAdminCancelCheckClick();
    void btnContinuePrintClick();
    void btnRepeatDocumentClick();
    void btnExPaymentsClick();

    // The additional payment sums, copied from fmExPayments at each close.
    TSummArray FSumm{3, 13};
};
