#pragma once
// Installs the simulated driver's windows for the program: from then on
// ShowProperties and ShowTablesDlg on a simulated driver open them, modally,
// through the program's dialogs service (so tests script them).

namespace kelvoui {

// Once per program, on the GUI thread before the first driver call.
void InstallSimDialogs();
// Takes them away again (tests).
void RemoveSimDialogs();

} // namespace kelvoui
