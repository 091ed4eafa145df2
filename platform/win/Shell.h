#pragma once
// Opening a web address with the desktop's default handler.

#include <QString>

namespace win {

// Only http and https addresses are opened; false for any other text, or
// when the desktop has no handler or refuses.
bool OpenUrl(const QString& address);

} // namespace win
