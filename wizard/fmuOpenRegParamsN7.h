#pragma once
// The N7 customer's registration parameter file, prepared by the customer,
// loaded into the registration record.

#include "wizard/ParamPage.h"

class QLabel;

class TfmOpenRegParamsN7 : public TParamPage {
    Q_OBJECT
public:
    TfmOpenRegParamsN7();

    // Loads the chosen file and reads both serial numbers; a cancelled
    // dialog or a faulty file keeps the page. The register stays connected.
    void Next() override;

    QLabel* lblInfo;
};
