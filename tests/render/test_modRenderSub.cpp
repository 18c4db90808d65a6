/*
 * Exercises subtitle rendering from a track's style down to saved bitmaps and the preview picture.
 * initializeRender turns a clsSubtitle into the shared renderPalette, renderOutline and
 * renderFont; renderBlock then draws one block from that shared state and writes the place into
 * the block's oX and oY. So initializeRender has to run before renderBlock, and again when the
 * style changes. renderSubFile and renderPreview take the style themselves, and their results are
 * compared with blocks drawn directly. The global project adds settings such as the resolution,
 * which the tests change in place.
 */
#include "render/modRenderSub.h"
#include "core/clsError.h"
#include "core/modConvert.h"
#include "model/clsSource.h"
#include "model/clsVideo.h"
#include "render/clsSubFile.h"
#include "render/modPicture.h"
#include "renderSubTestSupport.h"
#include <QFile>
#include <QSet>
#include "support/projectFixture.h"
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace modRenderSub;

namespace {

using testSupport::fourThreeTitle;

// A SubRip file of the texts, one entry a second, read into a subtitle file.
std::unique_ptr<clsSubFile> subFileOf(const QString& fileName, const QStringList& texts)
{
    // Entry i starts at second i + 1 and lasts half a second: i = 0 gives 00:00:01,000 -->
    // 00:00:01,500. The seconds don't carry into minutes, so the list should stay under 60 texts.
    // The text is filled in last, so a placeholder inside it is left alone.
    QByteArray srt;
    for (int i = 0; i < texts.size(); ++i)
        srt += QStringLiteral("%1\r\n00:00:%2,000 --> 00:00:%3,500\r\n%4\r\n\r\n")
                   .arg(i + 1)
                   .arg(i + 1, 2, 10, QChar('0'))
                   .arg(i + 1, 2, 10, QChar('0'))
                   .arg(texts[i])
                   .toUtf8();
    testSupport::writeBytes(fileName, srt);
    auto file = std::make_unique<clsSubFile>();
    EXPECT_TRUE(file->openFrom(fileName, 65001));
    EXPECT_EQ(file->blockCount(), texts.size());
    return file;
}

clsSubBlock blockOf(const QString& text)
{
    clsSubBlock block;
    block.Text = text;
    return block;
}

// An entry takes four bytes of the palette, so entry 2 starts at byte 8. Entry 0 is the
// background, 1 the text, 2 the shade between and 3 the outline.
int32_t entryColor(int index) { return modGDI::getPaletteColor(&renderPalette[size_t(index) * 4]); }

QSet<int> indicesOf(const clsGDIImage& bitmap)
{
    QSet<int> used;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            used.insert(bitmap.hDC().pixelIndex(x, y));
    return used;
}

// The pixels of index 0 that lie within the outline width of a text pixel (index 1): the outline
// should have covered them all.
int uncoveredBackground(const clsGDIImage& bitmap, int outline)
{
    int count = 0;
    const QImage& image = bitmap.hDC();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelIndex(x, y) != 0)
                continue;
            bool near = false;
            // The search covers a disc, not a square: with outline 2 the offset (1, 1) counts,
            // since 1 + 1 <= 4, but (2, 1) doesn't, since 4 + 1 > 4. valid() comes before
            // pixelIndex() because offsets reach past the image's edge. With outline 0 just the
            // pixel itself is looked at, already known to be index 0, so the count stays 0.
            for (int dy = -outline; dy <= outline && !near; ++dy)
                for (int dx = -outline; dx <= outline && !near; ++dx)
                    near = dx * dx + dy * dy <= outline * outline && image.valid(x + dx, y + dy) &&
                           image.pixelIndex(x + dx, y + dy) == 1;
            count += near;
        }
    return count;
}

class modRenderSubTest : public ::testing::Test {
protected:
    // Runs after a test that an ASSERT stopped too, and before state is destroyed. The render
    // state is global and would otherwise carry over to the next test.
    void TearDown() override { releaseRender(); }

