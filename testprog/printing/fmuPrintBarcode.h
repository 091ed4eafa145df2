#pragma once
// The page "Штрихкод": barcodes the driver renders as raster lines or as
// graphics, and EAN-13, each followed by an optional full-width line or
// graphics and an optional cut.

#include "testprog/frame/untPages.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class TfmPrintBarcode : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintBarcode(QWidget* AOwner = nullptr);

    void Initialize() override;
    void UpdatePage() override {}

    QLineEdit* edtBarcode;
    QSpinBox* seBarWidth;
    QComboBox* cbBarcodeType;
    QComboBox* cbBarcodeAlignment;
    QComboBox* cbPrintBarcodeText;
    QSpinBox* seLineNumber;
    QSpinBox* seFirstLineNumber;
    QCheckBox* chbLineSwapBytes;
    QCheckBox* chbCutPaper;
    QCheckBox* chbPrintMaxWidth;

protected:
    // The alignment items from the resource text.
    void FormCreate() override;

private:
    void btnPrintBarcodeGraphClick();
    void btnPrintBarcodeLineClick();
    void btnPrintEAN13Click();

    // The properties both renderings share; the graphics also the first line.
    void SetBarcodeParams(TDriver& Driver, bool WithFirstLine);
    // The full-width line when asked, then the cut when asked.
    void PrintLineAndCut(TDriver& Driver);
    void CutPaperPaused(TDriver& Driver);
};
