/*
 * Stores the structural mark as a property on the widget itself. A null pointer is ignored when
 * marking and counts as neither structural nor transparent when asked.
 */
#include "platform/vcl/Structural.h"

#include <QVariant>

namespace vcl {

void SetStructural(QWidget* widget, bool value)
{
    if (widget) widget->setProperty(kStructuralProperty, value);
}

bool IsStructural(const QObject* object)
{
    return object && object->property(kStructuralProperty).toBool();
}

bool IsTransparentInPath(const QObject* object)
{
    return IsStructural(object) || (object && object->objectName().startsWith(QLatin1String("qt_")));
}

TStructuralWidget::TStructuralWidget(QWidget* parent) : QWidget(parent)
{
    SetStructural(this);
}

} // namespace vcl
