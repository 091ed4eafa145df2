#pragma once
// Page 0: asks for the register to be connected and switched on, makes the
// wizard's driver object and checks that the driver is new enough.

#include "wizard/ParamPage.h"

class QLabel;

class TfmConnectDevice : public TParamPage {
    Q_OBJECT
public:
    TfmConnectDevice();

    // Makes the driver object and compares the driver's version with the
    // minimum; without the object, or with an older driver, Next stays off.
    void FormShow() override;
    void Next() override;

    QLabel* lbl1;
    QLabel* lblInfo;
};

// The oldest driver the wizard works with.
inline constexpr int MinDriverMajor = 4;
inline constexpr int MinDriverMinor = 13;
inline constexpr int MinDriverRelease = 0;
inline constexpr int MinDriverBuild = 594;
