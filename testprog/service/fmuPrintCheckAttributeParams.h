#pragma once
// Table 17, row 1, field 12 as a set of check boxes, one bit each (the bit
// is the box's Tag): receipt attributes the register prints or leaves out.
// Bits without a box keep the value last read, so writing back never
// clears what the page cannot show.

#include "testprog/frame/untPages.h"

#include <QList>

#include <cstdint>

class QCheckBox;
class QLineEdit;

class TfmPrintCheckAttributeParams : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintCheckAttributeParams(QWidget* AOwner = nullptr);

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
