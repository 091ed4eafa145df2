#pragma once
// The page "PDF417": a PDF417 symbol from a file, with its layout given
// explicitly.

#include "testprog/frame/untPages.h"

#include <QByteArray>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class TfmPDF417 : public TPage {
    Q_OBJECT
public:
    // What one symbol holds in byte mode: a larger file is refused.
    static constexpr qint64 MaxDataSize = 1108;

    explicit TfmPDF417(QWidget* AOwner = nullptr);

    const QByteArray& Data() const { return FData; }

    QComboBox* cbColumnCount;
    QSpinBox* seRowCount;
    QComboBox* cbModuleWidth;
    QComboBox* cbSymbolHeight;
    QSpinBox* seErrorCorrectionLevel;
    QComboBox* cbBarcodeAlignment;
    QCheckBox* chbCutPaper;
    QLineEdit* edtStatus;

protected:
    // The column list and the dialog's folder.
    void FormCreate() override;

private:
    void btnOpenFileClick();
    void btnPrintClick();
    void btnCutPaperClick();

    QByteArray FData;
    QString FInitialDir;
};
