#include "testprog/frame/FileUtils.h"

#include "platform/rtl/Exception.h"

#include <QFile>

QByteArray ReadFileData(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()).toStdString());
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, file.errorString()).toStdString());
    return data;
}
