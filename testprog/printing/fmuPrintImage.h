#pragma once
// The page "Изображение": opens a bitmap, turns it black and white with one
// of two filters, packs its rows into the register's printer lines and
// loads them into one of the register's graphics buffers in one of four
// ways; further buttons print what the buffer holds.
//
// A printer line: byte k holds dots 8k+1 .. 8k+8 of the row, the leftmost
// dot in the lowest bit; a dot prints only where the pixel is pure black.

#include "platform/vcl/DialogService.h"
#include "testprog/frame/untPages.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QSpinBox;
class TPrintMediaBoxes;

// Red + green + blue of the colour (0..765).
int ColorToInt(QRgb Color);
// The brightness of one pixel: red² + green² + blue².
int GetPixelColor(const QImage& Image, int X, int Y);
// The mean of GetPixelColor over every pixel; 0 for an empty picture.
long double GetAvColor(const QImage& Image);

// Bytes of one printer line: 40 for buffer 0, 64 for any other buffer.
int LineDataLength(int BufferIndex);
// Packs row Row (from 0) into a printer line. With LimitToWidth the line is
// no longer than the picture is wide. Rows outside the picture are blank.
QByteArray GetLineData(const QImage& Image, int Row, int BufferIndex, bool LimitToWidth);

// The average-threshold filter: a pixel darker than the picture's mean
// becomes black, every other white; the picture ends in one bit per pixel.
// The progress bar (may be nullptr) shows one step per column.
void MonochromeImage(QImage& Image, QProgressBar* ProgressBar);
// The local-contrast filter: a pixel darker than the mean of its eight
// neighbours becomes black, the last column and row white; column and row 0
// keep their colour until the picture goes to one bit per pixel. Two steps
// per column.
void MonochromeImage2(QImage& Image, QProgressBar* ProgressBar);

// Lines of one command: what fits into MaxCmdLength after Overhead bytes,
// one line at least.
int BlockLineCount(int MaxCmdLength, int Overhead, int LineLength);
// The width-limited lines of rows FirstRow .. FirstRow + BlockLines - 1
// (counted from 1), cut at the picture's last row, which makes the block
// the last one.
void GetBlockData(const QImage& Image, int BufferIndex, QByteArray& Data, int& Count, bool& IsLast, int BlockLines,
                  int FirstRow);

// The largest picture the pages open, in pixels: checked from the file's
// header before the picture is decoded.
inline constexpr qint64 MaxPicturePixels = qint64{16} * 1024 * 1024;
// A BMP picture of at most MaxPicturePixels; anything else raises an
// error that says what is wrong with the file.
QImage LoadPictureFile(const QString& FileName);
// The open dialog of both picture pages: a BMP file that exists.
vcl::FileDialogOptions PictureDialogOptions(const QString& InitialDir, const QString& FileName);
// Where that dialog starts: the program's folder.
QString PictureFolder();

class TfmPrintImage : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintImage(QWidget* AOwner = nullptr);
    ~TfmPrintImage() override;

    // The picture shown, as the loaders see it; null before one is opened.
    const QImage& Picture() const { return FPicture; }

    QLabel* Image;
    QLabel* lblImageSize;
    QProgressBar* ProgressBar;
    QSpinBox* seFirstLineNumber;
    QSpinBox* seLastLineNumber;
    QSpinBox* edtVertScale;
    QSpinBox* edtHorizScale;
    QComboBox* cbGraphBufferType;

protected:
    // The open dialog starts in the program's folder.
    void FormCreate() override;

private:
    void btnOpenPictureClick();
    void btnMonochrome1Click();
    void btnMonochrome2Click();
    void btnLoadImageClick();
    void btnLoadLineDataExClick();
    void btnWideLoadLineDataClick();
    void btnLoadGraphics512Click();
    void btnDrawClick();
    void btnDrawExClick();
    void btnPrintScaleClick();
    void btnPrintGraphics512Click();

    // After a failed load: the driver's error and "Continue?"; true for Yes.
    bool ContinueExecution();
    void LoadBlockGraphics();
    void ShowPicture();
    int BufferIndex() const;
    // The media boxes, then the line numbers.
    void SetPrintParams();
    void SetScales();

    QImage FPicture;
    QString FInitialDir;
    std::unique_ptr<TPrintMediaBoxes> FMedia;
};
