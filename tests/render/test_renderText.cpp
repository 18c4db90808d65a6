/*
 * Checks how text is measured, placed, outlined and coloured on 32-bit and 8-bit images. Expected
 * places are computed from the measured size of the same text, so the tests do not depend on the
 * exact letter shapes, only on small tolerances for the space around them. The pixel helpers
 * reduce a drawn image to the rectangle that holds its ink, and the tests compare that rectangle
 * with the computed one.
 */
#include "core/modConvert.h"
#include "gdiTestSupport.h"
#include "render/clsGDIFont.h"
#include "render/clsGDIImage.h"
#include "render/gdiDrawing.h"
#include <QRect>
#include <gtest/gtest.h>

using namespace gdiTest;

namespace {

// The tests use quality 3 where only the full text colour may appear and quality 4 where smoothed
// edges are wanted.
std::unique_ptr<clsGDIFont> makeFont(int32_t size, int32_t quality)
{
    auto font = std::make_unique<clsGDIFont>();
    font->setName("DejaVu Sans");
    font->setSize(size);
    font->setQuality(quality);
    return font;
}

QSize measured(clsGDIFont& font, const QString& text) { return gdiDrawing::measureText(*font.Handle(), text); }

// The smallest rectangle holding every pixel that differs from the colour.
QRect changedArea(const clsGDIImage& image, int32_t unchanged)
{
    // Uniting with an empty rectangle gives the other one, so the first hit sets the area, and an
    // image without a hit returns an empty rectangle that callers can test for.
    QRect area;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (colorAt(image, x, y) != unchanged)
                area |= QRect(x, y, 1, 1);
    return area;
}

// Searches only inside the given rectangle, which lets a caller look at one line of text by
// itself.
QRect inkOfIndex(const clsGDIImage& image, int index, const QRect& within)
{
    QRect area;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (indexAt(image, x, y) == index)
                area |= QRect(x, y, 1, 1);
    return area;
}

} // namespace

TEST(renderText, measuresLinesAtCrLfWithTheWidestLineAndCellHighLines)
{
    auto font = makeFont(20, 4);
    clsGDIImage image; // measuring needs no bitmap
    EXPECT_EQ(image.getTextHeight(font.get(), "one"), 20);
    // The height is the number of lines times the font size, 3 * 20 = 60, whatever letters the
    // lines contain.
    EXPECT_EQ(image.getTextHeight(font.get(), "one\r\ntwo\r\nthree"), 60);
    EXPECT_EQ(image.getTextHeight(font.get(), ""), 0);
    EXPECT_EQ(measured(*font, "ab\r\nabcdef").width(), measured(*font, "abcdef").width());
    EXPECT_GT(measured(*font, "a&b").width(), measured(*font, "ab").width()); // "&" is drawn, not a prefix
    EXPECT_GT(measured(*font, "a very long line of text").width(), measured(*font, "a very long").width()); // no wrapping

    EXPECT_EQ(image.getTextWidth(nullptr, "x"), 0);
    EXPECT_EQ(image.getTextHeight(nullptr, "x"), 0);
}

TEST(renderText, anAbsurdCellHeightFromATemplateIsMeasuredAndRefusedWithoutOverflow)
{
    auto font = makeFont(2000000000, 4);
    clsGDIImage image;
    ASSERT_TRUE(image.createNew(64, 32, 8, nullptr, 0));
    // Two lines of 2000000000 would make 4000000000, more than 32 bits with a sign can hold, so
    // the height stops at the largest such value.
    EXPECT_EQ(image.getTextHeight(font.get(), "one\r\ntwo"), 2147483647);
    for (const int32_t alignment : {0, 5, 10}) {
        EXPECT_NO_THROW(image.renderText(font.get(), "one\r\ntwo", 0, 0, 64, 32, 0xFFFFFF, alignment, 0, 0));
        // With an outline the call has to fail, but it may do so in two ways: by returning false,
        // where no error number is raised, or by raising overflow.
        const long raised = testSupport::raisedNumber(
            [&] { EXPECT_FALSE(image.renderText(font.get(), "one\r\ntwo", 0, 0, 64, 32, 0xFFFFFF, alignment, 2, 0)); });
        EXPECT_TRUE(raised == 0 || raised == vbErrors::overflow) << raised;
    }
}

