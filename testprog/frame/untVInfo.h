#pragma once

#include <QString>

// The full path of the program's own file, however long.
QString GetModuleFileName();
