#pragma once

#include <QByteArray>
#include <QString>

// The whole content of the file. A file that cannot be opened raises
// EInOutError with the file name and the reason.
QByteArray ReadFileData(const QString& FileName);
