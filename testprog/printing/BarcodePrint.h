#pragma once
// What the line and barcode pages share: the solid black line, the
// full-width line and graphics after a barcode, the cut, and the short
// pauses the register needs between them (tests replace the pause).
//
// Each checked call ends the action silently on a non-zero result
// (TPage::Check), so a failure leaves out everything after it, the cut too.

#include <QString>

#include <functional>

class TDriver;

// Waits the milliseconds on the calling thread; by default it sleeps.
using TPauseFunction = std::function<void(int Milliseconds)>;
void SetBarcodePause(TPauseFunction Pause); // an empty function restores the sleep
void BarcodePause(int Milliseconds);

// Count bytes FF as the driver's LineData text (one character a byte).
QString BlackLineData(int Count);

// FontType 1, GetFontMetrics, then ten lines of PrintWidth div 8 bytes FF.
void PrintMaxWidthLine(TDriver& Driver);
// Ten lines of 80 bytes FF loaded one by one and drawn.
void PrintMaxWidthGraph(TDriver& Driver);
// Ten lines fed on the receipt ribbon, then a full cut.
void CutPaper(TDriver& Driver);

class QLineEdit;
class QByteArray;

// The open dialog of the two-dimensional barcode pages, in InitialDir; the
// chosen file, at most MaxSize bytes, replaces Data and Status shows its
// length. Nothing changes when the dialog is cancelled or the file cannot
// be read or is too large (that raises the error the user sees).
void OpenBarcodeFile(const QString& InitialDir, qint64 MaxSize, QByteArray& Data, QLineEdit* Status);
// The program's folder, where that dialog starts.
QString BarcodeFileFolder();