TEST(renderText, theWidthIsFivePerCentWiderThanMeasuredWithHalvesToEven)
{
    // Runs of a monospaced letter find texts of the measured widths wanted.
    struct Case {
        int measured, width;
    };
    // Five per cent more gives 210 for 200 and 15.75, so 16, for 15. The other two land on a half
    // and go to the even neighbour: 10.5 becomes 10 and 31.5 becomes 32.
    for (const Case& c : {Case{200, 210}, Case{15, 16}, Case{10, 10}, Case{30, 32}}) {
        bool found = false;
        // Which size and length give a wanted width depends on the installed font, so sizes 6 to
        // 60 and runs of 1 to 40 letters are tried until one fits. The check after the loops keeps
        // a case from passing without being tested.
        for (int size = 6; size <= 60 && !found; ++size) {
            clsGDIFont font;
            font.setName("DejaVu Sans Mono");
            font.setSize(size);
            for (int n = 1; n <= 40 && !found; ++n) {
                const QString text(n, u'M');
                if (measured(font, text).width() != c.measured)
                    continue;
                found = true;
                EXPECT_EQ(clsGDIImage().getTextWidth(&font, text), c.width) << c.measured;
                EXPECT_EQ(clsGDIImage().getTextHeight(&font, text), size);
            }
        }
        EXPECT_TRUE(found) << "no text measures " << c.measured;
    }
}

TEST(renderText, alignmentBitsPlaceTheTextInItsBox)
{
    auto font = makeFont(24, 3);
    const QString text = QStringLiteral("Mg\r\nMMMM");
    const QSize size = measured(*font, text);
    const int tw = size.width();
    const int th = size.height();
    struct Case {
        int alignment;
        int x, y;
    };
    // Bit 1 centres across, bit 2 moves right, bit 4 centres down and bit 8 moves to the bottom; 0
    // is the top left. The bits add up instead of excluding each other: for 3 the text is centred
    // first and then shifted by the full free width, bw - tw, which takes it beyond the plain
    // right-aligned place.
    const int bx = 10, by = 20, bw = 300, bh = 150;
    const Case cases[] = {
        {0, bx, by},
        {1, int(nearest(bw / 2.0 + bx - tw / 2.0)), by},
        {2, bx + bw - tw, by},
        {3, int(nearest(bw / 2.0 + bx - tw / 2.0)) + bw - tw, by},
        {4, bx, int(nearest(bh / 2.0 + by - th / 2.0))},
        {8, bx, by + bh - th},
        {5, int(nearest(bw / 2.0 + bx - tw / 2.0)), int(nearest(bh / 2.0 + by - th / 2.0))},
    };
    for (const Case& c : cases) {
        clsGDIImage image;
        ASSERT_TRUE(image.createNew(400, 400, 32, nullptr, 0));
        ASSERT_TRUE(image.renderText(font.get(), text, bx, by, bw, bh, 0xFFFFFF, c.alignment, 0, 0));
        const QRect ink = changedArea(image, 0);
        ASSERT_FALSE(ink.isEmpty());
        // The ink must lie inside the measured rectangle and start close to its top left corner.
        // The few pixels allowed are the blank space that letters have within their cells.
        EXPECT_TRUE(QRect(c.x, c.y, tw, th).contains(ink)) << "alignment " << c.alignment;
        EXPECT_LE(ink.left() - c.x, 4) << "alignment " << c.alignment;
        EXPECT_LE(ink.top() - c.y, 6) << "alignment " << c.alignment;
    }
}

