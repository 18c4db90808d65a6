/*
 * Drives clsGDIImage through creation, drawing, cropping, resizing, copying, colour tables and
 * files, and reads the result back pixel by pixel. Colours are written 0xBBGGRR, so red is the low
 * byte; colorAt returns that form and indexAt the raw index of an 8-bit pixel. Images are filled
 * by createNew, then painted with renderBox and renderImage before the call under test. A refused
 * size, depth or null source shows as a false result, while a .jpg that cannot be loaded raises
 * clsError. ASSERT guards steps that later lines build on, EXPECT lets a test go on.
 */
#include "core/clsError.h"
#include "gdiTestSupport.h"
#include "render/clsGDIImage.h"
#include "render/modPicture.h"
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace gdiTest;
using testSupport::TempFolder;

namespace {

// A 32-bit picture whose every pixel tells its place: red x, green y.
void makeCoordinateImage(clsGDIImage& image, int width, int height)
{
    // A failing ASSERT leaves only this helper, not the test that called it, so the caller goes on
    // with whatever was drawn so far. Coordinates have to stay below 256 to fit their byte: pixel
    // (75, 44) becomes 75 | (44 << 8).
    ASSERT_TRUE(image.createNew(width, height, 32, nullptr, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_TRUE(image.renderBox(x, y, 1, 1, x | (y << 8)));
}

// EXPECT is used because ASSERT needs a function that returns nothing. When getPalette fails, the
// table returned is the zeroed one, which compares equal to an all-black palette; the failed
// EXPECT is then what tells the two apart.
modGDI::Palette paletteOf(const clsGDIImage& image)
{
    modGDI::Palette table{};
    EXPECT_TRUE(image.getPalette(table.data()));
    return table;
}

} // namespace

TEST(clsGDIImage, createNewFillsEveryByteWithTheLowByteOfTheFillValue)
{
    clsGDIImage image;
    EXPECT_EQ(image.Handle(), nullptr);
    EXPECT_EQ(image.BPP(), 0);

    // Width 101 is not a multiple of four, so rows padded to four bytes are longer than the pixels
    // in them. The loop below runs over sizeInBytes and therefore covers padding as well as
    // pixels.
    ASSERT_TRUE(image.createNew(101, 3, 8, nullptr, 3));
    EXPECT_EQ(image.BPP(), 8);
    EXPECT_EQ(image.hDC().bytesPerLine(), modGDI::getStride(101, 8));
    for (qsizetype i = 0; i < image.hDC().sizeInBytes(); ++i)
        ASSERT_EQ(image.hDC().constBits()[i], 3);
    EXPECT_EQ(paletteOf(image), modGDI::Palette{}); // made without a table: all black

    // 256 is 0x100: its low byte is 0, so the bitmap is cleared and the 3s of the previous bitmap
    // must be gone.
    ASSERT_TRUE(image.createNew(101, 3, 8, nullptr, 256));
    for (qsizetype i = 0; i < image.hDC().sizeInBytes(); ++i)
        ASSERT_EQ(image.hDC().constBits()[i], 0);

    // With four bytes per pixel the fill value lands in each colour byte: 3 reads back as
    // 0x030303, not as 0x000003.
    ASSERT_TRUE(image.createNew(4, 2, 32, nullptr, 3));
    EXPECT_EQ(image.BPP(), 32);
    EXPECT_EQ(image.hDC().bytesPerLine(), modGDI::getStride(4, 32));
    EXPECT_EQ(colorAt(image, 3, 1), 0x030303);

    // A size the bitmap cannot have, or a depth the program does not make, keeps what was there.
    for (auto [w, h, bpp] : {std::tuple{0, 5, 8}, std::tuple{5, 0, 32}, std::tuple{-1, 5, 8}, std::tuple{5, 5, 24}}) {
        // The first three sizes fail on one side only, and 5 x 5 at 24 bits has a valid size, so
        // only its depth can refuse it. The checks after the call compare with the 4 x 2 image
        // made above, which shows that a refusal does not drop the old bitmap first.
        EXPECT_FALSE(image.createNew(w, h, bpp, nullptr, 0));
        EXPECT_EQ(image.Width(), 4);
        EXPECT_EQ(image.Height(), 2);
        EXPECT_EQ(image.BPP(), 32);
    }
    EXPECT_EQ(colorAt(image, 0, 0), 0x030303);
}

TEST(clsGDIImage, colourTablesGoInAndOutWholeAndOnlyIn8BitImages)
{
    const modGDI::Palette table = palette({0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x123456});
    clsGDIImage image;
    ASSERT_TRUE(image.createNew(8, 8, 8, table.data(), 0));
    EXPECT_EQ(paletteOf(image), table);
    // The table keeps red in the low byte while Qt's qRgb takes red first, so 0x123456 has to
    // arrive as red 0x56, green 0x34, blue 0x12. A swap of red and blue would pass the round trip
    // above and fail here.
    EXPECT_EQ(image.hDC().color(4), qRgb(0x56, 0x34, 0x12));

    const modGDI::Palette other = palette({0xFFFFFF});
    EXPECT_TRUE(image.setPalette(other.data()));
    EXPECT_EQ(paletteOf(image), other);
    // A null pointer is refused in both directions. It does not mean "use a default table".
    EXPECT_FALSE(image.setPalette(nullptr));
    EXPECT_FALSE(image.getPalette(nullptr));

    clsGDIImage wide;
    modGDI::Palette room{};
    EXPECT_FALSE(wide.getPalette(room.data())); // no bitmap
    ASSERT_TRUE(wide.createNew(2, 2, 32, nullptr, 0));
    // 32-bit pixels hold their colours themselves, so there is no table to read or to replace.
    EXPECT_FALSE(wide.getPalette(room.data()));
    EXPECT_FALSE(wide.setPalette(table.data()));
}

TEST(clsGDIImage, cropKeepsTheCentreRegionAndRefusesSizesNotSmaller)
{
    clsGDIImage image;
    makeCoordinateImage(image, 101, 60);
    // Both sides must be smaller than the image. 101 x 30 fails on the width and 50 x 60 on the
    // height, although the other side would fit.
    EXPECT_FALSE(image.Crop(101, 30));
    EXPECT_FALSE(image.Crop(50, 60));
    EXPECT_FALSE(image.Crop(120, 70));
    EXPECT_EQ(image.Width(), 101);
    EXPECT_EQ(image.Height(), 60);

    ASSERT_TRUE(image.Crop(50, 30));
    EXPECT_EQ(image.Width(), 50);
    EXPECT_EQ(image.Height(), 30);
    EXPECT_EQ(image.BPP(), 32);
    EXPECT_EQ(colorAt(image, 0, 0), 26 | (15 << 8)); // nearest(50.5 - 25) = 26
    // The region starts at (26, 15): vertically 60 / 2 - 30 / 2 = 15. Its last pixel is therefore
    // 26 + 49 = 75 across and 15 + 29 = 44 down.
    EXPECT_EQ(colorAt(image, 49, 29), 75 | (44 << 8));

    const modGDI::Palette table = palette({0, 0x0000FF, 0x00FF00});
    clsGDIImage indexed;
    // Filled with index 2 throughout, so the crop must carry over the raw index together with the
    // table; a fresh bitmap would show index 0.
    ASSERT_TRUE(indexed.createNew(10, 10, 8, table.data(), 2));
    ASSERT_TRUE(indexed.Crop(4, 4));
    EXPECT_EQ(indexed.BPP(), 8);
    EXPECT_EQ(paletteOf(indexed), table);
    EXPECT_EQ(indexAt(indexed, 3, 3), 2);
}

TEST(clsGDIImage, resizingAn8BitImageKeepsItsTableAndIndicesEvenWhenEntryOneIsBlack)
{
    // Entries 0 and 1 are both black: matching colours would fold index 1 into 0.
    const modGDI::Palette table = palette({0x000000, 0x000000, 0xFFFFFF});
    clsGDIImage image;
    ASSERT_TRUE(image.createNew(768, 576, 8, table.data(), 0));
    // Blocks of 48 x 48 pixels with indices 0, 1, 2 in turn.
    clsGDIImage block;
    // Starts at 1 because createNew has already given the whole image index 0.
    for (int index = 1; index <= 2; ++index) {
        ASSERT_TRUE(block.createNew(48, 48, 8, table.data(), index));
        for (int by = 0; by < 12; ++by)
            for (int bx = 0; bx < 16; ++bx)
                if ((bx + by) % 3 == index) {
                    // Both images have the same table, and the indices must pass through unchanged
                    // here too. If this copy matched by colour, the blocks of index 1 would arrive
                    // as 0 and the checks after the resize would fail.
                    ASSERT_TRUE(image.renderImage(&block, bx * 48, by * 48, 48, 48, 0, 3, 0));
                }
    }
    for (int mode : {3, 4}) {
        clsGDIImage copy;
        ASSERT_TRUE(copy.copyFrom(&image, -1));
        // Blocks shrink from 48 x 48 to 45 x 40. The centre of block (1, 1) at 72, 72 moves to 72
        // * 720 / 768 = 67 and 72 * 480 / 576 = 60, well inside the new block at 45-89 by 40-79,
        // so rounding at block edges cannot disturb the check.
        ASSERT_TRUE(copy.Resize(720, 480, mode));
        EXPECT_EQ(copy.Width(), 720);
        EXPECT_EQ(copy.Height(), 480);
        EXPECT_EQ(copy.BPP(), 8);
        EXPECT_EQ(paletteOf(copy), table);
        // The centre of every block keeps the block's index.
        for (int by = 0; by < 12; ++by)
            for (int bx = 0; bx < 16; ++bx)
                ASSERT_EQ(indexAt(copy, (bx * 48 + 24) * 720 / 768, (by * 48 + 24) * 480 / 576), (bx + by) % 3)
                    << "mode " << mode << " block " << bx << ", " << by;
    }
}

TEST(clsGDIImage, halftoneAveragesWhereWholePixelsPick)
{
    clsGDIImage image;
    ASSERT_TRUE(image.createNew(2, 1, 32, nullptr, 0));
    ASSERT_TRUE(image.renderBox(1, 0, 1, 1, 0xFFFFFF));
    clsGDIImage averaged;
    ASSERT_TRUE(averaged.copyFrom(&image, -1));
    ASSERT_TRUE(averaged.Resize(1, 1, 4));
    // One black and one white pixel average to about 0x7F. The wide limits allow for different
    // rounding and weights but exclude both pure colours.
    const int grey = colorAt(averaged, 0, 0) & 0xFF;
    EXPECT_GT(grey, 0x40);
    EXPECT_LT(grey, 0xC0);

    clsGDIImage picked;
    ASSERT_TRUE(picked.copyFrom(&image, -1));
    ASSERT_TRUE(picked.Resize(1, 1, 3));
    // Which of the two pixels mode 3 picks is left open; only a mixture of them is wrong.
    EXPECT_TRUE(colorAt(picked, 0, 0) == 0 || colorAt(picked, 0, 0) == 0xFFFFFF);

    // A mode the context does not take leaves the one set before: here halftone.
    clsGDIImage kept;
    ASSERT_TRUE(kept.createNew(1, 1, 32, nullptr, 0));
    // This call has to come first, since it sets mode 4 on the target's context. The next one
    // passes 32, and a fall back to picking pixels would give pure black or white instead of the
    // grey in averaged.
    ASSERT_TRUE(kept.renderImage(&image, 0, 0, 1, 1, 0, 4, 0));
    ASSERT_TRUE(kept.renderImage(&image, 0, 0, 1, 1, 0, 32, 0));
    EXPECT_EQ(colorAt(kept, 0, 0), colorAt(averaged, 0, 0));
}

TEST(clsGDIImage, copyFromKeepsOrMatchesColoursByDepth)
{
    clsGDIImage target;
    EXPECT_FALSE(target.copyFrom(nullptr, -1));

    const modGDI::Palette table = palette({0x000000, 0x0000FF, 0x00FF00});
    clsGDIImage indexed;
    ASSERT_TRUE(indexed.createNew(3, 1, 8, table.data(), 0));
    ASSERT_TRUE(indexed.renderBox(1, 0, 1, 1, 0x0000FF));
    ASSERT_TRUE(indexed.renderBox(2, 0, 1, 1, 0x00FF00));

    // -1 asks for the source's own depth, so table and indices come along as they are.
    ASSERT_TRUE(target.copyFrom(&indexed, -1));
    EXPECT_EQ(target.BPP(), 8);
    EXPECT_EQ(paletteOf(target), table);
    EXPECT_EQ(indexAt(target, 1, 0), 1);
    EXPECT_EQ(indexAt(target, 2, 0), 2);

    // Going to 32 bits replaces each index by its table colour: index 1 becomes 0x0000FF.
    ASSERT_TRUE(target.copyFrom(&indexed, 32));
    EXPECT_EQ(target.BPP(), 32);
    EXPECT_EQ(colorAt(target, 1, 0), 0x0000FF);
    EXPECT_EQ(colorAt(target, 2, 0), 0x00FF00);

    // From 32 bits into the new, all-black table: everything becomes index 0.
    clsGDIImage wide;
    ASSERT_TRUE(wide.copyFrom(&target, -1));
    ASSERT_TRUE(target.copyFrom(&wide, 8));
    EXPECT_EQ(target.BPP(), 8);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(indexAt(target, x, 0), 0);

    // An image can copy itself.
    ASSERT_TRUE(wide.copyFrom(&wide, -1));
    // The last pixel is still green, so the old pixels were not lost while the image was both
    // source and target.
    EXPECT_EQ(colorAt(wide, 2, 0), 0x00FF00);
}

TEST(clsGDIImage, colourMatchingTakesTheNearestEntryAndTheLowestIndexOnTies)
{
    // Entries 1 and 2 are the same grey; entries 3 and 4 lie equally far from blue 105.
    const modGDI::Palette table = palette({0x0000C8, 0x0A0A0A, 0x0A0A0A, 0x640000, 0x6E0000});
    clsGDIImage image;
    ASSERT_TRUE(image.createNew(4, 4, 8, table.data(), 0));
    // 0x0C0C0C is two steps per channel from entries 1 and 2, which tie, so the lower index 1
    // wins. The box covers x and y from 1 to 2.
    ASSERT_TRUE(image.renderBox(1, 1, 2, 2, 0x0C0C0C));
    EXPECT_EQ(indexAt(image, 1, 1), 1);
    EXPECT_EQ(indexAt(image, 2, 2), 1);
    EXPECT_EQ(indexAt(image, 3, 3), 0); // the box's right and bottom edges are outside it
    EXPECT_EQ(indexAt(image, 0, 1), 0);
    // Blue 105 lies five from entry 3 (100) and five from entry 4 (110); the tie goes to 3.
    ASSERT_TRUE(image.renderBox(0, 0, 1, 1, 0x690000));
    EXPECT_EQ(indexAt(image, 0, 0), 3);

    // Copying 32-bit pixels in matches the same way.
    clsGDIImage wide;
    ASSERT_TRUE(wide.createNew(2, 1, 32, nullptr, 0));
    ASSERT_TRUE(wide.renderBox(0, 0, 1, 1, 0x0A0A0A));
    ASSERT_TRUE(wide.renderBox(1, 0, 1, 1, 0x690000));
    // Drawn at x 2 and 3 of row 0, which the boxes above did not touch, so these indices can only
    // come from the copy.
    ASSERT_TRUE(image.renderImage(&wide, 2, 0, 2, 1, 0, 3, 0));
    EXPECT_EQ(indexAt(image, 2, 0), 1);
    EXPECT_EQ(indexAt(image, 3, 0), 3);
}

TEST(clsGDIImage, renderImageMethodsAndTransparentColours)
{
    clsGDIImage target;
    // Fill byte 0xFF makes a 32-bit image white, so a pixel left out later is easy to tell from a
    // black one that was copied.
    ASSERT_TRUE(target.createNew(4, 1, 32, nullptr, 0xFF));
    EXPECT_FALSE(target.renderImage(nullptr, 0, 0, 4, 1, 0, 3, 0));

    const modGDI::Palette table = palette({0x000000, 0x0000FF, 0xFF0000});
    clsGDIImage source;
    ASSERT_TRUE(source.createNew(4, 1, 8, table.data(), 0));
    ASSERT_TRUE(source.renderBox(1, 0, 1, 1, 0x0000FF));
    ASSERT_TRUE(source.renderBox(2, 0, 1, 1, 0xFF0000));

    // Method 5 reports success yet draws nothing: pixel 0 stays white although the source is black
    // there.
    EXPECT_TRUE(target.renderImage(&source, 0, 0, 4, 1, 5, 3, 0));
    EXPECT_EQ(colorAt(target, 0, 0), 0xFFFFFF);

    // Method 1 leaves out the source pixels of the transparent colour, here black and red.
    ASSERT_TRUE(target.renderImage(&source, 0, 0, 4, 1, 1, 3, 0));
    EXPECT_EQ(colorAt(target, 0, 0), 0xFFFFFF);
    EXPECT_EQ(colorAt(target, 1, 0), 0x0000FF);
    EXPECT_EQ(colorAt(target, 2, 0), 0xFF0000);
    // Painted white again, because pixel 1 is already red from the last call and would hide
    // whether the red source pixel was skipped.
    ASSERT_TRUE(target.renderBox(0, 0, 4, 1, 0xFFFFFF));
    ASSERT_TRUE(target.renderImage(&source, 0, 0, 4, 1, 1, 3, 0x0000FF));
    EXPECT_EQ(colorAt(target, 0, 0), 0);
    EXPECT_EQ(colorAt(target, 1, 0), 0xFFFFFF);

    // -1 names no colour: every pixel is copied, black included.
    ASSERT_TRUE(target.renderBox(0, 0, 4, 1, 0xFFFFFF));
    ASSERT_TRUE(target.renderImage(&source, 0, 0, 4, 1, 1, 0, -1));
    EXPECT_EQ(colorAt(target, 0, 0), 0);
    EXPECT_EQ(colorAt(target, 3, 0), 0);

    // Stretched and clipped at the edges.
    ASSERT_TRUE(target.renderImage(&source, -4, 0, 8, 1, 0, 3, 0));
    // Four source pixels stretched over eight take two target pixels each. With the start at -4,
    // source pixels 0 and 1 fall outside, so the target shows blue, blue, black, black.
    EXPECT_EQ(colorAt(target, 0, 0), 0xFF0000);
    EXPECT_EQ(colorAt(target, 1, 0), 0xFF0000);
    EXPECT_EQ(colorAt(target, 2, 0), 0);
}

TEST(clsGDIImage, bitmapFilesRoundTripAtTheirOwnDepth)
{
    TempFolder dir;
    const modGDI::Palette table = palette({0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080});
    clsGDIImage indexed;
    // The five colours differ, so drawing by colour stores exactly index (x + y) % 5, the value
    // expected after loading.
    ASSERT_TRUE(indexed.createNew(13, 7, 8, table.data(), 0));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_TRUE(indexed.renderBox(x, y, 1, 1, modGDI::getPaletteColor(&table[4 * ((x + y) % 5)])));
    ASSERT_TRUE(modPicture::SavePicture(indexed.getPicture(), dir.file("i.bmp")));

    const QByteArray bytes = testSupport::readBytes(dir.file("i.bmp"));
    // File header, info header, 256 table entries of four bytes, then the rows. Rows of 13 pixels
    // are padded to 16 bytes: 54 + 1024 + 16 * 7 = 1190.
    ASSERT_EQ(bytes.size(), 14 + 40 + 1024 + modGDI::getStride(13, 8) * 7);
    EXPECT_EQ(bytes.left(2), "BM");
    EXPECT_EQ(uint8_t(bytes[28]), 8); // bits per pixel
    EXPECT_EQ(uint8_t(bytes[14 + 40 + 1024]), 1); // the bottom row first: (0, 6) has index 1

    clsGDIImage back;
    // The same object takes all three files in turn, so depth and size must follow the file and
    // not the picture loaded before.
    ASSERT_TRUE(back.openFrom(dir.file("i.bmp")));
    EXPECT_EQ(back.BPP(), 8);
    EXPECT_EQ(back.Width(), 13);
    EXPECT_EQ(back.Height(), 7);
    EXPECT_EQ(paletteOf(back), table);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(indexAt(back, x, y), (x + y) % 5);

    clsGDIImage wide;
    makeCoordinateImage(wide, 5, 3);
    ASSERT_TRUE(modPicture::SavePicture(wide.getPicture(), dir.file("w.bmp")));
    EXPECT_EQ(uint8_t(testSupport::readBytes(dir.file("w.bmp"))[28]), 32);
    ASSERT_TRUE(back.openFrom(dir.file("w.bmp")));
    EXPECT_EQ(back.BPP(), 32);
    EXPECT_EQ(colorAt(back, 4, 2), 4 | (2 << 8));

    // A 24-bit file keeps its colours in a 32-bit image.
    QImage rgb(3, 2, QImage::Format_RGB888);
    rgb.fill(QColor(10, 20, 30));
    ASSERT_TRUE(rgb.save(dir.file("rgb.bmp"), "BMP"));
    // A check on the input: the case means something only if Qt really wrote 24 bits per pixel.
    ASSERT_EQ(uint8_t(testSupport::readBytes(dir.file("rgb.bmp"))[28]), 24);
    ASSERT_TRUE(back.openFrom(dir.file("rgb.bmp")));
    EXPECT_EQ(back.BPP(), 32);
    EXPECT_EQ(colorAt(back, 2, 1), 10 | (20 << 8) | (30 << 16));

    EXPECT_FALSE(modPicture::SavePicture(QImage(), dir.file("none.bmp")));
}

TEST(clsGDIImage, openFromTakesJpegOnlyForAnExactJpgName)
{
    TempFolder dir;
    logCapture log;
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(qRgb(200, 100, 50));
    ASSERT_TRUE(photo.save(dir.file("photo.jpg"), "JPEG"));
    // Same picture, name in capitals. Only the spelling of the extension can explain why one file
    // loads and the other does not.
    ASSERT_TRUE(photo.save(dir.file("photo.JPG"), "JPEG"));
    testSupport::writeBytes(dir.file("broken.jpg"), "not a picture");
    testSupport::writeBytes(dir.file("broken.bmp"), "BM not a bitmap");

    clsGDIImage image;
    ASSERT_TRUE(image.openFrom(dir.file("photo.jpg")));
    EXPECT_EQ(image.Width(), 40);
    EXPECT_EQ(image.Height(), 30);
    EXPECT_EQ(image.BPP(), 32);
    // JPEG is lossy, so red may be up to 8 away from 200.
    EXPECT_NEAR(colorAt(image, 20, 15) & 0xFF, 200, 8);

    EXPECT_FALSE(image.openFrom(dir.file("photo.JPG")));
    EXPECT_FALSE(image.openFrom(dir.file("broken.bmp")));
    EXPECT_FALSE(image.openFrom(dir.file("missing.bmp")));
    EXPECT_EQ(image.Width(), 40); // the last picture stays
    // One message for each of the three refused files above. The .jpg failures come later because
    // they raise errors and would be a different path.
    EXPECT_EQ(log.text().count(QStringLiteral("GDI: Unable to load file.")), 3);
    EXPECT_TRUE(log.text().contains(QStringLiteral("GDI: Loading image from ") + dir.file("photo.JPG")));

    // The picture loader's errors pass to the caller.
    for (auto [name, number] : {std::pair{"missing.jpg", 53L}, std::pair{"broken.jpg", 481L}}) {
        try {
            image.openFrom(dir.file(name));
            // Reached only if nothing was raised. ADD_FAILURE does not end the test, so the second
            // name is still tried.
            ADD_FAILURE() << name << " loaded";
        } catch (const clsError& e) {
            EXPECT_EQ(e.Number(), number) << name;
        }
    }
}

TEST(clsGDIImage, aPictureOfNoBitmapIsRefusedWithTheMessage)
{
    logCapture log;
    clsGDIImage image;
    EXPECT_TRUE(image.getPicture().isNull());
    EXPECT_TRUE(log.text().contains(QStringLiteral("Message: OleCreatePictureIndirect return value -2147024809")));
    EXPECT_FALSE(image.createFromPicture(QImage()));

    QImage indexed(2, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0)});
    indexed.fill(1);
    ASSERT_TRUE(image.createFromPicture(indexed));
    EXPECT_EQ(image.BPP(), 8);
    // The picture held index 1 here, so 0 shows that its raw indices are not taken over either,
    // although the depth stays 8.
    EXPECT_EQ(indexAt(image, 1, 1), 0); // its colours are not carried over
}
