#pragma once
// The page "2D штрихкод": two-dimensional barcodes the register prints from
// a string, or from a file first loaded into its block memory in 64-byte
// blocks; the five parameter labels follow the barcode type.

#include "testprog/frame/untPages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class Tfm2DBarcode : public TPage {
    Q_OBJECT
public:
    // The register's block memory: 256 blocks of 64 bytes. A larger file is
    // refused rather than numbered past the last block.
    static constexpr int BlockSize = 64;
    static constexpr int BlockCount = 256;
    static constexpr qint64 MaxDataSize = qint64{BlockSize} * BlockCount;

    explicit Tfm2DBarcode(QWidget* AOwner = nullptr);

    void UpdatePage() override;

    // The opened file; empty before one is opened.
    const QByteArray& Data() const { return FData; }

    QComboBox* cbBarcodeType;
    QSpinBox* seBarcodeDataLength;
    QSpinBox* seStartBlockNumber;
    std::array<QSpinBox*, 5> seBarcodeParameter;
    std::array<QLabel*, 5> lblBarcodeParameter;
    QComboBox* cbBarcodeAlignment;
    QCheckBox* chkDelayedPrint;
    QCheckBox* chbCutPaper;
    QLineEdit* edtStatus;
    QLineEdit* edtBarcode;

protected:
    // The type list with its codes, the label lists and the dialog's folder.
    void FormCreate() override;

private:
    void btnOpenFileClick();
    void btnLoadDataClick();
    void btnPrintFromFileClick();
    void btnPrintFromStringClick();

    void CreateParameters();
    // The labels of the type at that index of the list.
    void SetParams(int Index);
    void SetBarcodeParams(TDriver& Driver);

    QByteArray FData;
    std::array<QStringList, 5> FParameters;
    QString FInitialDir;
};
