#pragma once
// Qt's own texts (the buttons of message boxes and questions, the edits'
// context menus, the file dialogs) in the program's language.

#include <QString>

namespace vcl {

// Installs Qt's catalogue qtbase_<language> (e.g. "ru") from Qt's
// translations folder in place of the one installed before; an empty
// language removes it, leaving Qt's own English. False when the catalogue
// is not there (Qt then stays in English).
bool UseQtTranslation(const QString& language);

} // namespace vcl
