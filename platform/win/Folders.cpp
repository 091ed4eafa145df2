/*
 * Asks Qt for the generic data location, without creating it.
 */
#include "platform/win/Folders.h"

#include <QStandardPaths>

namespace win {

QString UserDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace win
