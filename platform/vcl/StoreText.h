#pragma once
// Escaping shared by the store files: one record a line, so a backslash,
// tab, CR, LF and the other control characters are written as escapes.

#include <QString>

#include <optional>

namespace vcl {

QString EscapeStoreText(const QString& text);
// Nothing for a malformed escape.
std::optional<QString> UnescapeStoreText(const QString& text);

} // namespace vcl
