#pragma once
// The registration report about to be written; Next writes it.

#include "wizard/ParamPage.h"
#include "wizard/Slip.h"

class QLabel;
class QPlainTextEdit;

class TfmFiscalizationBefore : public TParamPage {
    Q_OBJECT
public:
    TfmFiscalizationBefore();

    // The serial numbers read into the record, the report without its
    // document header. Disconnects on every way out.
    void FormShow() override;
    // Writes the registration; disconnects, also when it failed.
    void Next() override;

    QLabel* lbl1;
    QPlainTextEdit* Memo;

private:
    TSlip FSlip {0};
};