TEST(renderText, anOutlinedTwoLineTextIsOneBlockWithEachLineCentred)
{
    auto font = makeFont(30, 4);
    const QString text = QStringLiteral("HHHHHHHH\r\nHH");
    const QSize size = measured(*font, text);
    const int o = 3;
    // 5 is centred both ways (1 + 4) and 10 is bottom right (2 + 8).
    for (int alignment : {1, 2, 5, 10}) {
        clsGDIImage image;
        ASSERT_TRUE(image.createNew(500, 300, 32, nullptr, 0xFF));
        ASSERT_TRUE(image.renderText(font.get(), text, 40, 30, 400, 200, 0x0000FF, alignment, o, 0x00FF00));
        // The place is worked out from the text's size without the outline, while the block is 2 *
        // o = 6 pixels larger each way. A right-aligned block thus ends 6 pixels beyond the box,
        // at 446 instead of 440.
        int x = 40, y = 30;
        if (alignment & 1)
            x = int(nearest(400 / 2.0 + 40 - size.width() / 2.0));
        if (alignment & 2)
            x = x + 400 - size.width();
        if (alignment & 4)
            y = int(nearest(200 / 2.0 + 30 - size.height() / 2.0));
        if (alignment & 8)
            y = y + 200 - size.height();
        // Only the letters and their outline are drawn: the outline picture's black background is
        // left out, so the block's corners keep the white behind it.
        const QRect block(x, y, size.width() + 2 * o, size.height() + 2 * o);
        const QRect changed = changedArea(image, 0xFFFFFF);
        EXPECT_TRUE(block.contains(changed)) << "alignment " << alignment;
        EXPECT_GE(changed.width(), block.width() - 2 * o) << "alignment " << alignment;
        for (const QPoint corner : {block.topLeft(), block.topRight(), block.bottomLeft(), block.bottomRight()})
            EXPECT_EQ(colorAt(image, corner.x(), corner.y()), 0xFFFFFF) << "alignment " << alignment;
        // This is the corner of the first line's cell inside the outline margin. It lies above the
        // top of the H, so it shows whether the cell's background was painted.
        EXPECT_EQ(colorAt(image, x + o, y + o), 0xFFFFFF) << "alignment " << alignment;
    }

    // On an 8-bit subpicture (entry 1 white, every other entry black) the outline marks index 1
    // and each line is centred in the block.
    const modGDI::Palette table = palette({0x000000, 0xFFFFFF});
    clsGDIImage picture;
    ASSERT_TRUE(picture.createNew(500, 300, 8, table.data(), 0));
    // The letters are black and only the outline is white, so the pixels with index 1 are the
    // outline alone.
    ASSERT_TRUE(picture.renderText(font.get(), text, 0, 0, 500, 300, 0, 5, o, 0xFFFFFF));
    const QRect block(int(nearest(250 - size.width() / 2.0)), int(nearest(150 - size.height() / 2.0)),
                      size.width() + 2 * o, size.height() + 2 * o);
    EXPECT_TRUE(block.contains(inkOfIndex(picture, 1, picture.hDC().rect())));
    // Entries from 2 up are black like entry 0 and would look the same, so only the index tells
    // that black was matched to the first of them.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 500; ++x)
            ASSERT_LE(indexAt(picture, x, y), 1);
    for (int line = 0; line < 2; ++line) {
        const QRect band(block.left(), block.top() + o + line * 30, block.width(), 30);
        const QRect ink = inkOfIndex(picture, 1, band);
        ASSERT_FALSE(ink.isEmpty()) << "line " << line;
        // Compares the free space left and right of the ink. The short second line would fail here
        // if it were aligned to the left of the wider first one.
        EXPECT_LE(std::abs((ink.left() - block.left()) - (block.right() - ink.right())), 3) << "line " << line;
    }
}

TEST(renderText, blackTextIsDrawnInColour16AndTheTextIsMatchedInto8BitImages)
{
    auto font = makeFont(20, 3);
    clsGDIImage image;
    ASSERT_TRUE(image.createNew(100, 40, 32, nullptr, 0));
    // The text is asked for in colour 0, the same as the background. Because it is drawn in 16, it
    // can be told apart from the untouched pixels.
    ASSERT_TRUE(image.renderText(font.get(), "Text", 0, 0, 100, 40, 0, 0, 0, 0));
    bool found = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            ASSERT_TRUE(colorAt(image, x, y) == 0 || colorAt(image, x, y) == 16);
            found = found || colorAt(image, x, y) == 16;
        }
    EXPECT_TRUE(found);

    // Antialiased text on an 8-bit image: every pixel is an entry of its table, the nearest one.
    const modGDI::Palette table = palette({0x000000, 0x0000FF, 0x000080});
    clsGDIImage indexed;
    ASSERT_TRUE(indexed.createNew(100, 40, 8, table.data(), 0));
    auto smooth = makeFont(20, 4);
    ASSERT_TRUE(indexed.renderText(smooth.get(), "Text", 0, 0, 100, 40, 0x0000FF, 0, 0, 0));
    const QRect ink = inkOfIndex(indexed, 1, indexed.hDC().rect());
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRect(QPoint(0, 0), measured(*smooth, "Text")).contains(ink));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_LE(indexAt(indexed, x, y), 2);

    // Without a font, or on an image for which no bitmap was created, drawing reports false
    // instead of raising an error.
    EXPECT_FALSE(image.renderText(nullptr, "Text", 0, 0, 100, 40, 0, 0, 0, 0));
    clsGDIImage empty;
    EXPECT_FALSE(empty.renderText(font.get(), "Text", 0, 0, 100, 40, 0, 0, 0, 0));
}
