#pragma once
// One-click service settings of the register: preset writes to its settings
// tables, service commands sent as raw bytes, and the FN's OSU support query.
// The service password and the access field of the last-document-date
// command are configuration values; unset or malformed, nothing is sent.

#include "testprog/frame/untPages.h"

#include <QString>

#include <cstdint>

class QComboBox;
class QLineEdit;

// The text shown for the FN's OSU support status.
QString OsuSupportValueToString(int Value);

class TfmExtendedService : public TPage {
    Q_OBJECT
public:
    explicit TfmExtendedService(QWidget* AOwner = nullptr);

    QLineEdit* edtFwVersion;
    QLineEdit* edtOSUSupport;
    QComboBox* cbLogSettings;

    void SetTableValue(int Table, int Field, int Value);
    // Writes with the service password; the driver's Password is put back on
    // every way out.
    void SetServiceTableValue(int Table, int Field, int Value);

private:
    void SendService(uint8_t SubCommand, const uint8_t (&Params)[4]);
    void btnLastFDDateClick();
    void btnFwVersionClick();
    void btnOSUSupportClick();
    void btnLogSettingsClick();
    void WritePreset(bool Compact);
};
