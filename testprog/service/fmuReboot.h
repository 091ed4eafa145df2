#pragma once
// Reboots the register; the driver connects again at the next call.

#include "testprog/frame/untPages.h"

class TfmReboot : public TPage {
    Q_OBJECT
public:
    explicit TfmReboot(QWidget* AOwner = nullptr);

private:
    void btnRebootClick();
};
