// The simulated register's graphics: loading printer lines into its two
// graphics buffers, loading a picture file, and printing a range of lines,
// which the print record keeps.

#include "platform/kelvo/SimGraphics.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/rtl/CodePage.h"

#include <algorithm>
#include <fstream>

namespace kelvo {

namespace {

// A picture file the driver cannot use: no exchange took place.
constexpr int PictureFileError = -30;
// Larger files are not read at all.
constexpr std::streamoff MaxPictureFileSize = 32 * 1024 * 1024;
// Bounds the size of a row: 65535 pixels at 32 bits take 262140 bytes.
constexpr int MaxPictureWidth = 65535;
constexpr int PrintDots = SimGraphicsMemory::PrintWidth * 8;

using Memory = std::shared_ptr<SimGraphicsMemory>;

// The text is UTF-8 in the property and one byte a character here, so lengths must be checked on
// this result and not on the property's string.
std::string LineBytes(const PropertyBag& p)
{
    return rtl::Utf8ToBytes(rtl::CodePage::Cp1251, p.Str(prop::LineData));
}

bool InBuffer(int first, int count)
{
    return count >= 1 && first >= SimGraphicsMemory::FirstLine && first <= SimGraphicsMemory::LastLine &&
           count <= SimGraphicsMemory::LastLine - first + 1;
}

// Does no range check: the number must already have passed one, or the index falls outside the
// vector.
std::string& LineAt(std::vector<std::string>& buffer, int number)
{
    return buffer[static_cast<size_t>(number - SimGraphicsMemory::FirstLine)];
}

// Data split into lines of Length bytes from line First; the last may be
// shorter. Nothing is written when the lines do not fit.
int StoreLines(std::vector<std::string>& buffer, int first, const std::string& data, size_t length)
{
    if (data.empty())
        return code::InvalidParameter;
    // Rounds up: 90 bytes at length 40 make 3 lines of 40, 40 and 10 bytes. A length of 0 would
    // divide by zero, so callers pass a constant or check it first.
    const size_t count = (data.size() + length - 1) / length;
    // The count is compared as size_t first, so one too large for int is refused before the cast.
    if (count > static_cast<size_t>(SimGraphicsMemory::LineCount) || !InBuffer(first, static_cast<int>(count)))
        return code::InvalidParameter;
    // Each line is replaced whole, so a short last line keeps no bytes of what was loaded there
    // before.
    for (size_t i = 0; i < count; ++i)
        LineAt(buffer, first + static_cast<int>(i)) = data.substr(i * length, length);
    return code::Ok;
}

std::string Range(const PropertyBag& p)
{
    return std::to_string(p.Int(prop::FirstLineNumber)) + "-" + std::to_string(p.Int(prop::LastLineNumber));
}

// Both ends belong to the range: 5 to 5 is one line. Only the numbers are checked, so lines that
// were never loaded pass too.
bool RangeValid(const PropertyBag& p)
{
    const int first = p.Int(prop::FirstLineNumber);
    const int last = p.Int(prop::LastLineNumber);
    return first <= last && InBuffer(first, last - first + 1);
}

bool ScalesValid(const PropertyBag& p)
{
    for (com::DispId id : {prop::VertScale, prop::HorizScale}) {
        const int scale = p.Int(id);
        if (scale < 1 || scale > 255)
            return false;
    }
    return true;
}

// Lists the flags that are set, in table order with delayed printing last. Receipt ribbon and
// delayed printing give " (чековая лента, отложенная печать)"; no flag gives an empty string, so
// callers append the result without a test.
std::string Media(const PropertyBag& p)
{
    std::string media;
    const std::pair<com::DispId, const char*> names[] = {{prop::UseReceiptRibbon, "чековая лента"},
                                                         {prop::UseJournalRibbon, "контрольная лента"},
                                                         {prop::UseSlipDocument, "ПД"},
                                                         {prop::UseSlipCheck, "слип-чек"}};
    for (const auto& [id, name] : names)
        if (p.Bool(id))
            media += (media.empty() ? "" : ", ") + std::string(name);
    if (p.Bool(prop::DelayedPrint))
        media += (media.empty() ? "" : ", ") + std::string("отложенная печать");
    return media.empty() ? std::string() : " (" + media + ")";
}

// The vertical scale comes first: vertical 2 and horizontal 3 give "2x3".
std::string Scales(const PropertyBag& p)
{
    return ", масштаб " + std::to_string(p.Int(prop::VertScale)) + "x" + std::to_string(p.Int(prop::HorizScale));
}

// Little-endian fields of the file, read only inside it.
struct Reader {
    // A reference, so the string must outlive the reader.
    const std::string& Data;
    // Subtracting instead of adding at + size avoids a wrap on large offsets from the file; the
    // first test keeps the subtraction itself from wrapping.
    bool Has(size_t at, size_t size) const { return at <= Data.size() && size <= Data.size() - at; }
    // Does not check the range; the caller asks Has first. Bytes 36 00 00 00 (hex) give 54. The
    // cast to unsigned char keeps bytes from 0x80 up from being sign-extended.
    uint32_t U32(size_t at) const
    {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(Data[at + static_cast<size_t>(i)]);
        return v;
    }
    uint16_t U16(size_t at) const
    {
        return static_cast<uint16_t>(static_cast<unsigned char>(Data[at]) |
                                     static_cast<unsigned char>(Data[at + 1]) << 8);
    }
};

// Weighted brightness in integers, the weights adding up to 1000. Grey 127 gives 127000 and is
// dark, grey 128 gives 128000 and is not; pure red gives 76245 and prints, pure green gives 149685
// and does not.
bool Dark(int r, int g, int b)
{
    return r * 299 + g * 587 + b * 114 < 128 * 1000;
}

SimPicture Failed(std::string text)
{
    SimPicture picture;
    picture.Error = std::move(text);
    return picture;
}

} // namespace

// Returns a reference into the buffer, so a later load shows through it. Buffer must hold
// LineCount lines, since only the number is checked.
const std::string& SimGraphicsMemory::Line(const std::vector<std::string>& Buffer, int Number)
{
    static const std::string none;
    if (Number < FirstLine || Number > LastLine)
        return none;
    return Buffer[static_cast<size_t>(Number - FirstLine)];
}

// The checks run from the file to its headers, palette and pixel rows. Each guards the reads after
// it, because neither Reader nor the pixel loop checks ranges, so a new field needs its own check
// before it is read.
SimPicture ReadPictureLines(const std::string& FileName, int MaxLines, bool Center)
{
    const std::string name = "\"" + FileName + "\"";
    if (FileName.empty())
        return Failed("Не указан файл изображения");
    std::ifstream file(FileName, std::ios::binary);
    if (!file)
        return Failed("Файл " + name + " не найден или не открывается");
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // A failed tellg gives -1, which must be refused before the cast to size_t turns it into a
    // huge size.
    if (size < 0 || size > MaxPictureFileSize)
        return Failed("Файл " + name + " слишком велик для изображения");
    file.seekg(0);
    std::string data(static_cast<size_t>(size), '\0');
    if (!file.read(data.data(), size))
        return Failed("Файл " + name + " не читается");

    const std::string malformed = "Файл " + name + " не является изображением BMP";
    const Reader r{data};
    // 54 bytes are the 14-byte file header and the 40-byte info header, which cover the fixed
    // fields read below.
    if (!r.Has(0, 54) || data[0] != 'B' || data[1] != 'M')
        return Failed(malformed);
    const uint32_t offset = r.U32(10);
    const uint32_t infoSize = r.U32(14);
    const auto width = static_cast<int32_t>(r.U32(18));
    const auto rawHeight = static_cast<int32_t>(r.U32(22));
    const int bits = r.U16(28);
    const uint32_t compression = r.U32(30);
    // INT32_MIN has no positive counterpart in int, so it must be refused before the height is
    // negated.
    if (infoSize < 40 || r.U16(26) != 1 || width <= 0 || width > MaxPictureWidth || rawHeight == 0 ||
        rawHeight == INT32_MIN)
        return Failed(malformed);
    // Bit fields pass only when the masks describe the byte order blue, green, red that the pixel
    // loop reads. The masks follow the 54 header bytes, so they need their own Has.
    const bool bitFields = compression == 3 && bits == 32 && r.Has(54, 12) && r.U32(54) == 0xFF0000 &&
                           r.U32(58) == 0xFF00 && r.U32(62) == 0xFF;
    if ((compression != 0 && !bitFields) || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return Failed("Файл " + name + ": такой формат BMP не поддерживается (сжатие или цвет)");
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    if (height > MaxLines)
        return Failed("Изображение " + name + " выше графической памяти: " + std::to_string(height) +
                      " строк, не более " + std::to_string(MaxLines));

    // The palette of 1, 4 and 8 bits: blue, green, red, reserved.
    std::vector<bool> darkEntry;
    if (bits <= 8) {
        // Zero stands for the full palette, 16 entries at 4 bits; a larger count is cut to that
        // too.
        uint32_t colours = r.U32(46);
        if (colours == 0 || colours > (1u << bits))
            colours = 1u << bits;
        // The palette follows the info header, whose size varies: at 40 bytes it starts at 54.
        const size_t at = 14 + static_cast<size_t>(infoSize);
        if (!r.Has(at, 4 * static_cast<size_t>(colours)))
            return Failed(malformed);
        for (uint32_t i = 0; i < colours; ++i) {
            const size_t e = at + 4 * i;
            darkEntry.push_back(Dark(static_cast<unsigned char>(data[e + 2]), static_cast<unsigned char>(data[e + 1]),
                                     static_cast<unsigned char>(data[e])));
        }
    }
    // BMP rows are padded to 4 bytes: 10 pixels at 24 bits are 30 bytes of data in a row of 32.
    const size_t stride = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
    if (!r.Has(offset, stride * static_cast<size_t>(height)))
        return Failed(malformed);

    // A wider picture is not scaled: the dots right of the print width are dropped.
    const int dots = std::min(width, PrintDots);
    const int shift = Center ? (PrintDots - dots) / 2 : 0;
    // A line is only as long as its last dot needs. A centred picture 100 dots wide is shifted by
    // 238 and takes 43 bytes.
    const size_t length = static_cast<size_t>(shift + dots + 7) / 8;
    SimPicture picture;
    picture.Lines.reserve(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // A positive height means the bottom row is stored first: with 10 rows, printed row 0 is
        // file row 9. A negative height stores the top row first.
        const int fileRow = rawHeight > 0 ? height - 1 - y : y;
        const size_t row = offset + static_cast<size_t>(fileRow) * stride;
        std::string line(length, '\0');
        for (int x = 0; x < dots; ++x) {
            bool dark;
            if (bits <= 8) {
                const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
                const auto byte = static_cast<unsigned char>(data[row + bit / 8]);
                // The leftmost pixel is in the highest bits of the byte: at 4 bits, pixel 0 is
                // shifted down by 4 and pixel 1 by 0.
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past a short palette counts as light.
                dark = index < darkEntry.size() && darkEntry[index];
            } else {
                const size_t at = row + static_cast<size_t>(x) * static_cast<size_t>(bits / 8);
                dark = Dark(static_cast<unsigned char>(data[at + 2]), static_cast<unsigned char>(data[at + 1]),
                            static_cast<unsigned char>(data[at]));
            }
            if (dark) {
                const int dot = shift + x;
                char& byte = line[static_cast<size_t>(dot / 8)];
                // The bit order is the reverse of the file's: dot 10 sets bit 2 of byte 1.
                byte = static_cast<char>(byte | (1 << (dot % 8)));
            }
        }
        picture.Lines.push_back(std::move(line));
    }
    return picture;
}

// The handlers share one memory and each holds a reference to it, so it lives on when the caller
// drops the result. Loads change the buffers; the print handlers here add only a text to the print
// record.
std::shared_ptr<SimGraphicsMemory> InstallGraphicsMemory(SimDriver& sim)
{
    auto memory = std::make_shared<SimGraphicsMemory>();

    sim.Handle(method::LoadLineData, [memory](SimDriver& s) {
        const PropertyBag& p = s.Props();
        const int line = p.Int(prop::LineNumber);
        std::string data = LineBytes(p);
        if (data.empty() || line < SimGraphicsMemory::FirstLine ||
            line >= SimGraphicsMemory::FirstLine + SimGraphicsMemory::BasicLineCount)
            return code::InvalidParameter;
        // A longer line is cut at the print width.
        data.resize(std::min(data.size(), static_cast<size_t>(SimGraphicsMemory::PrintWidth)));
        LineAt(memory->Extended, line) = std::move(data);
        return code::Ok;
    });
    // Serves two methods. LineNumber is the first line, and the size of the data decides how many
    // lines are written.
    auto loadExtended = [memory](SimDriver& s) {
        const PropertyBag& p = s.Props();
        return StoreLines(memory->Extended, p.Int(prop::LineNumber), LineBytes(p),
                          SimGraphicsMemory::ExtendedLineLength);
    };
    sim.Handle(method::LoadLineDataEx, loadExtended);
    sim.Handle(method::WideLoadLineData, loadExtended);
    sim.Handle(method::LoadGraphics512, [memory](SimDriver& s) {
        const PropertyBag& p = s.Props();
        const int type = p.Int(prop::GraphBufferType);
        const int length = p.Int(prop::LineLength);
        // Here LineNumber is the count and FirstLineNumber the start, unlike in the loads above.
        const int count = p.Int(prop::LineNumber);
        const int longest = type == 0 ? SimGraphicsMemory::ExtendedLineLength : SimGraphicsMemory::Line512Length;
        const std::string data = LineBytes(p);
        // The data must fill the block exactly: 10 lines of 64 bytes need 640. Length and count
        // are tested first, so the product is of positive numbers.
        if ((type != 0 && type != 1) || length < 1 || length > longest || !InBuffer(p.Int(prop::FirstLineNumber), count) ||
            data.size() != static_cast<size_t>(length) * static_cast<size_t>(count))
            return code::InvalidParameter;
        return StoreLines(type == 0 ? memory->Extended : memory->Buffer512, p.Int(prop::FirstLineNumber), data,
                          static_cast<size_t>(length));
    });

    sim.Handle(method::Draw, [memory](SimDriver& s) {
        const PropertyBag& p = s.Props();
        if (!RangeValid(p))
            return code::InvalidParameter;
        memory->Printed.Add("Графика, строки " + Range(p));
        return code::Ok;
    });
    sim.Handle(method::DrawEx, [memory](SimDriver& s) {
        const PropertyBag& p = s.Props();
        if (!RangeValid(p))
            return code::InvalidParameter;
        memory->Printed.Add("Графика, строки " + Range(p) + Media(p));
        return code::Ok;
    });
    sim.Handle(method::DrawScale, [memory](SimDriver& s) {
        const PropertyBag& p = s.Props();
        if (!RangeValid(p) || !ScalesValid(p))
            return code::InvalidParameter;
        memory->Printed.Add("Графика, строки " + Range(p) + Scales(p) + Media(p));
        return code::Ok;
    });
    sim.Handle(method::PrintGraphics512, [memory](SimDriver& s) {
        const PropertyBag& p = s.Props();
        if (!RangeValid(p) || !ScalesValid(p))
            return code::InvalidParameter;
        memory->Printed.Add("Графика 512, строки " + Range(p) + Scales(p) + Media(p));
        return code::Ok;
    });

    sim.Handle(method::LoadImage, [memory](SimDriver& s) {
        PropertyBag& p = s.Props();
        // A line number below 1 is taken as 1, not refused.
        const int first = std::max(p.Int(prop::LineNumber), SimGraphicsMemory::FirstLine);
        if (first > SimGraphicsMemory::LastLine)
            return code::InvalidParameter;
        // The driver shows no progress window of its own here.
        SimPicture picture =
            ReadPictureLines(p.Str(prop::FileName), SimGraphicsMemory::LastLine - first + 1, p.Bool(prop::CenterImage));
        // The buffer is untouched up to here, so a failed picture leaves the earlier lines as they
        // were.
        if (!picture.Error.empty()) {
            s.SetResultText(picture.Error);
            return PictureFileError;
        }
        const int count = static_cast<int>(picture.Lines.size());
        // The lines fit because the reader was given the number of lines left from first as its
        // limit.
        for (int i = 0; i < count; ++i)
            LineAt(memory->Extended, first + i) = std::move(picture.Lines[static_cast<size_t>(i)]);
        p.Set(prop::FirstLineNumber, int32_t{first});
        p.Set(prop::LastLineNumber, int32_t{first + count - 1});
        return code::Ok;
    });
    InstallBarcodes(sim, memory);
    return memory;
}

void InstallGraphics(SimDriver& sim)
{
    InstallGraphicsMemory(sim);
}

} // namespace kelvo
