#pragma once
// Folders the programs ask the system for.

#include <QString>

namespace win {

// The user's data folder: $XDG_DATA_HOME, else ~/.local/share. No trailing
// delimiter; it may not exist yet.
QString UserDataFolder();

} // namespace win
