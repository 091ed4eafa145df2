#pragma once
// The page "Клише": the document title with the running document number,
// the cliché, the trailer and the end of a document.

#include "testprog/frame/untPages.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

class TfmPrintHeader : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintHeader(QWidget* AOwner = nullptr);

    QLineEdit* edtDocumentName;
    QSpinBox* seDocumentNumber;
    QLineEdit* edtOpenDocumentNumber;
    QCheckBox* chkFinishDocumentMode;

private:
    void btnPrintDocumentTitleClick();
    void btnFinishDocumentClick();
};
