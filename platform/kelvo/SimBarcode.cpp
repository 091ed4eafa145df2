// The simulated register's raster lines and barcodes: a line printed from
// bytes or hex, barcodes the driver renders and barcodes the printer draws,
// two-dimensional barcodes from the block memory or from one text, the
// feed and the cut. Every printed item goes to the print record; data a
// symbology cannot hold answers the register's error and prints nothing.

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/kelvo/SimGraphics.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Convert.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

namespace {

using Memory = std::shared_ptr<SimGraphicsMemory>;

// Data of a barcode the driver draws across the line: no more characters.
constexpr size_t MaxLinearLength = 48;
// Byte capacities of the largest symbols.
constexpr size_t MaxPDF417Bytes = 1108;
constexpr size_t MaxDataMatrixBytes = 1556;
constexpr size_t MaxAztecBytes = 1914;
constexpr size_t MaxGS1ExpandedLength = 74;
constexpr int MaxBarcodeHeight = 1199;
constexpr int MaxBarWidth = 8;

bool Digits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The codes of a fixed number of digits read the digits they need from the
// start of the data and ignore the rest, up to this many.
constexpr size_t MaxNumericLength = 20;

bool LeadingDigits(std::string_view s, size_t needed)
{
    return Digits(s) && s.size() >= needed && s.size() <= MaxNumericLength;
}

bool CharsIn(std::string_view s, unsigned char low, unsigned char high, size_t longest = MaxLinearLength)
{
    return !s.empty() && s.size() <= longest && std::all_of(s.begin(), s.end(), [=](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= low && u <= high;
    });
}

bool EvenDigits(std::string_view s)
{
    return Digits(s) && s.size() % 2 == 0 && s.size() <= MaxLinearLength;
}

bool Code39(std::string_view s)
{
    constexpr std::string_view allowed = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -.$/+%";
    return !s.empty() && s.size() <= MaxLinearLength &&
           s.find_first_not_of(allowed) == std::string_view::npos;
}

bool Codabar(std::string_view s)
{
    auto startStop = [](char c) { return c >= 'A' && c <= 'D'; };
    return s.size() >= 3 && s.size() <= MaxLinearLength && startStop(s.front()) && startStop(s.back()) &&
           s.substr(1, s.size() - 2).find_first_not_of("0123456789-$:/.+") == std::string_view::npos;
}

bool Bytes(std::string_view s, size_t longest)
{
    return !s.empty() && s.size() <= longest;
}

// The bytes a QR symbol holds in byte mode, by version (1..40) and
// correction level (L, M, Q, H): the encoder's own capacities (a test
// compares them with libqrencode).
constexpr int QRByteCapacity[40][4] = {
    {17, 14, 11, 7},
    {32, 26, 20, 14},
    {53, 42, 32, 24},
    {78, 62, 46, 34},
    {106, 84, 60, 44},
    {134, 106, 74, 58},
    {154, 122, 86, 64},
    {192, 152, 108, 84},
    {230, 180, 130, 98},
    {271, 213, 151, 119},
    {321, 251, 177, 137},
    {367, 287, 203, 155},
    {425, 331, 241, 177},
    {458, 362, 258, 194},
    {520, 412, 292, 220},
    {586, 450, 322, 250},
    {644, 504, 364, 280},
    {718, 560, 394, 310},
    {792, 624, 442, 338},
    {858, 666, 482, 382},
    {929, 711, 509, 403},
    {1003, 779, 565, 439},
    {1091, 857, 611, 461},
    {1171, 911, 661, 511},
    {1273, 997, 715, 535},
    {1367, 1059, 751, 593},
    {1465, 1125, 805, 625},
    {1528, 1190, 868, 658},
    {1628, 1264, 908, 698},
    {1732, 1370, 982, 742},
    {1840, 1452, 1030, 790},
    {1952, 1538, 1112, 842},
    {2068, 1628, 1168, 898},
    {2188, 1722, 1228, 958},
    {2303, 1809, 1283, 983},
    {2431, 1911, 1351, 1051},
    {2563, 1989, 1423, 1093},
    {2699, 2099, 1499, 1139},
    {2809, 2213, 1579, 1219},
    {2953, 2331, 1663, 1273},
};

} // namespace

