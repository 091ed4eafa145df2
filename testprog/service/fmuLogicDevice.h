#pragma once
// The driver's logical devices: named connection profiles, one of them
// active. Every button but the writing one reads the profile properties
// back whatever the result, so the controls always show the driver's.

#include "testprog/frame/untPages.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

class TfmLogicDevice : public TPage {
    Q_OBJECT
public:
    explicit TfmLogicDevice(QWidget* AOwner = nullptr);

    // The controls into the profile properties: the port is the entry
    // index + 1, the rate the entry index itself.
    void SetLDParams();
    // The profile properties into the controls; a port or rate out of the
    // lists' range leaves that list with no selection.
    void GetLDParams();
    void FillComNumbers();

    QLineEdit* edtLDName;
    QComboBox* cbComNumber;
    QComboBox* cbBaudRate;
    QLineEdit* edtComputerName;
    QSpinBox* seTimeout;
    QSpinBox* seLDNumber;
    QSpinBox* seLDIndex;
    QLineEdit* edtLDCount;

protected:
    void FormCreate() override;

private:
    void btnAddLDClick();
    void btnDeleteLDClick();
    void btnSetParamLDClick();
    void btnGetParamLDClick();
    void btnSetActiveLDClick();
    void btnGetActiveLDClick();
    void btnGetCountLDClick();
    void btnEnumLDClick();
    void btnComputerNameClick();
};
