#pragma once
// The page "Штрихкод 2": barcodes the printer draws itself, one of a chosen
// type or one sample of every type in a run.

#include "testprog/frame/untPages.h"

#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// A type of the printer's barcodes: its code and what the list shows.
struct TBarcode {
    int BarcodeType;
    const char* Description;
};
extern const std::array<TBarcode, 18> PrinterBarcodes;

// One sample of the print-all run: the caption printed above it, the data
// and the type code.
struct TBarcodeParams {
    const char* Text;
    const char* Barcode;
    int BarcodeType;
};
extern const std::array<TBarcodeParams, 17> PrinterBarcodeSamples;

class TfmPrintBarcodePrinter : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintBarcodePrinter(QWidget* AOwner = nullptr);

    void Initialize() override;

    QLineEdit* edtBarcode;
    QSpinBox* seBarWidth;
    QComboBox* cbBarcodeType;
    QSpinBox* seLineNumber;
    QSpinBox* seFontType;
    QSpinBox* seHRIPosition;
    QCheckBox* chbCutPaper;
    QCheckBox* chbPrintMaxWidth;

protected:
    // The type list from the table.
    void FormCreate() override;

private:
    void btnPrintBarcodeClick();
    void btnPrintAllClick();

    // Height, bar width, HRI position and font.
    void SetBarcodeParams(TDriver& Driver);
    void PrintBarcode(TDriver& Driver, const TBarcodeParams& Sample);
    // The cut when asked, then the full-width line when asked.
    void CutAndPrintLine(TDriver& Driver);
};
