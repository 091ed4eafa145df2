#pragma once
// "КТ": sends the item code of an FFD 1.05 position. The user picks the kind
// of code, types or pastes the code (for a GS1 DataMatrix code also its
// GTIN) and sends it with FNSendItemCodeData; the result goes to the status
// panel.

#include "testprog/frame/untPages.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class TfmFNKTN : public TPage {
    Q_OBJECT
public:
    explicit TfmFNKTN(QWidget* AOwner = nullptr);

    void UpdatePage() override;

    QComboBox* cbMarkingType;
    QLabel* lblInfo;
    QPlainTextEdit* memCode;
    QLineEdit* edtGTIN;
    QRadioButton* rbASCII;
    QRadioButton* rbHEX;

protected:
    void FormCreate() override;

private:
    void btnSendClick();
    // The GTIN field is for GS1 DataMatrix codes only; the info line
    // follows the selected type.
    void ApplyMarkingType();
};
