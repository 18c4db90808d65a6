/*
 * Draws on small images through the pixel operations and compares the resulting pixel values, then
 * checks the helpers that take integers apart. An image is first handed to GDIImageSelect, and the
 * next fill, replace or outline call works on it in place and uses the selection up, so the tests
 * select again before each call they want to succeed. The calls return 0 on success. The outline
 * is checked on hand-drawn pictures, on random ones against a slow direct search, and on a large
 * one against the clock.
 */
#include "platform/bitOps.h"
#include "platform/pixelOps.h"
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <random>

namespace {

// An 8-bit image from rows of indices.
QImage indexedImage(const std::vector<std::vector<int>>& rows)
{
    // The first row sets the width, so there must be at least one row and the others must be no
    // shorter.
    QImage image(int(rows[0].size()), int(rows.size()), QImage::Format_Indexed8);
    // setPixel refuses an index that has no entry in the colour table. With 256 entries each 8-bit
    // index can be stored; the colours are all black because the tests compare indices.
    image.setColorTable(QList<QRgb>(256, qRgb(0, 0, 0)));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, uint(rows[y][x]));
    return image;
}

// The reverse of indexedImage, so that a whole picture can be compared with a literal.
std::vector<std::vector<int>> indices(const QImage& image)
{
    std::vector<std::vector<int>> rows(image.height(), std::vector<int>(image.width()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            rows[y][x] = image.pixelIndex(x, y);
    return rows;
}

} // namespace

TEST(pixelOps, fillAndReplaceSetExactPixelValuesAtBothDepths)
{
    QImage small = indexedImage({{0, 1, 2}, {2, 1, 0}});
    ASSERT_EQ(GDIImageSelect(&small), 0);
    EXPECT_EQ(GDIColorReplace(1, 7), 0);
    EXPECT_EQ(indices(small), (std::vector<std::vector<int>>{{0, 7, 2}, {2, 7, 0}}));
    ASSERT_EQ(GDIImageSelect(&small), 0);
    EXPECT_EQ(GDIColorFill(3), 0);
    EXPECT_EQ(indices(small), (std::vector<std::vector<int>>{{3, 3, 3}, {3, 3, 3}}));

    // A 32-bit pixel value is the colour part with blue in the lowest byte.
    QImage wide(2, 1, QImage::Format_RGB32);
    // qRgb also sets the alpha byte to 255, while the value searched for below, 0x010203, has
    // none: the match is on the colour part.
    wide.fill(qRgb(1, 2, 3));
    ASSERT_EQ(GDIImageSelect(&wide), 0);
    EXPECT_EQ(GDIColorReplace(0x010203, 0x0A0B0C), 0);
    EXPECT_EQ(wide.pixel(1, 0), qRgb(0x0A, 0x0B, 0x0C));
    ASSERT_EQ(GDIImageSelect(&wide), 0);
    EXPECT_EQ(GDIColorFill(3), 0);
    EXPECT_EQ(wide.pixel(0, 0), qRgb(0, 0, 3));
}

TEST(pixelOps, refusesMissingSelectionsAndValuesNoPixelCanHold)
{
    QImage small = indexedImage({{5, 5}});
    EXPECT_NE(GDIImageSelect(nullptr), 0);
    EXPECT_NE(GDIColorFill(1), 0);
    QImage null;
    EXPECT_NE(GDIImageSelect(&null), 0);

    // The image is selected anew before each refused call, so that the refusal comes from the
    // value and not from a missing selection.
    ASSERT_EQ(GDIImageSelect(&small), 0);
    EXPECT_NE(GDIColorFill(256), 0);
    ASSERT_EQ(GDIImageSelect(&small), 0);
    EXPECT_NE(GDIColorReplace(5, -1), 0);
    ASSERT_EQ(GDIImageSelect(&small), 0);
    // The size is the bad argument here; the three pixel values would fit.
    EXPECT_NE(GDIRenderOutline(-1, 5, 0, 1), 0);
    EXPECT_EQ(indices(small), (std::vector<std::vector<int>>{{5, 5}}));

    // An operation uses the selection up.
    ASSERT_EQ(GDIImageSelect(&small), 0);
    EXPECT_EQ(GDIColorFill(1), 0);
    // Refused for want of a selection, so the pixel keeps the 1 of the first fill.
    EXPECT_NE(GDIColorFill(2), 0);
    EXPECT_EQ(small.pixelIndex(0, 0), 1);
}

TEST(pixelOps, outlineMarksBackgroundWithinARoundDistanceOfTheForeground)
{
    // Foreground 2 in the centre; background 0; a 4 that is neither stays.
    QImage image = indexedImage({
        {0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 4, 0},
        {0, 0, 0, 2, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0},
    });
    // The arguments are size, foreground, background and outline value. With size 2 a pixel is in
    // reach when dx² + dy² is at most 4: one step diagonally gives 1 + 1 = 2 and is marked, two
    // across and one down gives 4 + 1 = 5 and is not, which makes the diamond below.
    ASSERT_EQ(GDIImageSelect(&image), 0);
    ASSERT_EQ(GDIRenderOutline(2, 2, 0, 3), 0);
    EXPECT_EQ(indices(image), (std::vector<std::vector<int>>{
                                  {0, 0, 0, 0, 0, 0, 0},
                                  {0, 0, 0, 3, 0, 0, 0},
                                  {0, 0, 3, 3, 3, 4, 0},
                                  {0, 3, 3, 2, 3, 3, 0},
                                  {0, 0, 3, 3, 3, 0, 0},
                                  {0, 0, 0, 3, 0, 0, 0},
                                  {0, 0, 0, 0, 0, 0, 0},
                              }));

    // The new outline does not count as foreground even when it has the same value, and the
    // outline reaches the image's edges without passing them.
    QImage edge = indexedImage({{1, 0, 0, 0}});
    // If the freshly marked column 1 counted as foreground, column 2 would be within 1 of it, and
    // the outline would run on to the right edge.
    ASSERT_EQ(GDIImageSelect(&edge), 0);
    ASSERT_EQ(GDIRenderOutline(1, 1, 0, 1), 0);
    EXPECT_EQ(indices(edge), (std::vector<std::vector<int>>{{1, 1, 0, 0}}));

    QImage wide(3, 1, QImage::Format_RGB32);
    wide.fill(qRgb(0, 0, 0));
    wide.setPixel(0, 0, qRgb(0, 0, 2));
    ASSERT_EQ(GDIImageSelect(&wide), 0);
    ASSERT_EQ(GDIRenderOutline(1, 2, 0, 0x030000), 0);
    EXPECT_EQ(wide.pixel(1, 0), qRgb(3, 0, 0));
    EXPECT_EQ(wide.pixel(2, 0), qRgb(0, 0, 0));
}

TEST(pixelOps, outlineOfRandomImagesEqualsTheDistanceRuleTakenPixelByPixel)
{
    // Random pictures of foreground 1, background 0 and other values, the outline checked against
    // its definition: background within size (round distance) of a foreground pixel as it was.
    std::mt19937 random(15);
    // The first 50 rounds use sizes 0 to 6, the last 10 sizes up to 59, which can exceed the
    // diagonal of the largest picture (40 by 30). Size 0 reaches just the foreground pixel itself
    // and so marks nothing.
    for (int round = 0; round < 60; ++round) {
        const int width = 1 + int(random() % 40);
        const int height = 1 + int(random() % 30);
        const int size = round < 50 ? int(random() % 7) : int(random() % 60);
        // About one pixel in 2 to 41 becomes foreground, from crowded to nearly empty pictures.
        const unsigned density = 2 + random() % 40;
        std::vector<std::vector<int>> rows(static_cast<size_t>(height), std::vector<int>(static_cast<size_t>(width)));
        for (auto& row : rows)
            for (int& v : row)
                v = random() % density == 0 ? 1 : random() % 9 == 0 ? 2 : 0;
        QImage image = indexedImage(rows);
        ASSERT_EQ(GDIImageSelect(&image), 0);
        ASSERT_EQ(GDIRenderOutline(size, 1, 0, 3), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool near = false;
                // Searches rows, not image, because the call has already changed the image and its
                // outline must not be taken for foreground.
                for (int fy = 0; fy < height && !near; ++fy)
                    for (int fx = 0; fx < width && !near; ++fx)
                        near = rows[fy][fx] == 1 && (fx - x) * (fx - x) + (fy - y) * (fy - y) <= size * size;
                const int expected = rows[y][x] == 0 && near ? 3 : rows[y][x];
                ASSERT_EQ(image.pixelIndex(x, y), expected)
                    << "round " << round << " size " << size << " at " << x << "," << y;
            }
    }
}

TEST(pixelOps, aWideOutlineAroundMuchForegroundTakesNoLongerThanAThinOne)
{
    // An outline as wide as a settings or project file may ask for, around a large block of text
    // pixels: the left half of the image is foreground, so the outline is the band of columns
    // within 200 pixels of it.
    QImage image(1000, 400, QImage::Format_Indexed8);
    // The pixels are written straight into the scan lines below, columns 0 to 499 of each row.
    image.setColorTable(QList<QRgb>(256, qRgb(0, 0, 0)));
    image.fill(0);
    for (int y = 0; y < image.height(); ++y)
        std::fill_n(image.scanLine(y), 500, uchar(1));
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(GDIImageSelect(&image), 0);
    ASSERT_EQ(GDIRenderOutline(200, 1, 0, 3), 0);
    // Visiting the whole disc around each foreground pixel would take about 125,000 steps for each
    // of 200,000 pixels, some 25 thousand million in all. The limit leaves room for slow machines
    // but not for that.
    EXPECT_LT(timer.elapsed(), 5000);
    // First, middle and last row. Column 699 is exactly 200 from the last foreground column 499
    // and is marked; 700 is 201 away and is not.
    for (const int y : {0, 199, 399}) {
        EXPECT_EQ(image.pixelIndex(499, y), 1);
        EXPECT_EQ(image.pixelIndex(500, y), 3);
        EXPECT_EQ(image.pixelIndex(699, y), 3);
        EXPECT_EQ(image.pixelIndex(700, y), 0);
    }
}

TEST(bitOps, takesColoursAndWordsApart)
{
    // Red is the lowest byte here, the reverse of the 32-bit pixel values above, where blue is.
    EXPECT_EQ(getRed(0x00332211), 0x11);
    EXPECT_EQ(getGreen(0x00332211), 0x22);
    EXPECT_EQ(getBlue(0x00332211), 0x33);
    // A negative colour must still give 0 to 255, with no sign carried into the result.
    EXPECT_EQ(getRed(-1), 255);
    EXPECT_EQ(getBlue(-1), 255);

    // A set bit is promised as non-zero, not as 1.
    EXPECT_NE(getBit(0b100, 2), 0);
    EXPECT_EQ(getBit(0b100, 1), 0);
    EXPECT_NE(getBit(int32_t(0x80000000u), 31), 0);
    // Positions outside 0 to 31 read as clear even when all bits are set; a plain C++ shift by
    // such a count would be undefined.
    EXPECT_EQ(getBit(-1, 32), 0);
    EXPECT_EQ(getBit(-1, -1), 0);

    EXPECT_EQ(reverseInteger(0x1234), 0x3412);
    EXPECT_EQ(reverseInteger(int16_t(0x00FF)), int16_t(0xFF00));
    EXPECT_EQ(reverseLong(0x12345678), 0x78563412);
    EXPECT_EQ(reverseLong(0x000000FF), int32_t(0xFF000000u));
}
