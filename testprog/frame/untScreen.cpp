/*
 * Computes window positions and widths from a screen's available geometry, and leaves the window
 * untouched when there is no screen.
 */
#include "testprog/frame/untScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void CentreOnScreen(QWidget* Window)
{
    const QScreen* screen = Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = Window->size().expandedTo(Window->minimumSizeHint());
    // In an area 1000 wide a window of 600 is offset by 200; one wider than the area gets 0 and
    // starts at its left edge.
    const int x = area.left() + std::max((area.width() - size.width()) / 2, 0);
    const int y = area.top() + std::max((area.height() - size.height()) / 2, 0);
    Window->move(x, y);
}

void WidenOnScreen(QWidget* Window, int Width)
{
    if (Width <= Window->width() || Window->isMaximized() || Window->isFullScreen())
        return;
    const QScreen* screen = Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const int frame = Window->frameGeometry().width() - Window->width();
    // Width excludes the frame, which must fit as well: 1920 less a frame of 16 leaves 1904.
    const int width = std::min(Width, area.width() - frame);
    if (width <= Window->width())
        return;
    Window->resize(width, Window->height());
    const QRect placed = Window->frameGeometry();
    if (placed.right() > area.right())
        Window->move(std::max(area.left(), placed.left() - (placed.right() - area.right())), placed.top());
}