int QRCapacity(int Version, int Level)
{
    if (Version < 1 || Version > 40 || Level < 0 || Level > 3)
        return 0;
    return QRByteCapacity[Version - 1][Level];
}

namespace {

// Whether a QR symbol of that version (0: the smallest that fits) and
// correction level holds the bytes.
bool QRHolds(std::string_view data, int version, int level)
{
    if (data.empty() || level < 0 || level > 3)
        return false;
    const int size = static_cast<int>(std::min<size_t>(data.size(), INT_MAX));
    return QRCapacity(version == 0 ? 40 : version, level) >= size;
}

struct Symbology {
    const char* Name;
    bool (*Holds)(std::string_view);
};

bool UPCA(std::string_view s) { return LeadingDigits(s, 11); }
bool UPCE(std::string_view s) { return LeadingDigits(s, 6); }
bool EAN13(std::string_view s) { return LeadingDigits(s, 12); }
bool EAN8(std::string_view s) { return LeadingDigits(s, 7); }
bool ITF14(std::string_view s) { return LeadingDigits(s, 13); }
bool Ascii(std::string_view s) { return CharsIn(s, 0, 127); }
bool Code128A(std::string_view s) { return CharsIn(s, 0, 95); }
bool Code128B(std::string_view s) { return CharsIn(s, 32, 127); }
bool PDF417(std::string_view s) { return Bytes(s, MaxPDF417Bytes); }
bool Aztec(std::string_view s) { return Bytes(s, MaxAztecBytes); }
bool QRAuto(std::string_view s) { return QRHolds(s, 0, 0); }
bool GS1(std::string_view s) { return LeadingDigits(s, 13); }
bool GS1Limited(std::string_view s) { return GS1(s) && (s.front() == '0' || s.front() == '1'); }
bool GS1Expanded(std::string_view s) { return CharsIn(s, 32, 126, MaxGS1ExpandedLength); }
bool Code32(std::string_view s) { return LeadingDigits(s, 8); }

// The driver's renderings, by BarcodeType.
const Symbology Rendered[] = {
    {"Code128A", Code128A}, {"Code128B", Code128B}, {"Code128C", EvenDigits}, {"QR Code", QRAuto},
    {"Code128", Ascii},     {"Code39", Code39},     {"Code93", Ascii},        {"ITF14", ITF14},
    {"UPCA", UPCA},         {"UPCE", UPCE},         {"PDF417", PDF417},       {"AZTEC", Aztec},
    {"ITF", EvenDigits},
};

// The printer's own barcodes, by their codes.
const Symbology* PrinterSymbology(int type)
{
    static const Symbology table[] = {
        {"UPC-A", UPCA},   {"UPC-E", UPCE},       {"EAN13", EAN13},          {"EAN8", EAN8},
        {"CODE39", Code39}, {"ITF", EvenDigits},   {"CODABAR", Codabar},      {"CODE93", Ascii},
        {"CODE128", Ascii}, {nullptr, nullptr},    {"PDF417", PDF417},        {"GS1 Omnidirectional", GS1},
        {"GS1 Truncated", GS1}, {"GS1 Limited", GS1Limited}, {"GS1 Expanded", GS1Expanded},
        {"GS1 Stacked", GS1}, {"GS1 Stacked Omnidirectional", GS1}, {"GS1 Expanded Stacked", GS1Expanded},
    };
    static const Symbology code32 = {"CODE32", Code32};
    if (type == 20)
        return &code32;
    if (type < 0 || type >= static_cast<int>(std::size(table)) || !table[type].Name)
        return nullptr;
    return &table[type];
}

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

std::string Bytes1251(const std::string& text)
{
    return rtl::Utf8ToBytes(rtl::CodePage::Cp1251, text);
}

// Hex text with or without blanks between the bytes; nothing for a bad one.
std::optional<std::string> ParseHex(std::string_view text)
{
    std::string bytes;
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (high >= 0)
                return std::nullopt;
            continue;
        }
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<char>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return bytes;
}

