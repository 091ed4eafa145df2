#pragma once
// The page "Изображение из файла": the driver loads a picture file into the
// register's graphics memory itself; the page shows the picture and prints
// the lines the driver reports.

#include "testprog/frame/untPages.h"

#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TPrintMediaBoxes;

class TfmPrintImage2 : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintImage2(QWidget* AOwner = nullptr);
    ~TfmPrintImage2() override;

    QLabel* Image;
    QLineEdit* edtFileName;
    QCheckBox* chbCenterImage;
    QCheckBox* chbShowProgress;
    QSpinBox* seFirstLineNumber;
    QSpinBox* seLastLineNumber;

protected:
    // The open dialog starts in the program's folder.
    void FormCreate() override;

private:
    void btnOpenClick();
    void btnLoadClick();
    void btnDrawClick();
    void btnDrawExClick();

    QString FInitialDir;
    std::unique_ptr<TPrintMediaBoxes> FMedia;
};
