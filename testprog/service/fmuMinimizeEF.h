#pragma once
// Table 17, row 1, field 28 as a set of check boxes, one bit each (the bit
// is the box's Tag): tags of a fiscal document the register leaves out,
// and one it forms instead. Bits without a box keep the value last read,
// so writing back never clears what the page cannot show.

#include "testprog/frame/untPages.h"

#include <QList>

#include <cstdint>

class QCheckBox;
class QLineEdit;

class TfmMinimizeEF : public TPage {
    Q_OBJECT
public:
    explicit TfmMinimizeEF(QWidget* AOwner = nullptr);

    // The ticked boxes' bits, over the bits without a box as last set.
    int GetValue() const;
    // Shows the value and sets every box from its bit, without a click
    // handler running meanwhile.
    void SetValue(int AValue);

    QLineEdit* edtValue;
    QList<QCheckBox*> CheckBoxes;

private:
    void btnReadClick();
    void btnWriteClick();
    void CheckBoxClick();
    uint32_t BoxMask() const;

    uint32_t FValue = 0;
};
