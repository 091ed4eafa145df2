/*
 * Paints a cash register from plain shapes and places it in two pixmaps, once beside the program's
 * name on a transparent strip and once centred on a filled disc. Both builders hand the shared
 * drawing routine a square, and its coordinates are fractions of the side, so the proportions hold
 * at different sizes. Nothing is cached: a call builds a new pixmap, which needs a running GUI
 * application.
 */
#include "testprog/frame/Pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor Accent(0xF2, 0xA9, 0x00);
const QColor Paper(0xFA, 0xFA, 0xF5);

// A small cash register with a receipt coming out of it, in a square of
// Size pixels.
void DrawRegister(QPainter& p, const QRectF& box)
{
    // Only the width is read, so the box has to be square; a taller box would leave its lower part
    // empty.
    const qreal s = box.width();
    p.save();
    p.translate(box.topLeft());
    p.setPen(Qt::NoPen);
    // The receipt.
    QPainterPath receipt;
    receipt.moveTo(0.30 * s, 0.02 * s);
    receipt.lineTo(0.70 * s, 0.02 * s);
    receipt.lineTo(0.70 * s, 0.50 * s);
    receipt.lineTo(0.30 * s, 0.50 * s);
    receipt.closeSubpath();
    p.setBrush(Paper);
    p.drawPath(receipt);
    // The pen is a fortieth of the side but at least one pixel: a side of 24 gives 0.6, raised to
    // 1, and a side of 80 gives 2.
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), qMax(1.0, s / 40)));
    for (int line = 0; line < 4; ++line) {
        const qreal y = (0.10 + 0.08 * line) * s;
        p.drawLine(QPointF(0.36 * s, y), QPointF((line == 3 ? 0.52 : 0.64) * s, y));
    }
    // The body.
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    // Drawn after the receipt and from 0.42 down, so it hides the receipt's end at 0.50 and the
    // paper seems to come out of it.
    p.drawRoundedRect(QRectF(0.08 * s, 0.42 * s, 0.84 * s, 0.50 * s), 0.08 * s, 0.08 * s);
    p.setBrush(QColor(0x26, 0x32, 0x38));
    p.drawRoundedRect(QRectF(0.18 * s, 0.50 * s, 0.40 * s, 0.14 * s), 0.03 * s, 0.03 * s);
    p.setBrush(Paper);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawEllipse(QRectF((0.20 + 0.13 * col) * s, (0.70 + 0.10 * row) * s, 0.07 * s, 0.07 * s));
    p.restore();
}

} // namespace

QColor BandColour()
{
    return QColor(0x1F, 0x3A, 0x5F);
}

QPixmap BandPicture(int Height)
{
    QFont font;
    font.setBold(true);
    font.setPixelSize(Height * 2 / 3);
    const QString name = QStringLiteral("Kelvo");
    const int textWidth = QFontMetrics(font).horizontalAdvance(name);
    QPixmap pixmap(Height + 6 + textWidth, Height);
    // A new pixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    DrawRegister(p, QRectF(0, 0, Height, Height));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(Height + 6, 0, textWidth, Height), Qt::AlignVCenter | Qt::AlignLeft, name);
    return pixmap;
}

QPixmap AboutPicture(int Size)
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(BandColour());
    p.drawEllipse(QRectF(0, 0, Size, Size));
    // For Size 100 the register is 62 wide and starts at 19 on both axes.
    const qreal inner = Size * 0.62;
    DrawRegister(p, QRectF((Size - inner) / 2, (Size - inner) / 2, inner, inner));
    return pixmap;
}
