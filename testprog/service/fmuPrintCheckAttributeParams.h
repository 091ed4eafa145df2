#pragma once
// Table 17, row 1, field 12 as a set of check boxes, one bit each (the bit
// is the box's Tag): receipt attributes the register prints or leaves out.

#include "testprog/service/TableMaskPage.h"

class TfmPrintCheckAttributeParams : public TTableMaskPage {
    Q_OBJECT
public:
    explicit TfmPrintCheckAttributeParams(QWidget* AOwner = nullptr);
};
