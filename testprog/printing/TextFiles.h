#pragma once
// Text files of the text printing page: read as UTF-8, or as CP1251 when
// the bytes are no valid UTF-8; written as UTF-8 through a temporary file
// that replaces the old one only once it is complete.

#include <QString>

// The file's text. A file that cannot be read, or whose text is longer than
// MaxChars characters, raises EInOutError naming the file.
QString LoadTextFile(const QString& FileName, int MaxChars);
// Writes Text; raises EInOutError naming the file when it cannot.
void SaveTextFile(const QString& FileName, const QString& Text);

// The open and save dialogs' filter.
QString TextFileFilter();
