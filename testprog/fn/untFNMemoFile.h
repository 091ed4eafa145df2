#pragma once
// "Сохранить..." of the FN pages: the memo's lines, each ended by CR LF, in
// the ANSI code page, to a text file the user picks (".txt" proposed, the
// question before a file is replaced). The file is written in one piece;
// a failed write raises an error with the file's name and the reason.

class QPlainTextEdit;

void SaveMemoToTextFile(const QPlainTextEdit* Memo);
