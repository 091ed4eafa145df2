#pragma once
// How the register reaches the OFD: Ethernet, WiFi or RNDIS.

#include "wizard/ParamPage.h"

class QListWidget;

class TfmSelectNetType : public TParamPage {
    Q_OBJECT
public:
    TfmSelectNetType();

    void FormShow() override;
    void Next() override;

    QListWidget* listBox;
};