// Two text properties that carry the same data two ways (bytes and hex):
// the one written since the last use wins (the hex when both were), and
// after each use both hold the data used, so the next write of either is
// seen. With neither written the data of the last use prints again.
class TwoWayData {
public:
    TwoWayData(com::DispId text, com::DispId hex) : FText(text), FHex(hex) {}

    // The bytes to use; nothing when the hex is bad.
    std::optional<std::string> Take(PropertyBag& p)
    {
        const std::string& text = p.Str(FText);
        const std::string& hex = p.Str(FHex);
        std::optional<std::string> bytes;
        if (hex != FLastHex || (text == FLastText && FUsedHex))
            bytes = ParseHex(hex);
        else
            bytes = Bytes1251(text);
        FUsedHex = hex != FLastHex || (text == FLastText && FUsedHex);
        if (!bytes)
            return std::nullopt;
        FLastText = rtl::BytesToUtf8(rtl::CodePage::Cp1251, *bytes);
        FLastHex = BytesToHexText(*bytes);
        p.Set(FText, FLastText);
        p.Set(FHex, FLastHex);
        return bytes;
    }

    // Another method used the hex as it stands: it is not new for this one.
    void SeenHex(const PropertyBag& p) { FLastHex = p.Str(FHex); }

private:
    com::DispId FText;
    com::DispId FHex;
    std::string FLastText;
    std::string FLastHex;
    bool FUsedHex = false;
};

std::string Quoted(const std::string& data)
{
    return "\"" + data + "\"";
}

// The parameters a two-dimensional type accepts (0 stands for automatic
// where the register chooses).
bool ParamsValid(int type, const PropertyBag& p)
{
    const int p1 = p.Int(prop::BarcodeParameter1);
    const int p2 = p.Int(prop::BarcodeParameter2);
    const int p3 = p.Int(prop::BarcodeParameter3);
    const int p4 = p.Int(prop::BarcodeParameter4);
    const int p5 = p.Int(prop::BarcodeParameter5);
    if (!InRange(p.Int(prop::BarcodeAlignment), 0, 2))
        return false;
    switch (type) {
    case 0: // PDF417: columns, rows, module width, height, correction
        return InRange(p1, 0, 30) && (p2 == 0 || InRange(p2, 3, 90)) && InRange(p3, 0, 8) && InRange(p4, 0, 8) &&
               InRange(p5, 0, 8);
    case 1: // DataMatrix: encoding, rotation, dot size, symbol size
        return InRange(p1, 0, 5) && InRange(p2, 0, 3) && InRange(p3, 1, 8) && InRange(p4, 0, 30);
    case 2: // Aztec: encoding, dot size, symbol size, correction percent
        return InRange(p1, 0, 3) && InRange(p3, 1, 8) && InRange(p4, 0, 36) && InRange(p5, 0, 99);
    case 3:
    case 131: // QR: version, mask, dot size, correction level
        return InRange(p1, 0, 40) && InRange(p2, 0, 8) && InRange(p3, 3, 8) && InRange(p5, 0, 3);
    default:
        return false;
    }
}

const char* TwoDName(int type)
{
    switch (type) {
    case 0: return "PDF417";
    case 1: return "DATAMATRIX";
    case 2: return "AZTEC";
    case 3: return "QR Code";
    default: return "QR Code (ЕГАИС)";
    }
}

