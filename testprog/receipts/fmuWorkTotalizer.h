#pragma once
// The page "Операционные регистры": every operation register listed with
// its name and count; three pairs of 16-bit registers also give their
// 32-bit total.

#include "testprog/frame/untPages.h"

class QPlainTextEdit;
class QPushButton;

class TfmWorkTotalizer : public TPage {
    Q_OBJECT
public:
    explicit TfmWorkTotalizer(QWidget* AOwner = nullptr);

    QPlainTextEdit* Memo;
    QPushButton* btnStop;

private:
    void btnReadAllClick();
    void btnStopClick() { FStopFlag = true; }

    bool FStopFlag = false;
};
