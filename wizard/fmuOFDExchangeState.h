#pragma once
// Whether the register has sent every document to the OFD; the end of the
// OFD-link road before the final page.

#include "wizard/ParamPage.h"

class QLabel;
class QPushButton;

class TfmOFDExchangeState : public TParamPage {
    Q_OBJECT
public:
    TfmOFDExchangeState();

    void FormShow() override;
    void Next() override;

    void UpdateState();

    QLabel* lblInfo;
    QPushButton* btnRefresh;
    QLabel* lblWait;
};
