#pragma once
// The N7 customer's first page: the register's and the FN's identification
// saved as a file for the customer's own systems.

#include "wizard/ParamPage.h"

class QComboBox;
class QLabel;
class QLineEdit;

class TfmKKTParamsN7 : public TParamPage {
    Q_OBJECT
public:
    TfmKKTParamsN7();

    // Reads the identification, then saves it where the user chooses; a
    // cancelled dialog keeps the page. The register stays connected.
    void Next() override;

    QLineEdit* edtFactoryCode;
    QLineEdit* edtAutomatNumber;
    QComboBox* cbbModelFN;
    QLabel* lblInfo;
};
