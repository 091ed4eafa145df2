#pragma once
// The simulated register's network tables (SimNetwork): 16 (Ethernet), 21
// (interfaces and TCP port), 22 (WiFi), described for the settings tables
// (SimTables), which hold them in place of their own of those numbers.

#include <cstdint>
#include <vector>

namespace kelvo {

struct NetFieldDef {
    int Number;
    const char* Name;
    bool IsString;
    int Size;            // bytes
    int64_t Int = 0;     // default of every row
    const char* Str = "";
};

struct NetTableDef {
    int Number;
    const char* Name;
    int Rows;
    int FieldCount;      // fields 1..FieldCount; those not listed are reserved texts
    std::vector<NetFieldDef> Fields;
};

std::vector<NetTableDef> NetworkTableDefs();

} // namespace kelvo
