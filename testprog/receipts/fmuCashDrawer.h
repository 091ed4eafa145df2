#pragma once
// The page "Денежный ящик": opens a cash drawer by its number.

#include "testprog/frame/untPages.h"

class QSpinBox;

class TfmCashDrawer : public TPage {
    Q_OBJECT
public:
    explicit TfmCashDrawer(QWidget* AOwner = nullptr);

    QSpinBox* seDrawer;

private:
    void btnOpenDrawerClick();
};
