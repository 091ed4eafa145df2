#pragma once
// The end of a run: Next leads back to the connection page.

#include "wizard/ParamPage.h"

class QLabel;

class TfmFinalMessage : public TParamPage {
    Q_OBJECT
public:
    TfmFinalMessage();

    void Next() override;

    QLabel* lblInfo;
};
