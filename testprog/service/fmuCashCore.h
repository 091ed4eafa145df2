#pragma once
// Asks the driver for the text of an error code.

#include "testprog/frame/untPages.h"

class QLineEdit;
class QSpinBox;

class TfmCashCore : public TPage {
    Q_OBJECT
public:
    explicit TfmCashCore(QWidget* AOwner = nullptr);

private:
    void btnReadErrorDescriptionClick();

    QSpinBox* edtErrorCode;
    QLineEdit* edtErrorDescription;
};
