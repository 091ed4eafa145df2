/*
 * Centres a window from its size and the screen's free area.
 */
#include "testprog/untScreen.h"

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
    // 800 wide in 1920 leaves 560 each side; a wider window starts at the left edge.
    const int x = area.left() + std::max((area.width() - size.width()) / 2, 0);
    const int y = area.top() + std::max((area.height() - size.height()) / 2, 0);
    Window->move(x, y);
}