bool TwoDHolds(int type, const std::string& data, const PropertyBag& p)
{
    switch (type) {
    case 0: return Bytes(data, MaxPDF417Bytes);
    case 1: return Bytes(data, MaxDataMatrixBytes);
    case 2: return Bytes(data, MaxAztecBytes);
    default: return QRHolds(data, p.Int(prop::BarcodeParameter1), p.Int(prop::BarcodeParameter5));
    }
}

// Prints a two-dimensional barcode of the data when the type, its
// parameters and its capacity allow.
int Print2D(const Memory& memory, const PropertyBag& p, const std::string& data)
{
    const int type = p.Int(prop::BarcodeType);
    if (!ParamsValid(type, p) || !TwoDHolds(type, data, p))
        return code::InvalidParameter;
    memory->Printed.Add(std::string("2D штрихкод ") + TwoDName(type) + ", " + std::to_string(data.size()) + " байт");
    return code::Ok;
}

int PrintRendered(const Memory& memory, const PropertyBag& p, const char* how)
{
    const int type = p.Int(prop::BarcodeType);
    if (!InRange(type, 0, static_cast<int>(std::size(Rendered)) - 1) ||
        !InRange(p.Int(prop::LineNumber), 1, MaxBarcodeHeight) || !InRange(p.Int(prop::BarWidth), 1, MaxBarWidth) ||
        !InRange(p.Int(prop::BarcodeAlignment), 0, 2) || !InRange(p.Int(prop::PrintBarcodeText), 0, 3))
        return code::InvalidParameter;
    const std::string data = Bytes1251(p.Str(prop::BarCode));
    const Symbology& s = Rendered[type];
    if (!s.Holds(data))
        return code::InvalidParameter;
    memory->Printed.Add(std::string("Штрихкод ") + s.Name + ", " + how + ": " + Quoted(p.Str(prop::BarCode)));
    return code::Ok;
}

char EAN13CheckDigit(std::string_view twelve)
{
    int sum = 0;
    for (size_t i = 0; i < 12; ++i)
        sum += (twelve[i] - '0') * (i % 2 == 0 ? 1 : 3);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

} // namespace

