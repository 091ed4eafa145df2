/*
 * Turns table cells into CSV text and back, and reads or replaces a whole file on disk. The
 * formatter and the parser mirror each other: the quotes around the fourth field are what tells a
 * text from a number, so both sides must agree on them. The parser checks the header first, then
 * takes one record at a time from a reader that also tracks line numbers for the error text. The
 * two file functions know nothing of the CSV format and work on plain bytes, returning false with
 * a reason on failure.
 */
#include "platform/kelvo/SimTablesFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace kelvo {

namespace {

// Written by the formatter and compared by the parser, so a change here makes files written before
// it unreadable.
const std::string_view Header = "table,row,field,value";

// The quotes go out even around an empty text, since without them the parser would look for a
// number there. The text a"b is written as "a""b"; commas and line breaks pass unchanged.
void AddText(std::string& out, const std::string& text)
{
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// One record's fields; a quoted field may hold commas, quotes (doubled)
// and line breaks.
struct Record {
    std::vector<std::string> Fields;
    // Runs parallel to Fields, one flag for each field; it keeps "12" in quotes apart from a bare
    // 12 once the quotes are gone.
    std::vector<bool> Quoted;
};

// Keeps only a view, so the data must outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view data) : FData(data) {}

    bool AtEnd() const { return FPos >= FData.size(); }
    int Line() const { return FLine; }

    // False with Error set on a malformed record.
    bool Next(Record& r, std::string& error)
    {
        r = {};
        // FNextLine runs ahead over line breaks inside quotes, while FLine stays on the record's
        // first line, which is the one an error names.
        FLine = FNextLine;
        std::string field;
        bool quoted = false;
        for (;;) {
            // A quote opens a quoted field only at the field's start; in a"b it is an ordinary
            // character.
            if (FPos < FData.size() && FData[FPos] == '"' && field.empty() && !quoted) {
                quoted = true;
                ++FPos;
                for (;;) {
                    if (FPos >= FData.size()) {
                        error = "незакрытая кавычка";
                        return false;
                    }
                    const char c = FData[FPos++];
                    if (c == '"') {
                        // Two quotes in a row stand for one in the text; a single one closes the
                        // field.
                        if (FPos < FData.size() && FData[FPos] == '"') {
                            field += '"';
                            ++FPos;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n')
                        ++FNextLine;
                    field += c;
                }
            }
            // The end of the data counts as a line break, so the last record needs no break after
            // it. FPos may then pass the end by one, which AtEnd allows for.
            const char c = FPos < FData.size() ? FData[FPos] : '\n';
            if (c == ',' || c == '\n' || c == '\r') {
                r.Fields.push_back(std::move(field));
                r.Quoted.push_back(quoted);
                field.clear();
                quoted = false;
                ++FPos;
                if (c == ',')
                    continue;
                // A carriage return with a line feed is one break, and a lone carriage return ends
                // a record as well.
                if (c == '\r') {
                    if (FPos < FData.size() && FData[FPos] == '\n')
                        ++FPos;
                }
                ++FNextLine;
                return true;
            }
            // After the closing quote only a comma, a line break or the end may follow: "a"b is
            // refused.
            if (quoted) {
                error = "лишние знаки после кавычки";
                return false;
            }
            field += c;
            ++FPos;
        }
    }

private:
    std::string_view FData;
    size_t FPos = 0;
    int FLine = 1;
    int FNextLine = 1;
};

// Ten digits at most stay far below the 64-bit limit, so the sum can't overflow before it is
// compared with max, itself allowed. Signs and spaces are refused, leading zeros pass: 007 gives
// 7. On false, value may hold a partial number.
bool ParseNumber(const std::string& text, uint64_t max, uint64_t& value)
{
    if (text.empty() || text.size() > 10)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value <= max;
}

} // namespace

// Only the member chosen by IsText is written: a number cell's Str and a text cell's Int are
// dropped.
std::string FormatTablesFile(const std::vector<TableFileCell>& Cells)
{
    std::string out(Header);
    out += '\n';
    for (const TableFileCell& c : Cells) {
        out += std::to_string(c.Table) + ',' + std::to_string(c.Row) + ',' + std::to_string(c.Field) + ',';
        if (c.IsText)
            AddText(out, c.Str);
        else
            out += std::to_string(c.Int);
        out += '\n';
    }
    return out;
}

TableFileContent ParseTablesFile(std::string_view Data)
{
    TableFileContent content;
    Reader reader(Data);
    Record record;
    std::string error;
    // Clearing the cells keeps a caller from using the records read before the fault.
    auto fail = [&](const std::string& what) {
        content.Cells.clear();
        content.Error = "строка " + std::to_string(reader.Line()) + ": " + what;
        return content;
    };
    if (reader.AtEnd())
        return fail("нет заголовка");
    if (!reader.Next(record, error))
        return fail(error);
    // The count is tested first, as the indexes after it need four fields.
    if (record.Fields.size() != 4 || record.Fields[0] + ',' + record.Fields[1] + ',' + record.Fields[2] + ','
                                             + record.Fields[3] != Header)
        return fail("заголовок не \"" + std::string(Header) + "\"");
    while (!reader.AtEnd()) {
        if (!reader.Next(record, error))
            return fail(error);
        // A blank line gives one bare empty field; a line holding only "" is not blank and fails
        // the count below.
        if (record.Fields.size() == 1 && record.Fields[0].empty() && !record.Quoted[0])
            continue; // an empty line
        if (record.Fields.size() != 4)
            return fail("ожидается четыре поля");
        uint64_t numbers[3];
        // Numbers in quotes are refused here, and the bound keeps the casts to int below in range.
        for (int i = 0; i < 3; ++i)
            if (record.Quoted[static_cast<size_t>(i)]
                || !ParseNumber(record.Fields[static_cast<size_t>(i)], 0x7FFFFFFF, numbers[i]))
                return fail("номер таблицы, ряда или поля не число");
        TableFileCell cell;
        cell.Table = static_cast<int>(numbers[0]);
        cell.Row = static_cast<int>(numbers[1]);
        cell.Field = static_cast<int>(numbers[2]);
        cell.IsText = record.Quoted[3];
        if (cell.IsText) {
            cell.Str = std::move(record.Fields[3]);
        } else {
            uint64_t value = 0;
            if (!ParseNumber(record.Fields[3], 0xFFFFFFFFu, value))
                return fail("значение не число от 0 до 4294967295 и не текст в кавычках");
            cell.Int = static_cast<uint32_t>(value);
        }
        content.Cells.push_back(std::move(cell));
    }
    return content;
}

bool ReadBoundedFile(const std::string& Path, size_t MaxSize, std::string& Data, std::string& Error)
{
    const std::string name = "\"" + Path + "\"";
    if (Path.empty()) {
        Error = "Не указано имя файла";
        return false;
    }
    std::ifstream file(Path, std::ios::binary);
    if (!file) {
        Error = "Файл " + name + " не найден или не открывается";
        return false;
    }
    // One byte more than allowed is asked for, so an oversized file shows itself: with MaxSize 4,
    // a file of 4 bytes passes and one of 5 is refused.
    Data.assign(MaxSize + 1, '\0');
    file.read(Data.data(), static_cast<std::streamsize>(MaxSize + 1));
    // A file shorter than the request sets the end and fail bits, so only bad() tells a real read
    // error.
    if (file.bad()) {
        Error = "Файл " + name + " не читается";
        return false;
    }
    const auto read = static_cast<size_t>(file.gcount());
    if (read > MaxSize) {
        Error = "Файл " + name + " больше " + std::to_string(MaxSize) + " байт";
        return false;
    }
    Data.resize(read);
    return true;
}

bool WriteFileWhole(const std::string& Path, const std::string& Data, std::string& Error)
{
    const std::string name = "\"" + Path + "\"";
    if (Path.empty()) {
        Error = "Не указано имя файла";
        return false;
    }
    // mkstemp needs the six X at the end and writes the chosen name back into temp, which the
    // rename and the unlink then use.
    std::string temp = Path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        Error = "Файл " + name + " не записан: " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    bool ok = true;
    // A write may take only part of the data or be interrupted by a signal; the loop goes on from
    // done. Empty data skips it and leaves an empty file.
    while (ok && done < Data.size()) {
        const ssize_t n = ::write(fd, Data.data() + done, Data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // Saved at once, since close may change errno.
    const int savedErrno = errno;
    // close stands first so that the descriptor is released even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), Path.c_str()) == 0)
        return true;
    Error = "Файл " + name + " не записан: " + std::strerror(ok ? errno : savedErrno);
    ::unlink(temp.c_str());
    return false;
}

} // namespace kelvo
