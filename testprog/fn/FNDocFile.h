#pragma once
// Saving the FN pages' texts (a document's hex, a report) to a file: the
// lines are written in the ANSI code page, each ended by CR LF, replacing
// the file whole or not at all.

#include "platform/vcl/DialogService.h"

#include <QByteArray>
#include <QString>

class QPlainTextEdit;

// "Doc" + the document number's text + ".hex".
QString FNDocFileName(const QString& DocNumber);
// The lines of Text in the ANSI code page, each followed by CR LF; nothing
// for an empty text.
QByteArray FNDocFileData(const QString& Text);
// Asks for the file (filters "Hex files (*.hex)" and "Все файлы (*.*)",
// asking before a file is replaced) and writes Text to it; false when the
// user cancelled. A failed write raises EInOutError naming the file.
bool SaveFNDocFile(const QString& DocNumber, const QString& Text);
// "Сохранить..." of the status and OFD pages: the memo's lines to a text
// file (".txt" proposed, asking before a file is replaced).
void SaveMemoToTextFile(const QPlainTextEdit* Memo);
