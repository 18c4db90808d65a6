/*
 * Checks the bitmap arithmetic of modGDI: row sizes, colour blending and the byte order of palette
 * entries.
 */
#include "core/clsError.h"
#include "render/modGDI.h"
#include <gtest/gtest.h>

TEST(modGDI, strideIsTheRowSizeRoundedUpToFourBytes)
{
    struct Case {
        int32_t width;
        int16_t bpp;
        int32_t stride;
    };
    // 33 pixels of 1 bit need 5 bytes and take 8; 3 pixels of 24 bits need 9 and take 12.
    for (const Case& c : {Case{101, 8, 104}, Case{101, 32, 404}, Case{1, 1, 4}, Case{33, 1, 8}, Case{3, 24, 12},
                          Case{0, 8, 0}, Case{720, 8, 720}})
        EXPECT_EQ(modGDI::getStride(c.width, c.bpp), c.stride) << c.width << " x " << c.bpp;
    try {
        // The bit count of this row exceeds 32 bits and must raise an error, not wrap.
        modGDI::getStride(0x7FFFFFFF, 32);
        FAIL() << "no overflow";
    } catch (const clsError& e) {
        EXPECT_EQ(e.Number(), vbErrors::overflow);
    }
}

TEST(modGDI, blendsEachChannelWithHalvesToEven)
{
    EXPECT_EQ(modGDI::blendColors(0xFFFFFF, 0), 0x808080);
    // Per channel 1.5 gives 2, 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(modGDI::blendColors(0x030201, 0x040302), 0x040202); // RGB(1,2,3) and RGB(2,3,4)
    EXPECT_EQ(modGDI::blendColors(0x0000FF, 0x0000FF), 0x0000FF);
}

TEST(modGDI, paletteEntriesHoldBlueGreenRedAndKeepTheReservedByte)
{
    uint8_t entry[4] = {0, 0, 0, 0x5A};
    modGDI::setPaletteColor(entry, 0x00332211);
    EXPECT_EQ(entry[0], 0x33);
    EXPECT_EQ(entry[1], 0x22);
    EXPECT_EQ(entry[2], 0x11);
    EXPECT_EQ(entry[3], 0x5A);
    EXPECT_EQ(modGDI::getPaletteColor(entry), 0x00332211);
}
