/*
 * Channels are taken out of a colour value and put back one at a time, so none carries into its
 * neighbour, while the row size is worked out in 64 bits with each step checked against 32.
 */
#include "render/modGDI.h"
#include "core/modConvert.h"
#include "platform/bitOps.h"

namespace modGDI {

namespace {
// The run time's 32-bit arithmetic: a result beyond 32 bits raises the overflow error.
int32_t checkedLong(int64_t value) { return toLong(static_cast<double>(value)); }

int32_t rgb(int32_t red, int32_t green, int32_t blue) { return red | (green << 8) | (blue << 16); }

// Halves go to the even neighbour: 1 and 2 give 2, and so do 2 and 3.
int32_t mean(int32_t a, int32_t b) { return static_cast<int32_t>(nearest((a + b) / 2.0)); }
}

int32_t getStride(int32_t width, int16_t bpp)
{
    // Five pixels at 8 bpp: 40 + 31 = 71, cleared to 64, giving 8 bytes.
    const int32_t bits = checkedLong(checkedLong(int64_t(width) * bpp) + int64_t(31));
    return (bits & ~31) / 8;
}

int32_t blendColors(int32_t color1, int32_t color2)
{
    return rgb(mean(getRed(color1), getRed(color2)), mean(getGreen(color1), getGreen(color2)),
               mean(getBlue(color1), getBlue(color2)));
}

int32_t getPaletteColor(const uint8_t* entryAddress)
{
    return rgb(entryAddress[2], entryAddress[1], entryAddress[0]);
}

void setPaletteColor(uint8_t* entryAddress, int32_t color)
{
    entryAddress[0] = static_cast<uint8_t>(getBlue(color));
    entryAddress[1] = static_cast<uint8_t>(getGreen(color));
    entryAddress[2] = static_cast<uint8_t>(getRed(color));
}

}
