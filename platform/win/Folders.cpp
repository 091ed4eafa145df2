#include "platform/win/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace win {

QString UserDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString ModuleFolder()
{
    // The kernel's link names the program even before (or without) a
    // QCoreApplication.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QDir::cleanPath(QFileInfo(exe.symLinkTarget()).absolutePath());
}

} // namespace win
