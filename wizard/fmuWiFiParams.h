#pragma once
// The register's WiFi settings: network name and password, DHCP or a
// static mask, gateway and DNS, and its TCP port; Next writes them and
// leads to the OFD exchange state.

#include "wizard/fmuNetParams.h"

class QLineEdit;

class TfmWiFiParams : public TfmNetParams {
    Q_OBJECT
public:
    TfmWiFiParams();

    void FormShow() override;
    void Next() override;

    QLineEdit* edtWiFiSSID;
    QLineEdit* edtWiFiPass;
};
