#pragma once
// Tax systems, work modes, extended work modes, agent signs, the automatic
// device number and, for a re-registration, the reasons: the last input
// page before the registration.

#include "wizard/ParamPage.h"

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The text of edtReasonCodes as the 32-bit mask: an integer from 0 to
// 4294967295, else EConvertError.
uint32_t ReasonCodesFromText(const QString& Text);

class TfmWorkMode : public TParamPage {
    Q_OBJECT
public:
    TfmWorkMode();

    // The record's sets (or the register's), the boxes the FFD rules out
    // disabled and cleared. Disconnects on every way out.
    void FormShow() override;
    // Checks, asks about the OSU modes and stores everything in the record;
    // the confirmation page follows.
    void Next() override;

    // The automatic device number is editable only in the automatic mode.
    void UpdateAutomatNumber();
    // Whether to go on with the modes that need OSU support; asks when the
    // firmware or the FN lacks it. Disconnects.
    bool CheckOSUSupport();

    // The bits of the ticked boxes of each set.
    uint8_t GetTaxSystem() const;
    uint8_t GetWorkMode() const;
    uint8_t GetWorkModeEx() const;
    uint8_t GetAgent() const;

    QCheckBox* chkTax0;
    QCheckBox* chkTax1;
    QCheckBox* chkTax2;
    QCheckBox* chkTax4;
    QCheckBox* chkTax5;
    std::vector<QCheckBox*> WorkModeBoxes;   // chkWorkMode0 .. chkWorkMode7, by bit
    std::vector<QCheckBox*> WorkModeExBoxes; // chkWorkModeEx0 .. chkWorkModeEx7, by bit
    std::vector<QCheckBox*> AgentBoxes;      // chkAgent0 .. chkAgent6, by bit
    QLabel* lblAgent;
    QLineEdit* edtAutomatNumber;
    QLabel* lblReasonCode;
    QComboBox* cbReasonCode;
    QLabel* lblReasonCodexEx;
    QLineEdit* edtReasonCodes;
    QPushButton* btnSelectReasonCodes;

private:
    void btnSelectReasonCodesClick();
    void ShowSets();
    void ShowRegister();
    // Clears the boxes the record's FFD rules out.
    void ClearRuledOut();
    // Tax boxes by bits 0, 1, 2, 4 and 5.
    void SetTaxBoxes(uint8_t Value);
    // Extended boxes 0 to 3 by their bits, and 4 to 7 with FFD 1.2.
    void SetWorkModeExBoxes(uint8_t Value, int FFD);
    std::vector<QCheckBox*> TaxBoxes() const;
    // The boxes only FFD 1.2 has.
    std::vector<QCheckBox*> FFD12Boxes() const;
};
