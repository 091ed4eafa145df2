#pragma once
// The register dumps of the operation and cash register pages: a caption
// block, then one memo line per register, read on the GUI thread with the
// pending events processed after each register, so that "Прервать" (which
// sets the page's stop flag) is seen before the next one. A driver error,
// or the stop, ends the dump with its "<Прервано ...>" line; the lines read
// before stay.

#include <QString>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class TDriver;
class TPage;

// " %3d.%-Ws : value", padded by characters; a longer name is not cut.
QString RegisterLine(int Number, int NameWidth, const QString& Name, const QString& Value);

// Ends the dump with "<Прервано в результате ошибки: code text>" of the
// driver's last result.
[[noreturn]] void AbortOnRegisterError(TDriver& Driver);

// One register: reads it and returns its line; returns an empty text when
// the dump ends quietly (the register's end code).
using TRegisterStep = std::function<QString(TDriver& Driver, int Number)>;

// The whole dump of registers First to Last, on the page's action road:
// the page's buttons are off and StopButton on meanwhile, StopButton off
// again afterwards; the caret goes to the start of the memo.
void RunRegisterDump(TPage* Page, QPlainTextEdit* Memo, QPushButton* StopButton, bool& StopFlag,
                     const QString& Caption, int First, int Last, const TRegisterStep& Step);
