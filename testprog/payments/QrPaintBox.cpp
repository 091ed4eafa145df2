/*
 * Encodes a text as a small QR image and shows it enlarged in a widget. Draw keeps the small
 * bitmap, Render scales it into a picture of the widget's size, and painting just copies from that
 * picture. A resize renders again from the kept bitmap, so scaling losses do not add up.
 */
#include "testprog/payments/QrPaintBox.h"

#include "platform/rtl/Exception.h"
#include "testprog/frame/LangUtils.h"

#include <QPainter>
#include <QPaintEvent>

#include <qrencode.h>

#include <memory>

namespace {

constexpr int QuietZone = 2;

struct QrFree {
    void operator()(QRcode* Code) const { QRcode_free(Code); }
};

} // namespace

QImage QrBitmap(const QString& Text)
{
    if (Text.isEmpty())
        return {};
    const QByteArray data = Text.toUtf8();
    // Version 0 lets the library choose the smallest symbol that holds the text at error
    // correction level M.
    std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString8bit(data.constData(), 0, QR_ECLEVEL_M));
    if (!code)
        throw Exception(GetRes("Текст слишком длинный для QR-кода: %1 байт").arg(data.size()).toStdString());
    const int modules = code->width;
    const int side = modules + 2 * QuietZone;
    QImage bitmap(side, side, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    // The lowest bit of a module's byte says whether it is dark; the other bits hold library
    // details and must be masked off.
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                bitmap.setPixel(x + QuietZone, y + QuietZone, qRgb(0, 0, 0));
    return bitmap;
}

double QrScaleFactor(QSize Box, QSize Bitmap)
{
    // The shorter side of the box decides, so a square code fits: a 300x200 box and a 25x25 bitmap
    // give 200 / 25 = 8, drawn as 200x200.
    if (Box.width() < Box.height())
        return static_cast<double>(Box.width()) / Bitmap.width();
    return static_cast<double>(Box.height()) / Bitmap.height();
}

QSize QrDrawnSize(QSize Box, QSize Bitmap)
{
    const double factor = QrScaleFactor(Box, Bitmap);
    return {static_cast<int>(Bitmap.width() * factor), static_cast<int>(Bitmap.height() * factor)};
}

TQrPaintBox::TQrPaintBox(QWidget* Parent) : QWidget(Parent)
{
}

void TQrPaintBox::Draw(const QImage& Bitmap)
{
    FBitmap = Bitmap;
    Render();
    update();
}

void TQrPaintBox::Render()
{
    // A zero size would give a null image, on which QPainter cannot paint.
    if (FBitmap.isNull() || width() <= 0 || height() <= 0)
        return;
    FPicture = QImage(size(), QImage::Format_RGB32);
    FPicture.fill(Qt::white);
    QPainter painter(&FPicture);
    // Smoothing would blur the module edges into grey.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(QPoint(0, 0), QrDrawnSize(size(), FBitmap.size())), FBitmap);
}

void TQrPaintBox::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Render();
}

void TQrPaintBox::paintEvent(QPaintEvent* Event)
{
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    // The picture has the widget's size, so one rectangle serves as both target and source, and
    // just the exposed part is copied.
    painter.drawImage(Event->rect(), FPicture, Event->rect());
}