    renderSubTest::programState state;
};

} // namespace

TEST_F(modRenderSubTest, paletteAndFontFollowTheTrack)
{
    // expected1 to expected3 are palette entries 1 to 3. The shade is a mean per channel, rounded
    // half to even: white with outline 6 gives (255 + 0) / 2 = 127.5, so 0x80, in two channels and
    // (255 + 6) / 2 = 130.5, so 0x82, in the lowest. In the last case 0x00FFFF and 0xFFFFFF give
    // 0x80FFFF.
    const struct {
        int32_t text, outline, back, width;
        uint8_t bold, antiAlias;
        int32_t expected1, expected2, expected3;
    } cases[] = {
        // The defaults: white text, black outline and background, outline 2, bold, anti-aliased.
        {0xFFFFFF, 0, 0, 2, 1, 1, 0xFFFFFF, 0x808082, 6},
        // Black text and outline are drawn as 12 and 6; the shade is their mean.
        {0, 0, 0x00FF00, 3, 0, 0, 12, 9, 6},
        // Without an outline the shade lies between text and background.
        {0x00FFFF, 0xFF0000, 0xFFFFFF, 0, 1, 0, 0x00FFFF, 0x80FFFF, 0xFF0000},
    };
    for (const auto& c : cases) {
        clsSubtitle subtitle;
        subtitle.colorText = c.text;
        subtitle.colorOutline = c.outline;
        subtitle.ColorBack = c.back;
        subtitle.Outline = c.width;
        subtitle.fontBold = c.bold;
        subtitle.antiAlias = c.antiAlias;
        subtitle.Font = QStringLiteral("Verdana");
        subtitle.fontSize = 31;
        initializeRender(subtitle);
        // The background is kept as given, also when it is 0, so a black outline raised to 6 still
        // differs from a black background.
        EXPECT_EQ(entryColor(0), c.back);
        EXPECT_EQ(entryColor(1), c.expected1);
        EXPECT_EQ(entryColor(3), c.expected3);
        EXPECT_EQ(entryColor(2), c.expected2);
        for (size_t i = 16; i < renderPalette.size(); ++i)
            ASSERT_EQ(renderPalette[i], 0) << i;
        EXPECT_EQ(renderOutline, c.width);
        EXPECT_EQ(renderFont->Name(), "Verdana");
        EXPECT_EQ(renderFont->Size(), 31);
        EXPECT_EQ(renderFont->Weight(), c.bold ? 700 : 0);
        EXPECT_EQ(renderFont->Quality(), c.antiAlias ? 4 : 3);
    }
    EXPECT_TRUE(state.logText().contains("Initializing subtitle render"));
}

