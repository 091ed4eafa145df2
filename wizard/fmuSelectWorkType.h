#pragma once
// The start of every run once the register is connected: the kind of work,
// which decides the road through the pages.

#include "wizard/ParamPage.h"

class QLabel;
class QListWidget;

class TfmSelectWorkType : public TParamPage {
    Q_OBJECT
public:
    TfmSelectWorkType();

    // Back leads to the connection page; the registration record starts
    // empty; the list offers the OFD settings only to a register with an OFD
    // table. The register is disconnected on every way out.
    void FormShow() override;
    // Names the next page by the entry; no device access.
    void Next() override;

    QLabel* lblDevice;
    QListWidget* listBox;
};
