#pragma once
// The page "Денежные регистры": every cash register, or every extended cash
// register, listed with its name and contents; the register can be asked
// to bring its registers in line with the FN's counters.

#include "testprog/frame/untPages.h"

class QPlainTextEdit;
class QPushButton;

class TfmCashTotalizer : public TPage {
    Q_OBJECT
public:
    explicit TfmCashTotalizer(QWidget* AOwner = nullptr);

    QPlainTextEdit* Memo;
    QPushButton* btnStop;

    // The extended registers whose contents are counts, not amounts.
    static bool IsCountRegister(int Number);

private:
    void btnReadCashRegClick();
    void btnReadCashRegExClick();
    void btnFNCountersSyncClick();
    void btnStopClick() { FStopFlag = true; }

    bool FStopFlag = false;
};