TEST_F(modRenderSubTest, placesByAlignmentAndMarginsInsideTheFrame)
{
    clsSubtitle subtitle;
    subtitle.marginTop = 40, subtitle.marginBottom = 40, subtitle.marginLeft = 40, subtitle.marginRight = 40;
    const struct {
        // Alignments 0 to 2 are top left, centre and right, 3 and 4 middle left and right, 5 to 7
        // bottom left, centre and right; 8 and -1 give 0, 0. For 7 on 720 x 576 the place is 720 -
        // 40 - 110 = 570 and 576 - 40 - 36 = 500. A bitmap 740 wide would be centred at (720 -
        // 740) / 2 = -10 and is held at 0.
        int32_t alignment, w, h, frameW, frameH, x, y;
    } cases[] = {
        {6, 110, 36, 720, 576, 305, 500},
        {2, 110, 36, 720, 576, 570, 40},
        {2, 110, 36, 352, 288, 202, 40},
        {0, 110, 36, 720, 576, 40, 40},
        {1, 111, 36, 720, 576, 304, 40}, // 304.5 rounds to even
        {3, 110, 35, 720, 576, 40, 270}, // 270.5 rounds to even
        {4, 110, 36, 720, 480, 570, 222},
        {5, 110, 36, 720, 480, 40, 404},
        {7, 110, 36, 720, 576, 570, 500},
        {8, 110, 36, 720, 576, 0, 0},
        {-1, 110, 36, 720, 576, 0, 0},
        // Larger than the frame: at the frame's start, never negative.
        {6, 740, 600, 720, 576, 0, 0},
        {7, 720, 576, 720, 576, 0, 0},
    };
    for (const auto& c : cases) {
        subtitle.Alignment = c.alignment;
        EXPECT_EQ(getBlockX(subtitle, c.w, c.frameW), c.x) << c.alignment << " " << c.w << " on " << c.frameW;
        EXPECT_EQ(getBlockY(subtitle, c.h, c.frameH), c.y) << c.alignment << " " << c.h << " on " << c.frameH;
    }

    // Margins larger than the frame keep the bitmap inside it.
    subtitle.marginLeft = 900, subtitle.marginTop = 700, subtitle.Alignment = 0;
    // A left margin of 900 is pulled back to the last place that fits: 720 - 110 = 610 across and
    // 576 - 36 = 540 down. From the right, further below, 720 - 900 - 110 = -290 is raised to 0.
    EXPECT_EQ(getBlockX(subtitle, 110, 720), 610);
    EXPECT_EQ(getBlockY(subtitle, 36, 576), 540);
    subtitle.marginRight = 900, subtitle.marginBottom = 700, subtitle.Alignment = 7;
    EXPECT_EQ(getBlockX(subtitle, 110, 720), 0);
    EXPECT_EQ(getBlockY(subtitle, 36, 576), 0);
}

TEST_F(modRenderSubTest, bitmapIsTheMeasuredTextWithItsOutlineEvenAndPlacedOnTheFrame)
{
    const auto title = fourThreeTitle(720, 576);
    clsSubtitle subtitle; // Verdana 26 bold, outline 2, bottom centre, margins 40
    initializeRender(subtitle);
    const clsGDIImage measure;
    for (const QString& text : {QStringLiteral("Hello"), QStringLiteral("Two\r\nlines of text"), QStringLiteral("i"),
                                QStringLiteral("W & W")}) {
        clsSubBlock block = blockOf(text);
        const auto bitmap = renderBlock(block, *title);
        ASSERT_TRUE(bitmap) << qPrintable(text);
        // The outline of 2 is added on both sides, 4 in total. An odd sum is then raised by one:
        // 57 becomes 58, while 58 stays.
        const int32_t w = measure.getTextWidth(renderFont.get(), text) + 4;
        const int32_t h = measure.getTextHeight(renderFont.get(), text) + 4;
        EXPECT_EQ(bitmap->Width(), w + (w & 1)) << qPrintable(text);
        EXPECT_EQ(bitmap->Height(), h + (h & 1)) << qPrintable(text);
        EXPECT_EQ(getBlockWidth(block), bitmap->Width()) << qPrintable(text);
        EXPECT_EQ(bitmap->BPP(), 8);
        EXPECT_EQ(block.oX, nearest(360 - bitmap->Width() / 2.0));
        EXPECT_EQ(block.oY, 576 - 40 - bitmap->Height());
        modGDI::Palette table{};
        ASSERT_TRUE(bitmap->getPalette(table.data()));
        EXPECT_EQ(table, renderPalette);
    }
}

