#pragma once
// Prints the report on the state of the settlements and returns to the
// work type.

#include "wizard/ParamPage.h"

class QLabel;

class TfmCalculationStateReport : public TParamPage {
    Q_OBJECT
public:
    TfmCalculationStateReport();

    // A failing report keeps the page; the register stays connected.
    void Next() override;

    QLabel* lblInfo;
};
