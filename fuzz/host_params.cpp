// The add-in's readers of host values: any variant a host hands over is
// read or refused with the parameter's name, and what is read is in range
// and agrees between the readers.

#include "fuzz/FuzzCheck.h"

#include "addin1c/HostParams.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

template <class F>
auto Try(F read) -> std::optional<decltype(read())>
{
    try {
        return read();
    } catch (const Exception& e) {
        FUZZ_CHECK(std::string(e.what()).rfind("Параметр p: ", 0) == 0);
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const uint32_t types[] = {onec::vtEmpty, onec::vtNull, onec::vtI2,    onec::vtI4,   onec::vtR4,
                                     onec::vtR8,    onec::vtDate, onec::vtPStr,  onec::vtError, onec::vtBool,
                                     onec::vtI1,    onec::vtUI1,  onec::vtUI2,   onec::vtUI4,  onec::vtPWStr,
                                     onec::vtBlob,  onec::vtInterface, 0x7FF};
    onec::V8Variant v{};
    // The type, with the flag bits a host may set above it.
    v.vt = types[data[0] % std::size(types)] | (data[0] >= 128 ? 0x1000u : 0u);
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    // Texts point into their own buffers of exactly their size.
    std::vector<char> bytes(rest, rest + restSize);
    std::vector<char16_t> units(restSize / 2);
    if (!units.empty()) std::memcpy(units.data(), rest, units.size() * 2);
    switch (onec::TypeOf(v)) {
    case onec::vtPStr:
    case onec::vtBlob:
        v.Value.Str = {bytes.data(), static_cast<uint32_t>(bytes.size())};
        break;
    case onec::vtPWStr:
        v.Value.WStr = {units.data(), static_cast<uint32_t>(units.size())};
        break;
    case onec::vtInterface:
        break;
    default:
        std::memcpy(v.Value.Raw, rest, std::min(restSize, sizeof v.Value.Raw));
    }

    const auto text = Try([&] { return hostparams::Text(v, "p"); });
    const auto i64 = Try([&] { return hostparams::Int64(v, "p"); });
    const auto i32 = Try([&] { return hostparams::Int(v, "p"); });
    const auto real = Try([&] { return hostparams::Double(v, "p"); });
    const auto flag = Try([&] { return hostparams::Bool(v, "p"); });

    if (i32) FUZZ_CHECK(i64 && *i64 == *i32);
    if (i64 && *i64 >= std::numeric_limits<int32_t>::min() && *i64 <= std::numeric_limits<int32_t>::max())
        FUZZ_CHECK(i32);
    if (real) FUZZ_CHECK(std::isfinite(*real));
    const uint32_t type = onec::TypeOf(v);
    const bool isText = type == onec::vtPStr || type == onec::vtPWStr;
    const bool isFraction = type == onec::vtR4 || type == onec::vtR8;
    // An integer's text says the same integer; a number read as an integer
    // is that number.
    if (i64 && !isFraction) FUZZ_CHECK(text && TryStrToInt64(*text) == i64);
    if (i64 && !isText) FUZZ_CHECK(real && *real == static_cast<double>(*i64));
    if (real && text && onec::TypeOf(v) != onec::vtDate && onec::TypeOf(v) != onec::vtBool)
        FUZZ_CHECK(TryStrToFloat(*text) == real);
    (void)flag;
    return 0;
}
