#pragma once
// Table 17, row 1, field 28 as a set of check boxes, one bit each (the bit
// is the box's Tag): tags of a fiscal document the register leaves out,
// and one it forms instead.

#include "testprog/service/TableMaskPage.h"

class TfmMinimizeEF : public TTableMaskPage {
    Q_OBJECT
public:
    explicit TfmMinimizeEF(QWidget* AOwner = nullptr);
};
