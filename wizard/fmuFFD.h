#pragma once
// The FFD version of the registration: 1.05 or 1.2, the register's own
// preselected; FFD 1.2 on firmware that likely lacks it is confirmed.

#include "wizard/ParamPage.h"

class QComboBox;

class TfmFFD : public TParamPage {
    Q_OBJECT
public:
    TfmFFD();

    // Selects the register's FFD (the first entry when it is neither); stays
    // connected.
    void FormShow() override;
    // The FFD into the record; the OFD page follows.
    void Next() override;

    QComboBox* cbbFFD;
};
