#pragma once
// The wizard's state, one per process: the page to show after Next, the
// page shown now, the connection choices of the first pages, the
// registration record and the N7 customer mode. Its navigation calls go to
// the main window.

#include "wizard/ParamPage.h"
#include "wizard/RegParams.h"

#include <QPointer>
#include <QString>

class TfmMain;

class TController {
public:
    // The class of the page to show after the current page's Next succeeds.
    TParamPageClass NextPageClass;
    // The page shown now.
    TParamPage* CurrentPage = nullptr;
    bool IsOFDSettingMode = false;
    // The network check's address, DHCP choice and port.
    QString IP;
    bool DHCP = false;
    int TCPPort = 0;
    // The register the search found.
    QString KKTName;
    QString KKTSN;
    // The client is a legal entity.
    bool Yur = false;
    bool IsRNDIS = false;
    int NetType = 0;
    // The register is reached through a serial port.
    bool IsComConnection = false;
    TRegParams RegParams;
    bool N7Mode = false;

    // The main window's operations of the same names; nothing without one.
    void Next();
    void Prev();
    void Home();
    void EnableNext(bool AEnable);
    void EnablePrev(bool AEnable);
    void EnableHome(bool AEnable);
    void EnableSettings(bool AEnable);
    // PageByClass on the main window's pages; null without one.
    TParamPage* FindPageByClass(TParamPageClass APage) const;

    // Resets the registration record for a new run: the inputs of the
    // registration pages are emptied, their sets and codes become
    // NotChosen; what the device reported and the N7 data stay.
    void ClearRegParams();

    // The main window sets itself here while it exists.
    QPointer<TfmMain> MainForm;
};

// The one controller, made on the first call.
TController* Controller();
