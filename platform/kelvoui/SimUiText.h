#pragma once
// The windows' texts: the simulated register's catalogue texts as QString.

#include "platform/kelvo/SimText.h"

#include <QString>

namespace kelvoui {

inline QString UiText(const char* id)
{
    return QString::fromStdString(kelvo::SimText(id));
}

} // namespace kelvoui
