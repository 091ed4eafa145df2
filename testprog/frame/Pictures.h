#pragma once
// The program's pictures, drawn in code: the main window's top band and
// the about box.

#include <QColor>
#include <QPixmap>

// The colour of the main window's top band.
QColor BandColour();
// The picture at the right of the top band, Height pixels high.
QPixmap BandPicture(int Height);
// The about box's picture: a register with its receipt.
QPixmap AboutPicture(int Size);
