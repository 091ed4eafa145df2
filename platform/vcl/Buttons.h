#pragma once
// The button walk shared by the forms: which widgets count as a form's
// buttons, in which order, and whether one may take the focus.

#include <QList>

class QPushButton;
class QWidget;

namespace vcl {

// Every push button (subclasses included) below root, depth first: for each
// child in child order, first its own children, then the child itself.
// Child windows (dialogs, menus) are not entered; root itself is not listed.
QList<QPushButton*> Buttons(const QWidget* root);

// The widget's own enabled flag, whatever its parents' state.
bool EnabledSelf(const QWidget* widget);

// Visible, enabled up to its window and accepting focus.
bool CanFocus(const QWidget* widget);

} // namespace vcl
