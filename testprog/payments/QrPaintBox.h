#pragma once
// The QR area of the payment page: a text encoded as a QR code, one pixel a
// module, stretched from the top-left corner by one factor for both sides
// and drawn without smoothing on a white box.

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

// The code of Text: black dark modules, white others, a quiet zone of two
// modules. A null image for an empty text; raises Exception when the text
// does not fit any QR code.
QImage QrBitmap(const QString& Text);

// The box's width over the bitmap's when the box is narrower than high,
// otherwise its height over the bitmap's.
double QrScaleFactor(QSize Box, QSize Bitmap);
// The bitmap's sizes times the factor, each truncated to whole pixels.
QSize QrDrawnSize(QSize Box, QSize Bitmap);

class TQrPaintBox : public QWidget {
public:
    explicit TQrPaintBox(QWidget* Parent = nullptr);

    // Paints the box white and the code on it; the box keeps the picture
    // until the next drawing.
    void Draw(const QImage& Bitmap);
    const QImage& Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Render();

    QImage FBitmap;
    QImage FPicture;
};
