#pragma once

#include <QByteArray>
#include <QString>

// No limit on the size read.
inline constexpr qint64 NoFileSizeLimit = -1;

// The whole content of the file. A file that cannot be opened raises
// EInOutError with the file name and the reason. With MaxSize of 0 or more
// a larger file is not read at all: EInOutError names its size and the limit.
QByteArray ReadFileData(const QString& FileName, qint64 MaxSize = NoFileSizeLimit);
