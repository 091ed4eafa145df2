#pragma once
// The FN pages' memo lines as the tests expect them: a separator, a named
// line (24) and a yes/no line (40).

#include "testprog/frame/untReport.h"

#include <QString>

inline const QString Sep = " ----------------------------------------";

inline QString L(const QString& name, const QString& value)
{
    return NamedLine(24, name, value);
}

inline QString B(const QString& name, bool value)
{
    return NamedLine(40, name, value ? "[да]" : "[нет]");
}
