#pragma once
// The register's address over its USB network (RNDIS) and its TCP port;
// Next writes them and leads to the network check.

#include "wizard/fmuNetParams.h"

class TfmRNDISParams : public TfmNetParams {
    Q_OBJECT
public:
    TfmRNDISParams();

    void FormShow() override;
    void Next() override;
};
