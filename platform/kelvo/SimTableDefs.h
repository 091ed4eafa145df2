#pragma once
// The shape of the simulated register's settings tables: each field a
// number of 1, 2 or 4 bytes or a text of a fixed size, with the default of
// every row. SimTables holds the tables; parts of the model that own a
// table of their own describe it here.

#include <cstdint>
#include <vector>

namespace kelvo {

struct FieldDef {
    int Number;
    const char* Name;
    bool IsString;
    int Size;            // bytes
    int64_t Int = 0;     // default of every row
    const char* Str = "";
};

struct TableDef {
    int Number;
    const char* Name;
    int Rows;
    int FieldCount;      // fields 1..FieldCount; those not listed are reserved texts
    std::vector<FieldDef> Fields;
};

// The network tables (SimNetwork): 16 (Ethernet), 21 (interfaces and TCP
// port), 22 (WiFi).
std::vector<TableDef> NetworkTableDefs();

} // namespace kelvo
