// The simulated register's tables file: whatever a file holds, the reader
// ends with cells or with a fault, cells written back read the same, and
// an import either takes the file whole or leaves every cell as it was.

#include "fuzz/FuzzCheck.h"

#include "platform/kelvo/SimDriver.h"
#include "platform/kelvo/SimTablesFile.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using namespace kelvo;

std::string ScratchFile()
{
    const std::filesystem::path shm("/dev/shm");
    const std::filesystem::path dir = std::filesystem::exists(shm) ? shm : std::filesystem::temp_directory_path();
    return (dir / ("fuzz-tables-" + std::to_string(::getpid()) + ".csv")).string();
}

std::string Exported(SimDriver& sim, const std::string& path)
{
    com::OleVariant result;
    FUZZ_CHECK(!sim.PutProperty(prop::FileName, path).Failed());
    FUZZ_CHECK(!sim.Invoke(method::ExportTables, {}, result).Failed());
    FUZZ_CHECK(result.AsInt() == 0);
    std::string data, error;
    FUZZ_CHECK(ReadBoundedFile(path, MaxTablesFileSize, data, error));
    return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = FuzzText(data, size);
    const TableFileContent content = ParseTablesFile(text);
    if (content.Error.empty()) {
        const TableFileContent again = ParseTablesFile(FormatTablesFile(content.Cells));
        FUZZ_CHECK(again.Error.empty());
        FUZZ_CHECK(again.Cells == content.Cells);
    } else {
        FUZZ_CHECK(content.Cells.empty());
    }

    static SimDriver sim {SimScript()};
    static const std::string scratch = ScratchFile();
    const std::string before = Exported(sim, scratch);
    {
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    com::OleVariant result;
    FUZZ_CHECK(!sim.Invoke(method::ImportTables, {}, result).Failed());
    const std::string after = Exported(sim, scratch);
    if (result.AsInt() != 0)
        FUZZ_CHECK(after == before);
    else
        FUZZ_CHECK(content.Error.empty());
    std::filesystem::remove(scratch);
    return 0;
}
