#pragma once
// The integer a control carries for its form's own use, as the dynamic
// property "Tag" (0 when unset). The settings walk skips a subtree whose Tag
// is 1000; the form base marks with 1 the buttons it disabled itself.

class QObject;

namespace vcl {

int Tag(const QObject* object);
void SetTag(QObject* object, int value);

} // namespace vcl
