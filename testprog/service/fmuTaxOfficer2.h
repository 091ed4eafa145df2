#pragma once
// The page "НИ 2": short reports of a register with EKLZ over a session or
// date range, and the EKLZ activation parameters. Each action enters the
// tax inspector's password; a failed call clears the results.

#include "testprog/frame/untPages.h"

class QDateEdit;
class QLineEdit;
class QSpinBox;

class TfmTaxOfficer2 : public TPage {
    Q_OBJECT
public:
    explicit TfmTaxOfficer2(QWidget* AOwner = nullptr);

    // Empties the result fields.
    void ClearPage();

    QSpinBox* seFirstSessionNumber;
    QSpinBox* seLastSessionNumber;
    QDateEdit* dtpFirstSessionDate;
    QDateEdit* dtpLastSessionDate;
    QSpinBox* seRegistrationNumber;
    QLineEdit* edtSessionNumber;
    QLineEdit* edtDate;
    QLineEdit* edtEKLZNumber;
    QLineEdit* edtSumm1;
    QLineEdit* edtSumm2;
    QLineEdit* edtSumm3;
    QLineEdit* edtSumm4;

private:
    void btnShortReportInSessionRangeClick();
    void btnShortReportInDatesRangeClick();
    void btnReadEKLZActivizationParamsClick();
    void ShowShortReport(int Result);
};
