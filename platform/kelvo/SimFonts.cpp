// The simulated register's fonts: seven fonts on a print width of 576 dots.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"

namespace kelvo {

namespace {

constexpr int PrintWidth = 576;

struct Font {
    int Width;
    int Height;
};

// Font 1 is the receipt's normal font: 48 characters a line.
constexpr Font Fonts[] = {{12, 24}, {16, 32}, {8, 16}, {24, 48}, {12, 24}, {10, 20}, {16, 24}};
constexpr int FontCount = sizeof Fonts / sizeof Fonts[0];

} // namespace

int BuiltInFontMetrics(SimDriver& s)
{
    PropertyBag& p = s.Props();
    const int font = p.Int(prop::FontType);
    if (font < 1 || font > FontCount)
        return code::InvalidParameter;
    p.Set(prop::PrintWidth, int32_t{PrintWidth});
    p.Set(prop::CharWidth, int32_t{Fonts[font - 1].Width});
    p.Set(prop::CharHeight, int32_t{Fonts[font - 1].Height});
    p.Set(prop::FontCount, int32_t{FontCount});
    return code::Ok;
}

void InstallFonts(SimDriver& sim)
{
    sim.Handle(method::GetFontMetrics, BuiltInFontMetrics);
}

} // namespace kelvo
