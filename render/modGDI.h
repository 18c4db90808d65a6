#pragma once
#include <array>
#include <cstdint>

// Colour and row-size routines of the bitmap type.
//
// A colour table has 256 entries of 4 bytes: blue, green, red and a reserved byte. A colour value
// holds red in its lowest byte, then green, then blue (0x00BBGGRR).
namespace modGDI {

constexpr int paletteEntries = 256;
constexpr int paletteEntrySize = 4;
// Room for a whole colour table, as createNew, getPalette and setPalette take it.
using Palette = std::array<uint8_t, paletteEntries * paletteEntrySize>;

// The size in bytes of one row: width x bpp + 31 with its lowest five bits cleared, divided by 8
// (a multiple of 4). A product beyond 32 bits raises the overflow error (6).
int32_t getStride(int32_t width, int16_t bpp);
// The colour whose red, green and blue are each the mean of the two colours' channels, halves
// rounded to even.
int32_t blendColors(int32_t color1, int32_t color2);
// The colour value of the table entry at the address.
int32_t getPaletteColor(const uint8_t* entryAddress);
// Writes red, green and blue of the colour into the entry at the address; the reserved byte stays.
void setPaletteColor(uint8_t* entryAddress, int32_t color);

}
