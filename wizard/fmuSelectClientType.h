#pragma once
// The first page of the registration roads: a legal entity or an individual
// entrepreneur, which decides the INN's length.

#include "wizard/ParamPage.h"

class QListWidget;

class TfmSelectClientType : public TParamPage {
    Q_OBJECT
public:
    TfmSelectClientType();

    // The first entry selected, the list focused; no device access.
    void FormShow() override;
    // Yur from the entry; the FFD page follows.
    void Next() override;

    QListWidget* listBox;
};
