#pragma once
// The simulated register's tables file: every cell of every table as one
// CSV record "table,row,field,value" after the header record; a number is
// written in decimal, a text in quotes (a quote in it doubled). The file is
// the driver's own; ExportTables writes it whole or not at all, and
// ImportTables takes it only when every record is sound.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

struct TableFileCell {
    int Table = 0;
    int Row = 0;
    int Field = 0;
    bool IsText = false;
    uint32_t Int = 0;
    std::string Str;

    bool operator==(const TableFileCell&) const = default;
};

struct TableFileContent {
    std::vector<TableFileCell> Cells;
    // Empty when the whole file was read; else what is wrong and where.
    std::string Error;
};

inline constexpr size_t MaxTablesFileSize = 4 * 1024 * 1024;

std::string FormatTablesFile(const std::vector<TableFileCell>& Cells);
// Reads the records; the first fault ends the reading with its text.
TableFileContent ParseTablesFile(std::string_view Data);

// Reads at most MaxSize bytes of the file; false and the reason otherwise.
bool ReadBoundedFile(const std::string& Path, size_t MaxSize, std::string& Data, std::string& Error);
// Writes a temporary file beside Path, syncs it and renames it over Path,
// so a failed write leaves the old file whole.
bool WriteFileWhole(const std::string& Path, const std::string& Data, std::string& Error);

} // namespace kelvo
