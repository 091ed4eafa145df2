/*
 * Gathers the push buttons below a widget by a recursive walk over its child objects, and answers
 * two questions about one widget's state; nothing is kept between calls.
 */
#include "platform/vcl/Buttons.h"

#include <QPushButton>
#include <QWidget>

namespace vcl {

namespace {

void Collect(const QWidget* parent, QList<QPushButton*>& found)
{
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        Collect(widget, found);
        if (auto* button = qobject_cast<QPushButton*>(widget))
            found.append(button);
    }
}

} // namespace

QList<QPushButton*> Buttons(const QWidget* root)
{
    QList<QPushButton*> found;
    Collect(root, found);
    return found;
}

bool EnabledSelf(const QWidget* widget)
{
    // Qt sets WA_ForceDisabled on an explicit disable, so a widget grayed merely through its
    // parent still counts as enabled.
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

bool CanFocus(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

} // namespace vcl
