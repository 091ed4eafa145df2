#pragma once
// The network check after the Ethernet or RNDIS settings: runs the LAN
// check task while the wizard's navigation and the driver settings are
// off, shows its progress every 200 ms and its result at the end.

#include "wizard/ParamPage.h"

#include <memory>

class QLabel;
class QPushButton;
class QTimer;
class TCheckLANWorkTask;
class TWorkThread;

class TfmCheckLAN : public TParamPage {
    Q_OBJECT
public:
    TfmCheckLAN();
    // Stops the task and waits for it.
    ~TfmCheckLAN() override;

    void FormShow() override;
    void Next() override;
    void CloseEvent() override;

    void Start();
    void UpdateView();
    void TaskCompleted(TWorkThread* Sender);
    void btnStopClick();

    TCheckLANWorkTask& Task() { return *FTask; }

    QLabel* lblStatus;
    QPushButton* btnStart;
    QPushButton* btnStop;
    QTimer* Timer;

private:
    void EnableNavigation(bool AEnable);

    std::unique_ptr<TCheckLANWorkTask> FTask;
};

class TfmCheckEthernet : public TfmCheckLAN {
    Q_OBJECT
public:
    TfmCheckEthernet();
};

class TfmCheckRNDIS : public TfmCheckLAN {
    Q_OBJECT
public:
    TfmCheckRNDIS();
};
