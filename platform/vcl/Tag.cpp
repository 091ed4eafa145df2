/*
 * Keeps the number in the object's own property; both functions need a non-null object.
 */
#include "platform/vcl/Tag.h"

#include <QObject>
#include <QVariant>

namespace vcl {

namespace {
constexpr const char* TagProperty = "Tag";
}

int Tag(const QObject* object)
{
    return object->property(TagProperty).toInt();
}

void SetTag(QObject* object, int value)
{
    object->setProperty(TagProperty, value);
}

} // namespace vcl