void InstallBarcodes(SimDriver& sim, const std::shared_ptr<SimGraphicsMemory>& memory)
{
    auto line = std::make_shared<TwoWayData>(prop::LineData, prop::LineDataHex);
    sim.Handle(method::PrintLine, [memory, line](SimDriver& s) {
        PropertyBag& p = s.Props();
        const std::optional<std::string> bytes = line->Take(p);
        const int count = p.Int(prop::LineNumber);
        if (!bytes || bytes->size() > static_cast<size_t>(SimGraphicsMemory::PrintWidth) || !InRange(count, 1, 65535))
            return code::InvalidParameter;
        memory->Printed.Add("Линия, " + std::to_string(bytes->size()) + " байт x " + std::to_string(count) +
                            (p.Bool(prop::LineSwapBytes) ? ", байты перевернуты" : ""));
        return code::Ok;
    });

    sim.Handle(method::PrintBarcodeGraph, [memory](SimDriver& s) {
        const PropertyBag& p = s.Props();
        const int first = p.Int(prop::FirstLineNumber);
        const int height = p.Int(prop::LineNumber);
        if (first < SimGraphicsMemory::FirstLine || height > SimGraphicsMemory::LastLine - first + 1)
            return code::InvalidParameter;
        return PrintRendered(memory, p, "графика");
    });
    sim.Handle(method::PrintBarcodeLine,
               [memory](SimDriver& s) { return PrintRendered(memory, s.Props(), "линия"); });
    sim.Handle(method::PrintBarCode, [memory](SimDriver& s) {
        // EAN-13 from the first twelve digits; the register adds the check digit.
        const std::string& data = s.Props().Str(prop::BarCode);
        if (!EAN13(data))
            return code::InvalidParameter;
        const std::string twelve = data.substr(0, 12);
        memory->Printed.Add("Штрихкод EAN-13: " + twelve + EAN13CheckDigit(twelve));
        return code::Ok;
    });
    sim.Handle(method::PrintBarcodeUsingPrinter, [memory](SimDriver& s) {
        const PropertyBag& p = s.Props();
        const Symbology* symbology = PrinterSymbology(p.Int(prop::BarcodeType));
        const std::string data = Bytes1251(p.Str(prop::BarCode));
        if (!symbology || !InRange(p.Int(prop::LineNumber), 1, 255) || !InRange(p.Int(prop::BarWidth), 1, 6) ||
            !InRange(p.Int(prop::HRIPosition), 0, 3) || !InRange(p.Int(prop::FontType), 0, 1) ||
            !symbology->Holds(data))
            return code::InvalidParameter;
        memory->Printed.Add(std::string("Штрихкод принтера ") + symbology->Name + ": " + Quoted(p.Str(prop::BarCode)));
        return code::Ok;
    });

    auto barcode = std::make_shared<TwoWayData>(prop::BarCode, prop::BlockDataHex);
    sim.Handle(method::LoadBlockData, [memory, barcode](SimDriver& s) {
        const PropertyBag& p = s.Props();
        barcode->SeenHex(p);
        const int block = p.Int(prop::BlockNumber);
        const std::optional<std::string> bytes = ParseHex(p.Str(prop::BlockDataHex));
        if (p.Int(prop::BlockType) != 0 || !InRange(block, 0, SimGraphicsMemory::BarcodeBlockCount - 1) || !bytes ||
            bytes->empty() || bytes->size() > static_cast<size_t>(SimGraphicsMemory::BarcodeBlockSize))
            return code::InvalidParameter;
        memory->BarcodeBlocks[static_cast<size_t>(block)] = *bytes;
        return code::Ok;
    });
    sim.Handle(method::Print2DBarcode, [memory](SimDriver& s) {
        const PropertyBag& p = s.Props();
        const int length = p.Int(prop::BarcodeDataLength);
        int block = p.Int(prop::BarcodeStartBlockNumber);
        if (!InRange(length, 1, 65535) || !InRange(block, 0, SimGraphicsMemory::BarcodeBlockCount - 1))
            return code::InvalidParameter;
        // Whole blocks from the start block; a missing or short block before
        // the end of the data means it was never loaded.
        std::string data;
        while (data.size() < static_cast<size_t>(length)) {
            if (block >= SimGraphicsMemory::BarcodeBlockCount)
                return code::InvalidParameter;
            const std::string& bytes = memory->BarcodeBlocks[static_cast<size_t>(block++)];
            if (bytes.empty())
                return code::InvalidParameter;
            data += bytes;
            if (bytes.size() < static_cast<size_t>(SimGraphicsMemory::BarcodeBlockSize) &&
                data.size() < static_cast<size_t>(length))
                return code::InvalidParameter;
        }
        data.resize(static_cast<size_t>(length));
        return Print2D(memory, p, data);
    });
    sim.Handle(method::LoadAndPrint2DBarcode, [memory, barcode](SimDriver& s) {
        PropertyBag& p = s.Props();
        const std::optional<std::string> bytes = barcode->Take(p);
        if (!bytes)
            return code::InvalidParameter;
        return Print2D(memory, p, *bytes);
    });

    // Feeds and cuts print through the text printer's record first; the
    // graphics memory notes them too, in their order among its pictures.
    sim.Extend(method::FeedDocument, [memory](SimDriver& s) {
        const int lines = s.Props().Int(prop::StringQuantity);
        if (!InRange(lines, 1, 255))
            return code::InvalidParameter;
        memory->Printed.Add("Прогон, строк: " + std::to_string(lines));
        return code::Ok;
    });
    sim.Extend(method::CutCheck, [memory](SimDriver& s) {
        memory->Printed.Add(s.Props().Bool(prop::CutType) ? "Отрезка неполная" : "Отрезка полная");
        return code::Ok;
    });
}

} // namespace kelvo
