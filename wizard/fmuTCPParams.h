#pragma once
// The register's address and TCP port, typed or taken from the registers
// that announce themselves on the network; a link check allows Next.

#include "wizard/ParamPage.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class TIPAddressEdit;
class TTCPDeviceSearch;
class TTCPSearchItem;

class TfmTCPParams : public TParamPage {
    Q_OBJECT
public:
    TfmTCPParams();
    ~TfmTCPParams() override;

    void FormShow() override;
    void Next() override;
    void Prev() override;
    void Home() override;
    void CloseEvent() override;

    void DeviceFound(TTCPSearchItem* Item);
    void ListViewClick();
    void btnCheckConnectionClick();

    TTCPDeviceSearch& Search() { return *FSearch; }

    TIPAddressEdit* edtIP;
    QLineEdit* edtTCPPort;
    QPushButton* btnCheckConnection;
    QLabel* lblInfo;
    QTreeWidget* ListView;
    QProgressBar* gifProgress;

private:
    TTCPDeviceSearch* FSearch;
};
