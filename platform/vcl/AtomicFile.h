#pragma once
// Whole-file writes that never leave a half-written file behind: the data
// goes to a temporary file beside the target ("<name>.tmp-XXXXXX"), which
// then replaces it. A temporary file that a killed program left beside the
// target is removed by the next save of the same file; one that another
// save is still writing is left alone (the writer holds a lock on it).

#include <QByteArray>
#include <QString>

namespace vcl {

// With createFolders the missing folders of the path are made first. On
// failure returns false and, when error is given, the reason.
bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr,
                     bool createFolders = false);

} // namespace vcl
