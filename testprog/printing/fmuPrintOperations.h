#pragma once
// The page "Операции": paper feed, the test run, cutting, continuing the
// print and the journal operation.

#include "testprog/frame/untPages.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class TfmPrintOperations : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintOperations(QWidget* AOwner = nullptr);

    QSpinBox* seStringQuantity;
    QCheckBox* chbUseReceiptRibbon;
    QCheckBox* chbUseJournalRibbon;
    QCheckBox* chkUseSlipDocument;
    QSpinBox* sePeriod;
    QComboBox* cbCutType;
    QComboBox* cbJrnOperationType;

protected:
    void FormCreate() override;

private:
    void btnFeedDocumentClick();
    void btnTestClick();
    void btnCutCheckClick();
    void btnJournalOperationClick();
};
