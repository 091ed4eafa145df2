// The simulated register's memory dumps: each unit (DeviceCode) has a block
// count and fixed contents. DampRequest opens the unit's data stream and
// announces its blocks in DataBlockNumber; each GetData gives the next block
// in DataBlock (one character per byte, CP1251) and its number (from 1) in
// DataBlockNumber; InterruptDataStream closes the stream.
//
// Configuration values, read when the driver object is made:
//   SimDumpBlockDelay  milliseconds each block takes, as on a real link
//                      (none by default);
//   SimDumpFailBlock   the number of a block that fails (none by default).

#include "platform/kelvo/SimDriver.h"

#include "platform/com/ComError.h"
#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Text.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace kelvo {

namespace {

// The register's answer to a block that cannot be read.
constexpr int BlockReadError = 0x39;
constexpr int BlockSize = 128;

struct Unit {
    int Blocks;
    // Fills the unit's bytes.
    std::string (*Contents)(int size);
};

// A fixed pseudo-random byte sequence: every byte value occurs in a few
// hundred bytes.
std::string Noise(uint32_t seed, int size)
{
    std::string bytes(static_cast<size_t>(size), '\0');
    uint32_t x = seed;
    for (char& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<char>(x >> 24);
    }
    return bytes;
}

// A readable header, then the fixed sequence.
std::string Image(const std::string& header, uint32_t seed, int size)
{
    std::string bytes = Noise(seed, size);
    bytes.replace(0, header.size(), header);
    return bytes;
}

std::string Clock(int)
{
    // BCD: 12:30:00, Monday 16.03.26, the control register, then unused.
    std::string bytes = {'\x00', '\x30', '\x12', '\x01', '\x16', '\x03', '\x26', '\x00'};
    bytes.append(8, '\xFF');
    return bytes;
}

std::string Ram(int size)
{
    std::string bytes(static_cast<size_t>(size), '\0');
    for (int i = 0; i < size; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((i + i / 256) & 0xFF);
    return bytes;
}

std::string Program(int size)
{
    static constexpr char header[] = "KELVO-F PROGRAM MEMORY\0C.2\0BUILD 1410\0" "16.03.2026";
    return Image(std::string(header, sizeof header), 6, size);
}

const std::map<int, Unit>& Units()
{
    static const std::map<int, Unit> units = {
        {0, {1, [](int size) { return Image("FP CHECK OK", 0, size); }}},
        {1, {8, [](int size) { return Image("FP1", 1, size); }}},
        {2, {8, [](int size) { return Image("FP2", 2, size); }}},
        {3, {1, Clock}},
        {4, {16, [](int size) { return Image("NVRAM", 4, size); }}},
        {5, {32, [](int size) { return Image("FP PROGRAM F.1 BUILD 212", 5, size); }}},
        {6, {2048, Program}},
        {7, {64, Ram}},
        {8, {256, [](int size) { return Image("KFS1 FILE SYSTEM IMAGE", 8, size); }}},
        {9, {512, [](int size) { return Image("ULINUX IMAGE 2.6", 9, size); }}},
        {10, {128, [](int size) { return Image("KELVO EXECUTABLE C.2", 10, size); }}},
        {134, {64, [](int size) { return Image("KY PROGRAM MEMORY", 134, size); }}},
    };
    return units;
}

int UnitBlockSize(int unit)
{
    return unit == 3 ? 16 : BlockSize;
}

int ConfigNumber(const char* name, const char* def)
{
    const std::string text(rtl::TrimBlanks(rtl::ConfigValueDef(name, def)));
    const std::optional<int> value = TryStrToInt(text);
    if (!value || *value < 0)
        throw EOleException(std::string("Неверное значение ") + name + ": \"" + text + "\"");
    return *value;
}

struct Stream {
    std::map<int, std::string> Cache;
    // The unit of the open stream, its bytes and the blocks given so far.
    std::optional<int> Unit;
    const std::string* Bytes = nullptr;
    int Given = 0;
    int Delay = 0;
    int FailBlock = 0;

    const std::string& Contents(int unit)
    {
        auto it = Cache.find(unit);
        if (it == Cache.end()) {
            const struct Unit& u = Units().at(unit);
            it = Cache.emplace(unit, u.Contents(u.Blocks * UnitBlockSize(unit))).first;
        }
        return it->second;
    }
};

} // namespace

void InstallDump(SimDriver& sim)
{
    auto stream = std::make_shared<Stream>();
    stream->Delay = ConfigNumber("SimDumpBlockDelay", "0");
    stream->FailBlock = ConfigNumber("SimDumpFailBlock", "0");

    sim.Handle(method::DampRequest, [stream](SimDriver& s) {
        PropertyBag& p = s.Props();
        const int unit = p.Int(prop::DeviceCode);
        if (!Units().count(unit))
            return code::InvalidParameter;
        stream->Unit = unit;
        stream->Bytes = &stream->Contents(unit);
        stream->Given = 0;
        p.Set(prop::DataBlockNumber, int32_t{Units().at(unit).Blocks});
        return code::Ok;
    });
    sim.Handle(method::GetData, [stream](SimDriver& s) {
        if (!stream->Unit)
            return code::NotInThisMode;
        const int unit = *stream->Unit;
        if (stream->Given >= Units().at(unit).Blocks)
            return code::NoMoreData;
        if (stream->Delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(stream->Delay));
        const int number = stream->Given + 1;
        if (number == stream->FailBlock)
            return BlockReadError;
        const size_t size = static_cast<size_t>(UnitBlockSize(unit));
        PropertyBag& p = s.Props();
        p.Set(prop::DataBlock, rtl::BytesToUtf8(rtl::CodePage::Cp1251, stream->Bytes->substr(stream->Given * size, size)));
        p.Set(prop::DataBlockNumber, int32_t{number});
        stream->Given = number;
        return code::Ok;
    });
    sim.Handle(method::InterruptDataStream, [stream](SimDriver&) {
        stream->Unit.reset();
        stream->Bytes = nullptr;
        stream->Given = 0;
        return code::Ok;
    });
}

} // namespace kelvo
