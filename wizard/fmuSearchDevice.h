#pragma once
// Finds registers on every serial port at once, one searcher per port, and
// lists each one found; Next connects the wizard's driver object to the
// chosen port and rate.

#include "wizard/ComportUtils.h"
#include "wizard/ParamPage.h"
#include "wizard/SearchDeviceIntf.h"

#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTimer;

class TfmSearchDevice : public TParamPage {
    Q_OBJECT
public:
    TfmSearchDevice();
    // Waits for the searchers still probing.
    ~TfmSearchDevice() override;

    void FormShow() override;
    void Next() override;
    void Prev() override;
    void Home() override;
    void CloseEvent() override;

    // Lists the ports again and starts a searcher on each one that may
    // carry a register.
    void Start();
    // Asks every searcher to stop; returns at once.
    void Stop();
    void UpdateView();
    // True also when there are no searchers.
    bool AllFinished() const;
    // The first searcher on that port; null when none.
    ISearchDevicePtr FindSearcher(int PortNumber) const;
    // USB ports of these makes are never probed.
    static bool SkippedPort(const TSerialPortRec& Port);

    const std::vector<ISearchDevicePtr>& SearchDevices() const { return FSearchDevices; }

    QLabel* lblStatus;
    QLabel* lblNext;
    QProgressBar* gifProgress;
    QListWidget* lvDevices;
    QPushButton* btnStop;
    QPushButton* btnStart;
    QTimer* Timer;

private:
    void SelectionChanged();

    TSerialPorts FPorts;
    std::vector<ISearchDevicePtr> FSearchDevices;
};
