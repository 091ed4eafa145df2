#pragma once
// A 32-bit mask of table 17, row 1 as a set of check boxes, one bit each
// (the bit is the box's Tag). Bits without a box keep the value last read,
// so writing back never clears what the page cannot show.

#include "testprog/frame/untPages.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <initializer_list>

class QCheckBox;
class QLineEdit;

class TTableMaskPage : public TPage {
    Q_OBJECT
public:
    // The ticked boxes' bits, over the bits without a box as last set.
    int GetValue() const;
    // Shows the value and sets every box from its bit, without a click
    // handler running meanwhile.
    void SetValue(int AValue);

    QLineEdit* edtValue;
    QList<QCheckBox*> CheckBoxes;

protected:
    struct TBox {
        const char* Name;
        int Bit;
        QString Caption;
    };
    TTableMaskPage(QWidget* AOwner, int Field, const QString& ValueCaption, std::initializer_list<TBox> Boxes);

private:
    void btnReadClick();
    void btnWriteClick();
    void CheckBoxClick();
    uint32_t BoxMask() const;

    int FField;
    uint32_t FValue = 0;
};
