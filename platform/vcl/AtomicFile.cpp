#include "platform/vcl/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace vcl {

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error, bool createFolders)
{
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QFileInfo info(path);
    if (createFolders && !QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("cannot create folder \"%1\"").arg(info.absolutePath()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(data) != data.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace vcl
