#pragma once
// The page "НИ": fiscalisation of a register with fiscal memory and EKLZ,
// its fiscalisation parameters and the fiscal-memory reports. Each action
// enters the tax inspector's password; the page reads the result itself.

#include "testprog/frame/untPages.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

class TfmTaxOfficer : public TPage {
    Q_OBJECT
public:
    explicit TfmTaxOfficer(QWidget* AOwner = nullptr);

    QLineEdit* edtNewPasswordTI;
    QLineEdit* edtRNM;
    QLineEdit* edtINN;
    QSpinBox* seRegistrationNumber;
    QLineEdit* edtFreeRegistration;
    QLineEdit* edtSessionNumber;
    QLineEdit* edtDate;
    QSpinBox* seFirstSessionNumber;
    QSpinBox* seLastSessionNumber;
    QDateEdit* dtpFirstSessionDate;
    QDateEdit* dtpLastSessionDate;
    QComboBox* cbReportType;

private:
    void btnFiscalizationClick();
    void btnGetFiscalizationParametersClick();
    void btnGetRangeDatesAndSessionsClick();
    void btnFiscalReportForDatesRangeClick();
    void btnFiscalReportForSessionRangeClick();
    void btnInterruptFullReportClick();
    void btnPrintOperationalTaxReportClick();
    bool Confirm();
    void ShowRange();
};
