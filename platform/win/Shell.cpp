#include "platform/win/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace win {

bool OpenUrl(const QString& address)
{
    // Characters a URL cannot hold are percent-encoded, never interpreted.
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace win
