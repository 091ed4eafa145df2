#pragma once
// The page "Чек коррекции (ФФД 1.05)": an FFD 1.05 correction receipt in
// one call: begun, optionally with the two tags of its basis document
// (1179 the number, 1178 the date), built with its sums, correction type,
// calculation sign and tax system; the memo lists its receipt number,
// document number and fiscal sign. Every amount is read before anything is
// sent; each driver call stops the action on a non-zero result.

// moc cannot read <compare>, which the amount type needs.
#ifndef Q_MOC_RUN
#include "platform/rtl/Currency.h"
#endif
#include "testprog/frame/untPages.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

class TfmFNOperation2 : public TPage {
    Q_OBJECT
public:
    explicit TfmFNOperation2(QWidget* AOwner = nullptr);

    // The tax system's code for its list position: 1 shifted by it.
    static int TaxTypeOf(int ListIndex);

    QComboBox* cbCorrectionType;
    QComboBox* cbCalculationSign;
    QComboBox* cbTaxType;
    // Summ1..Summ12, then Summ17..Summ20.
    std::vector<QLineEdit*> SummEdits;
    QCheckBox* chbAddTaxesEnabled;
    QLineEdit* edtDocumentNumber;
    QDateEdit* dtpDocumentDate;
    QPlainTextEdit* Memo;

private:
    struct TSumm {
        int Number;
        Currency Value;
    };
    // Every amount, each named by its property; raises on the first that does not parse.
    std::vector<TSumm> ReadSumms() const;
    // 1 or 3; refused when no sign is selected.
    int CalculationSign() const;
    void SendBasisTags();
    void Build(const std::vector<TSumm>& Summs, int Sign);
    void ShowResult();

    void btnBeginCorrectionReceiptClick();
    void btnBuildCorrectionReceipt2Click();
    void btnBuildCorrectionReceiptWithBasisClick();
    void btnBuildCorrectionReceiptClick();
};