TEST_F(modRenderSubTest, pixelsUseTheFourEntriesAndTheOutlineSurroundsTheText)
{
    const auto title = fourThreeTitle(720, 576);
    // Entry 2 appears only with anti-aliasing and entry 3 only with an outline, so a feature that
    // is switched off has to take its index out of the set. Without an outline the shade blends
    // text straight into background, and index 2 remains.
    const struct {
        const char* what;
        int32_t text, outline, back, width;
        uint8_t antiAlias;
        QSet<int> indices;
    } cases[] = {
        {"default style", 0xFFFFFF, 0, 0, 2, 1, {0, 1, 2, 3}},
        {"yellow on white with blue outline", 0x00FFFF, 0xFF0000, 0xFFFFFF, 2, 1, {0, 1, 2, 3}},
        {"without anti-aliasing", 0xFFFFFF, 0, 0, 2, 0, {0, 1, 3}},
        {"without outline", 0xFFFFFF, 0, 0x808080, 0, 1, {0, 1, 2}},
        {"wide outline", 0x00FFFF, 0x0000FF, 0x00FF00, 5, 1, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        clsSubtitle subtitle;
        subtitle.colorText = c.text, subtitle.colorOutline = c.outline, subtitle.ColorBack = c.back;
        subtitle.Outline = c.width, subtitle.antiAlias = c.antiAlias;
        initializeRender(subtitle);
        clsSubBlock block = blockOf(QStringLiteral("Quite a sample, with curves: Sgo@"));
        const auto bitmap = renderBlock(block, *title);
        ASSERT_TRUE(bitmap) << c.what;
        EXPECT_EQ(indicesOf(*bitmap), c.indices) << c.what;
        EXPECT_EQ(uncoveredBackground(*bitmap, c.width), 0) << c.what;
        // The border of the bitmap is background: the text and its outline lie inside.
        for (int x = 0; x < bitmap->Width(); ++x)
            ASSERT_EQ(bitmap->hDC().pixelIndex(x, 0), 0) << c.what << " " << x;
    }
}

TEST_F(modRenderSubTest, halfResolutionTitlesGetTheSameBitmapsAndPlaces)
{
    const auto title = fourThreeTitle(720, 576);
    clsSubtitle subtitle;
    subtitle.Alignment = 7;
    initializeRender(subtitle);
    clsSubBlock full = blockOf(QStringLiteral("Same size on every disc"));
    const auto fullBitmap = renderBlock(full, *title);
    // Changing the project changes what the existing title reports, so one title serves both
    // halves of the test. The ASSERT on the width makes sure it really is at half resolution;
    // otherwise two equal drawings would prove nothing.
    project->halfRes = 1;
    ASSERT_EQ(CLng(title->encodeInfo()->Item("Width")), 352);
    initializeRender(subtitle);
    EXPECT_EQ(renderFont->Size(), 26);
    EXPECT_EQ(renderOutline, 2);
    clsSubBlock half = blockOf(full.Text);
    const auto halfBitmap = renderBlock(half, *title);
    ASSERT_TRUE(fullBitmap && halfBitmap);
    EXPECT_EQ(halfBitmap->hDC(), fullBitmap->hDC());
    EXPECT_EQ(half.oX, full.oX);
    EXPECT_EQ(half.oY, full.oY);
    // The place is counted on a frame 720 wide, not 352: a bitmap 200 wide stands at 720 - 40 -
    // 200 = 480.
    EXPECT_EQ(half.oX, 720 - 40 - halfBitmap->Width());
}

TEST_F(modRenderSubTest, bitmapsLargerThanTheFrameAreCutAroundTheirCentre)
{
    clsSubtitle subtitle;
    subtitle.fontSize = 47;
    initializeRender(subtitle);
    const QString wide = QString(60, QChar('W'));
    const QString tall = QStringList(20, QStringLiteral("Line")).join("\r\n");
    for (const int32_t height : {576, 480}) {
        const auto title = fourThreeTitle(720, height);
        project->targetFormat = height == 576 ? 0 : 1;
        ASSERT_EQ(CLng(title->encodeInfo()->Item("Height")), height);

        clsSubBlock wideBlock = blockOf(wide);
        const auto wideBitmap = renderBlock(wideBlock, *title);
        ASSERT_TRUE(wideBitmap);
        // getBlockWidth gives the width the whole text needs, before the cut, while the bitmap
        // stops at the frame.
        EXPECT_GT(getBlockWidth(wideBlock), 720);
        EXPECT_EQ(wideBitmap->Width(), 720);
        EXPECT_EQ(wideBlock.oX, 0);
        // So many letters across the frame are more than a subpicture row holds with the edge
        // shades: they are drawn without (the multiplexer takes it: see the spumux test).
        EXPECT_FALSE(indicesOf(*wideBitmap).contains(2));
        EXPECT_TRUE(indicesOf(*wideBitmap).contains(1));
        EXPECT_EQ(wideBlock.oY, height - 40 - wideBitmap->Height());

        clsSubBlock tallBlock = blockOf(tall);
        const auto tallBitmap = renderBlock(tallBlock, *title);
        ASSERT_TRUE(tallBitmap);
        EXPECT_EQ(tallBitmap->Height(), height);
        EXPECT_EQ(tallBlock.oY, 0);
        EXPECT_EQ(tallBlock.oX, nearest(360 - tallBitmap->Width() / 2.0));
        EXPECT_EQ(indicesOf(*tallBitmap), (QSet<int>{0, 1, 2, 3}));
    }
    EXPECT_TRUE(state.logText().contains("Subtitle bitmap too detailed for a subpicture"));

    // The cut keeps the middle: a centred text cut on both sides has as much of it left and right.
    const auto title = fourThreeTitle(720, 576);
    subtitle.Outline = 0;
    subtitle.antiAlias = 0;
    initializeRender(subtitle);
    clsSubBlock block = blockOf(QString(70, QChar('I')));
    const auto bitmap = renderBlock(block, *title);
    ASSERT_TRUE(bitmap);
    const auto firstText = [&](int from, int step) {
        for (int x = from; x >= 0 && x < bitmap->Width(); x += step)
            for (int y = 0; y < bitmap->Height(); ++y)
                if (bitmap->hDC().pixelIndex(x, y) == 1)
                    return x;
        return -1;
    };
    const int left = firstText(0, 1);
    // Turns the column into a distance from the right edge: text found at 715 gives 4. It counts
    // on the bitmap being cut to 720 wide.
    const int right = 719 - firstText(719, -1);
    ASSERT_GE(left, 0);
    // The cut can fall inside a letter on one side and in a gap on the other, so the two distances
    // may differ by up to one letter.
    EXPECT_LE(std::abs(left - right), clsGDIImage().getTextWidth(renderFont.get(), "I"));
}

TEST_F(modRenderSubTest, entriesWithNothingToDrawGiveBackgroundOnly)
{
    const auto title = fourThreeTitle(720, 576);
    clsSubtitle subtitle;
    for (const int32_t outline : {0, 2}) {
        subtitle.Outline = outline;
        initializeRender(subtitle);
        clsSubBlock block = blockOf(QString());
        const auto bitmap = renderBlock(block, *title);
        ASSERT_TRUE(bitmap) << outline;
        // An empty text measures 0 x 0. An outline of 2 adds 4 and gives 4 x 4; with no outline
        // the size is raised to 2 x 2, so there is still a bitmap for the block.
        const int32_t side = outline == 0 ? 2 : 4;
        EXPECT_EQ(bitmap->Width(), side);
        EXPECT_EQ(bitmap->Height(), side);
        EXPECT_EQ(indicesOf(*bitmap), QSet<int>{0});
        EXPECT_EQ(getBlockWidth(block), side);
        EXPECT_EQ(block.oY, 576 - 40 - side);
    }
}

TEST_F(modRenderSubTest, subtitleFileGivesOneNumberedBitmapPerBlockAndMovesTheBar)
{
    const auto title = fourThreeTitle(720, 576);
    clsSubtitle subtitle;
    // The empty third text has to yield a file as well, or the numbers after it would no longer
    // match the blocks.
    auto file = subFileOf(state.file("five.srt"), {"One", "Two", "", "Four\r\nlines", QString::fromUtf8("Fünf ÆØÅ")});
    renderSubTest::recordingBar bar;
    renderSubFile(*file, *title, subtitle, state.file("spu0_0_"), &bar);

    EXPECT_EQ(bar.maxima, QList<float>{5.0f});
    EXPECT_EQ(bar.values, (QList<float>{0, 1, 2, 3, 4}));
    // The font is gone once renderSubFile is done, hence the initializeRender below before
    // renderBlock draws the bitmaps to compare with.
    EXPECT_FALSE(renderFont);
    EXPECT_FALSE(QFile::exists(state.file("spu0_0_5.bmp")));
    initializeRender(subtitle);
    for (int i = 0; i < 5; ++i) {
        const QImage saved = modPicture::loadBitmapFile(state.file(QStringLiteral("spu0_0_%1.bmp").arg(i)));
        ASSERT_FALSE(saved.isNull()) << i;
        // The text is drawn again in a block of its own, so that its oX and oY can be checked
        // against those renderSubFile stored in the file's blocks.
        clsSubBlock again = blockOf(file->getBlock(i).Text);
        const auto bitmap = renderBlock(again, *title);
        EXPECT_EQ(saved.format(), QImage::Format_Indexed8) << i;
        EXPECT_EQ(saved.colorTable(), bitmap->hDC().colorTable()) << i;
        EXPECT_EQ(saved, bitmap->hDC()) << i;
        EXPECT_EQ(file->getBlock(i).oX, again.oX) << i;
        EXPECT_EQ(file->getBlock(i).oY, again.oY) << i;
    }
    const QString log = state.logText();
    EXPECT_TRUE(log.contains("Rendering entire subtitle file"));
    EXPECT_TRUE(log.contains("Rendered block 0"));
    EXPECT_TRUE(log.contains("Rendered block 4"));

    // No bar is fine too.
    renderSubFile(*file, *title, subtitle, state.file("nobar_"), nullptr);
    EXPECT_TRUE(QFile::exists(state.file("nobar_4.bmp")));
}

TEST_F(modRenderSubTest, aBlockWithoutBitmapOrAFileThatCannotBeWrittenRaisesANamedError)
{
    const auto title = fourThreeTitle(720, 576);
    auto file = subFileOf(state.file("two.srt"), {"Fine", "Also fine"});
    clsSubtitle subtitle;
    subtitle.Outline = -3; // no outline of that width can be drawn
    try {
        renderSubFile(*file, *title, subtitle, state.file("bad_"), nullptr);
        ADD_FAILURE() << "no error";
    } catch (const clsError& e) {
        EXPECT_EQ(e.Number(), 91);
        EXPECT_TRUE(e.Description().contains("block 0")) << qPrintable(e.Description());
        EXPECT_TRUE(e.Description().contains(state.file("two.srt"))) << qPrintable(e.Description());
    }
    EXPECT_FALSE(QFile::exists(state.file("bad_0.bmp")));

    // The outline can be drawn again, so the missing folder is the one cause of failure left.
    subtitle.Outline = 2;
    const QString missingFolder = state.file("missing/spu_");
    try {
        renderSubFile(*file, *title, subtitle, missingFolder, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const clsError& e) {
        // The file error's number is kept and its message holds the bitmap's path; the description
        // puts the block and its subtitle file in front.
        EXPECT_EQ(e.Number(), vbErrors::pathFileAccess);
        EXPECT_TRUE(e.message().contains(missingFolder + "0.bmp")) << qPrintable(e.message());
        EXPECT_TRUE(e.Description().startsWith("Subtitle block 0 of " + state.file("two.srt") + " could not be rendered: "))
            << qPrintable(e.Description());
    }
}

TEST_F(modRenderSubTest, anEntryFarTallerThanTheFrameTakesMemoryOfAFewFramesAndItsCutIsLogged)
{
    // One entry of 100,000 short lines (1.2 MB of text): drawn whole, its scratch picture alone took
    // gigabytes.
    const auto title = fourThreeTitle(720, 576);
    QStringList lines;
    // The lines run from 00000 to 99999, ten characters and a line break of two each: 12 bytes
    // times 100,000 gives the 1.2 MB.
    for (int i = 0; i < 100000; ++i)
        lines << QStringLiteral("line %1").arg(i % 100000, 5, 10, QChar('0'));
    auto file = subFileOf(state.file("tall.srt"), {"Short", lines.join("\r\n")});
    clsSubtitle subtitle;
    rusage before{};
    // ru_maxrss is the process's highest use so far and never falls, so the difference is the
    // growth past the earlier peak, not the use at this moment.
    getrusage(RUSAGE_SELF, &before);
    renderSubFile(*file, *title, subtitle, state.file("tall_"), nullptr);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // Peak resident memory in KiB: within 200 MiB of what the process had before.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 200 * 1024);
    const QImage saved = modPicture::loadBitmapFile(state.file("tall_1.bmp"));
    EXPECT_EQ(saved.height(), 576);
    const QString log = state.logText();
    EXPECT_TRUE(log.contains("Subtitle block 1 of " + state.file("tall.srt") +
                             " is taller than the picture; the lines beyond it are left out.\r\n"));
    EXPECT_FALSE(log.contains("Subtitle block 0 of "));
}

namespace {

// The smallest rectangle of the box whose pixels are not the colour.
QRect areaNotOf(const clsGDIImage& box, QRgb color)
{
    // Starts as the empty rectangle and is joined with one pixel at a time, so a box filled with
    // the colour gives QRect(). The top byte is masked off on both sides, so alpha has no say.
    QRect found;
    for (int y = 0; y < box.Height(); ++y)
        for (int x = 0; x < box.Width(); ++x)
            if ((box.hDC().pixel(x, y) & 0xFFFFFF) != (color & 0xFFFFFF))
                found |= QRect(x, y, 1, 1);
    return found;
}

}

TEST_F(modRenderSubTest, previewDrawsTheMiddleBlockOnTheDisplayedFrame)
{
    const auto title = fourThreeTitle(720, 576);
    clsSubtitle subtitle;
    subtitle.ColorBack = 0x0000FF; // red: the opaque bitmap shows as a red box
    subtitle.transBack = 0;
    subtitle.Alignment = 7;
    const struct {
        QStringList texts;
        // The expected index is half the number of blocks, rounded half to even: 3 blocks give 1.5
        // and so 2, 2 give 1, and 1 gives 0.5 and so 0.
        int shown;
        uint8_t cancelByOne, wideMenu;
        float scale;
    } cases[] = {
        {{"a", "bb", "Shown third of three"}, 2, 1, 0, 0.5f},
        {{"a", "Shown second of two"}, 1, 1, 0, 0.5f},
        {{"Only one"}, 0, 0, 0, 1.0f},
        {{"a", "Wide frame"}, 1, 0, 1, 0.5f},
        {{"a", "One-shot 4:3 before wide"}, 1, 1, 1, 1.0f},
    };
    for (const auto& c : cases) {
        const QString what = c.texts[c.shown];
        auto file = subFileOf(state.file("preview.srt"), c.texts);
        project->CancelByOne = c.cancelByOne;
        project->WideMenu = c.wideMenu;
        // CancelByOne overrules WideMenu for one preview, which is then shown 768 wide instead of
        // 1024. The preview sets it back to 0, so each case has to set it anew.
        const bool wide = c.wideMenu && !c.cancelByOne;
        clsGDIImage box;
        ASSERT_TRUE(box.createNew(nearest(c.scale * (wide ? 1024 : 768)), nearest(c.scale * 576), 32, nullptr, 0x55));
        renderPreview(subtitle, *file, *title, c.scale, box, nullptr);
        EXPECT_EQ(project->CancelByOne, 0) << qPrintable(what);

        initializeRender(subtitle);
        clsSubBlock block = blockOf(what);
        const auto bitmap = renderBlock(block, *title);
        // The right margin is counted on the display width, not on the disc's 720: a bitmap 200
        // wide starts at 768 - 40 - 200 = 528. Bitmap sizes are even, so at scale 0.5 these values
        // halve without rounding.
        const int32_t x = (wide ? 1024 : 768) - 40 - bitmap->Width();
        const int32_t y = 576 - 40 - bitmap->Height();
        const auto scaled = [&](int32_t v) { return int32_t(nearest(c.scale * v)); };
        EXPECT_EQ(areaNotOf(box, qRgb(0, 0, 0)),
                  QRect(scaled(x), scaled(y), scaled(bitmap->Width()), scaled(bitmap->Height())))
            << qPrintable(what);
        if (c.scale != 1.0f)
            continue;
        for (int by = 0; by < bitmap->Height(); ++by)
            for (int bx = 0; bx < bitmap->Width(); ++bx)
                ASSERT_EQ(box.hDC().pixel(x + bx, y + by), bitmap->hDC().pixel(bx, by)) << qPrintable(what);
    }
    EXPECT_TRUE(state.logText().contains("Rendering subtitle preview"));
}

TEST_F(modRenderSubTest, previewOverABackgroundLeavesOutTheBackgroundColourWhenTransparent)
{
    const auto title = fourThreeTitle(720, 576);
    // A quarter of the 768 x 576 display each way. The box below is half of it, so the picture has
    // to be stretched to twice its size to cover the box.
    clsGDIImage background;
    ASSERT_TRUE(background.createNew(192, 144, 32, nullptr, 0));
    ASSERT_TRUE(background.renderBox(0, 0, 192, 144, 0x00FF00)); // green
    clsSubtitle subtitle; // white on black, transparent background, bottom centre
    auto file = subFileOf(state.file("one.srt"), {"Over the picture"});

    clsGDIImage box;
    ASSERT_TRUE(box.createNew(384, 288, 32, nullptr, 0x55));
    project->CancelByOne = 1;
    renderPreview(subtitle, *file, *title, 0.5f, box, &background);
    QSet<QRgb> colors;
    for (int y = 0; y < box.Height(); ++y)
        for (int x = 0; x < box.Width(); ++x)
            colors.insert(box.hDC().pixel(x, y) | 0xFF000000u);
    EXPECT_TRUE(colors.contains(qRgb(0, 255, 0)));
    EXPECT_TRUE(colors.contains(qRgb(255, 255, 255)));
    EXPECT_EQ(box.hDC().pixel(0, 0), qRgb(0, 255, 0));
    // Right below the text, inside the bitmap's box, the picture shows through.
    initializeRender(subtitle);
    clsSubBlock block = blockOf("Over the picture");
    const auto bitmap = renderBlock(block, *title);
    // The two roundings follow two steps: first the place on the display, whose middle is 384,
    // then that place at half scale.
    const int32_t left = nearest(0.5 * nearest(384 - bitmap->Width() / 2.0));
    // One pixel in from the corner lies inside the bitmap but outside the letters; it would be
    // black if the background entry were drawn.
    EXPECT_EQ(box.hDC().pixel(left + 1, nearest(0.5 * (576 - 40 - bitmap->Height())) + 1), qRgb(0, 255, 0));

    // A file without blocks: the box is cleared and shows the background only.
    clsSubFile empty;
    // Filled with another colour first, so that a part the preview leaves uncleared would show.
    ASSERT_TRUE(box.renderBox(0, 0, 384, 288, 0x123456));
    project->CancelByOne = 1;
    renderPreview(subtitle, empty, *title, 0.5f, box, &background);
    EXPECT_EQ(areaNotOf(box, qRgb(0, 255, 0)), QRect());
    // The flag is used up even when there is no block to draw.
    EXPECT_EQ(project->CancelByOne, 0);
    ASSERT_TRUE(box.renderBox(0, 0, 384, 288, 0x123456));
    renderPreview(subtitle, empty, *title, 0.5f, box, nullptr);
    EXPECT_EQ(areaNotOf(box, qRgb(0, 0, 0)), QRect());
}
