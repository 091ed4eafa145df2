#pragma once
// The page "Реквизиты": one numbered attribute, or every number 0 to 255.

#include "testprog/frame/untPages.h"

class QPlainTextEdit;
class QSpinBox;

class TfmPrintAttribute : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintAttribute(QWidget* AOwner = nullptr);

    QSpinBox* seAttributeNumber;
    QPlainTextEdit* memAttribute;

private:
    void btnPrintAttributeClick();
    void btnPrintAttributesClick();
};
