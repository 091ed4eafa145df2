#pragma once
// The register's Ethernet settings: DHCP or a static address, and its TCP
// port; Next writes them and leads to the network check.

#include "wizard/fmuNetParams.h"

class TfmEthernetParams : public TfmNetParams {
    Q_OBJECT
public:
    TfmEthernetParams();

    void FormShow() override;
    void Next() override;
};
