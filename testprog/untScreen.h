#pragma once

class QWidget;

// Places a window in the middle of the screen it is on (the primary one
// before it is shown), inside the screen's free area.
void CentreOnScreen(QWidget* Window);
