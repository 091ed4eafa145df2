/*
 * Reads a whole file into memory, raising EInOutError when opening or reading fails or the limit
 * is exceeded.
 */
#include "testprog/frame/FileUtils.h"

#include "platform/rtl/Exception.h"
#include "testprog/frame/LangUtils.h"

#include <QFile>

namespace {

[[noreturn]] void TooLarge(const QString& FileName, qint64 Size, qint64 MaxSize)
{
    throw EInOutError(GetRes("Файл \"%1\" слишком велик: %2 байт, не более %3 байт")
                          .arg(FileName)
                          .arg(Size)
                          .arg(MaxSize)
                          .toStdString());
}

} // namespace

QByteArray ReadFileData(const QString& FileName, qint64 MaxSize)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()).toStdString());
    // A negative limit means none; 0 is a real limit that only an empty file meets.
    const bool limited = MaxSize >= 0;
    if (limited && file.size() > MaxSize)
        TooLarge(FileName, file.size(), MaxSize);
    // A file that grows while it is read still stops one byte past the limit.
    QByteArray data = limited ? file.read(MaxSize + 1) : file.readAll();
    // A failed read can still return some bytes, so the error state is asked before the data are
    // used.
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, file.errorString()).toStdString());
    // With a limit of 100, 101 bytes are requested; getting them all proves the excess, and the
    // message then names 101.
    if (limited && data.size() > MaxSize)
        TooLarge(FileName, data.size(), MaxSize);
    return data;
}
