#pragma once

class QWidget;

// Places a window in the middle of the screen it is on (the primary one
// before it is shown), inside the screen's free area.
void CentreOnScreen(QWidget* Window);

// Widens a window to Width, as far as the free area of its screen allows,
// moving it left when its right edge would leave that area. Never narrows.
void WidenOnScreen(QWidget* Window, int Width);
