#pragma once
// The register's resets: technological reset, general clearing of the
// totals and EEPROM initialisation. No confirmation is asked, as the
// service program acts at once; the status panel shows the result.

#include "testprog/frame/untPages.h"

class TfmResetSettings : public TPage {
    Q_OBJECT
public:
    explicit TfmResetSettings(QWidget* AOwner = nullptr);
};
