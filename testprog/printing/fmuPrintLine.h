#pragma once
// The page "Линия": one raster line from hex text, repeated, or a solid
// black line no wider than the register prints.

#include "testprog/frame/untPages.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class TPrintMediaBoxes;

class TfmPrintLine : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintLine(QWidget* AOwner = nullptr);
    ~TfmPrintLine() override;

    QLineEdit* edtLineData;
    QSpinBox* seLineNumber;
    QCheckBox* chbLineSwapBytes;
    QSpinBox* seLineCount;
    QSpinBox* seByteCount;

private:
    void btnPrintLineClick();
    void btnPrintBlackLineClick();

    std::unique_ptr<TPrintMediaBoxes> FMedia;
};
