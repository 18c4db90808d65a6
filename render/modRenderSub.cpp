#include "render/modRenderSub.h"
#include "core/clsDebug.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modConvert.h"
#include "model/clsProject.h"
#include "model/clsSubtitle.h"
#include "model/clsTitle.h"
#include "render/clsSubFile.h"
#include "render/gdiDrawing.h"
#include "render/iProgressBar.h"
#include "render/modPicture.h"
#include <QCoreApplication>
#include <algorithm>

namespace modRenderSub {

const clsSubtitle* renderSubtitle = nullptr;
std::unique_ptr<clsGDIFont> renderFont;
int32_t renderOutline = 0;
QString renderFontName;
int32_t renderFontSize = 0;
bool renderBold = false;
bool renderAntiAlias = false;
int32_t renderBackColor = 0;
int32_t renderTextColor = 0;
int32_t renderOutlineColor = 0;
modGDI::Palette renderPalette{};

namespace {

// The indices of a subpicture's four colours.
enum : int32_t { backIndex = 0, textIndex = 1, shadeIndex = 2, outlineIndex = 3, colorsUsed = 4 };

uint8_t* entry(int32_t index) { return &renderPalette[size_t(index) * modGDI::paletteEntrySize]; }

int32_t paletteColor(int32_t index) { return modGDI::getPaletteColor(entry(index)); }

int32_t roundUpEven(int32_t value) { return toLong(double(value) + (value & 1)); }

int32_t frameHeight(const clsTitle& title) { return CLng(title.encodeInfo()->Item(QStringLiteral("Height"))); }

// The size of a block's bitmap before any cut to the frame: the text with its outline on every
// side, each side even. With nothing to draw (an empty entry without an outline) the smallest even
// picture, which stays all background.
QSize blockSize(const clsSubBlock& block)
{
    const clsGDIImage measure;
    const double border = 2.0 * renderOutline;
    const QSize size(roundUpEven(toLong(measure.getTextWidth(renderFont.get(), block.Text) + border)),
                     roundUpEven(toLong(measure.getTextHeight(renderFont.get(), block.Text) + border)));
    return size.width() > 0 && size.height() > 0 ? size : QSize(2, 2);
}

// The lines of the text that can show in a frame frameH high: the bitmap is cut to the frame about
// its centre, so the middle lines, with one to spare at each end so that the cut still fills the
// frame. The text as it is when every line fits; leftOut tells whether lines were left out. Only
// what can show is drawn, so the pictures stay within a few frames whatever the text's length.
QString linesInFrame(const QString& text, int32_t frameH, bool& leftOut)
{
    leftOut = false;
    const qsizetype lineCount = text.count(QStringLiteral("\r\n")) + 1;
    if (lineCount < 3)
        return text;
    const clsGDIImage measure;
    const int32_t one = measure.getTextHeight(renderFont.get(), QStringLiteral("X"));
    const int32_t spacing = std::max(1, measure.getTextHeight(renderFont.get(), QStringLiteral("X\r\nX")) - one);
    const qsizetype fit = frameH / spacing + 2;
    if (lineCount <= fit)
        return text;
    leftOut = true;
    return text.split(QStringLiteral("\r\n")).mid((lineCount - fit) / 2, fit).join(QStringLiteral("\r\n"));
}

// The centre part of the bitmap that fits a frame of width by height; the bitmap itself when it
// fits already. Null when the smaller image cannot be made.
std::unique_ptr<clsGDIImage> cutToFrame(std::unique_ptr<clsGDIImage> bitmap, int32_t width, int32_t height)
{
    const int32_t w = std::min(bitmap->Width(), width);
    const int32_t h = std::min(bitmap->Height(), height);
    if (w == bitmap->Width() && h == bitmap->Height())
        return bitmap;
    auto cut = std::make_unique<clsGDIImage>();
    if (!cut->createNew(w, h, 8, renderPalette.data(), backIndex))
        return nullptr;
    const int32_t left = toLong(nearest(bitmap->Width() / 2.0 - w / 2.0));
    const int32_t top = toLong(nearest(bitmap->Height() / 2.0 - h / 2.0));
    if (!gdiDrawing::bitBlt(*cut->Handle(), 0, 0, w, h, bitmap->hDC(), left, top))
        return nullptr;
    return cut;
}

// The subpicture multiplexer run-length codes every row of a subpicture (a run of 1 to 3 pixels in
// 4 bits, up to 15 in 8, up to 63 in 12, longer ones in 16, a row ending in a long run in 16, each
// row made up to whole bytes) and gives up on the whole stream when a row takes 180 bytes or more.
constexpr int32_t rowByteLimit = 180;

int64_t rowCodeBytes(const uchar* row, int32_t width)
{
    int64_t bits = 0;
    const auto run = [&bits](int32_t count) { bits += count < 4 ? 4 : count < 16 ? 8 : count < 64 ? 12 : 16; };
    int32_t start = 0;
    for (int32_t x = 0; x + 1 < width; ++x) {
        if (row[x + 1] == row[x])
            continue;
        int32_t count = x + 1 - start;
        for (; count > 255; count -= 255)
            run(255);
        if (count > 0)
            run(count);
        start = x + 1;
    }
    if (start != width)
        width - start < 64 ? run(width - start) : void(bits += 16);
    return (bits + 7) / 8;
}

bool rowsFit(const QImage& bitmap)
{
    for (int y = 0; y < bitmap.height(); ++y)
        if (rowCodeBytes(bitmap.constScanLine(y), bitmap.width()) >= rowByteLimit)
            return false;
    return true;
}

// A bitmap too detailed for the multiplexer (a long line of narrow letters across the whole frame)
// loses its edge shades, then its outline, until every row fits; one that still does not fit is
// left for the multiplexer to refuse.
bool simplifyRows(clsGDIImage& bitmap)
{
    if (rowsFit(bitmap.hDC()))
        return true;
    debugLine(clsDebug::SUBTITLE, QStringLiteral("Subtitle bitmap too detailed for a subpicture, drawing it without edge shades"));
    if (!bitmap.colorReplace(shadeIndex, textIndex))
        return false;
    if (rowsFit(bitmap.hDC()))
        return true;
    debugLine(clsDebug::SUBTITLE, QStringLiteral("Subtitle bitmap too detailed for a subpicture, drawing it without outline"));
    return bitmap.colorReplace(outlineIndex, backIndex);
}

// A place on one axis, kept within 0 to frame - size.
int32_t inside(int64_t place, int32_t size, int32_t frame)
{
    return static_cast<int32_t>(std::clamp<int64_t>(place, 0, std::max<int64_t>(0, int64_t(frame) - size)));
}

int32_t centred(int32_t size, int32_t frame) { return toLong(nearest(frame / 2.0 - size / 2.0)); }

// Where an alignment puts a bitmap on one axis: at the near margin (left, top), centred, or at the
// far margin (right, bottom).
enum class axisPlace { nearMargin, centre, farMargin };

// The Alignment values in order: across and down.
struct alignment {
    axisPlace across;
    axisPlace down;
};
constexpr alignment alignments[] = {
    {axisPlace::nearMargin, axisPlace::nearMargin}, {axisPlace::centre, axisPlace::nearMargin},
    {axisPlace::farMargin, axisPlace::nearMargin},  {axisPlace::nearMargin, axisPlace::centre},
    {axisPlace::farMargin, axisPlace::centre},      {axisPlace::nearMargin, axisPlace::farMargin},
    {axisPlace::centre, axisPlace::farMargin},      {axisPlace::farMargin, axisPlace::farMargin},
};
constexpr int32_t alignmentCount = int32_t(std::size(alignments));

int32_t placeOnAxis(axisPlace place, int32_t nearMargin, int32_t farMargin, int32_t size, int32_t frame)
{
    switch (place) {
    case axisPlace::nearMargin:
        return inside(nearMargin, size, frame);
    case axisPlace::centre:
        return inside(centred(size, frame), size, frame);
    case axisPlace::farMargin:
        break;
    }
    return inside(int64_t(frame) - farMargin - size, size, frame);
}

} // namespace

void initializeRender(const clsSubtitle& subtitle)
{
    debugLine(clsDebug::SUBTITLE, QStringLiteral("Initializing subtitle render"));
    renderSubtitle = &subtitle;
    renderFontName = subtitle.Font;
    renderFontSize = subtitle.fontSize;
    renderBold = subtitle.fontBold != 0;
    renderTextColor = subtitle.colorText;
    renderBackColor = subtitle.ColorBack;
    renderOutlineColor = subtitle.colorOutline;
    renderAntiAlias = subtitle.antiAlias != 0;
    renderOutline = subtitle.Outline;
    // Neither is then black, the colour of the palette entries beyond the four used.
    if (renderTextColor == 0)
        renderTextColor = 12;
    if (renderOutlineColor == 0)
        renderOutlineColor = 6;

    modGDI::setPaletteColor(entry(backIndex), renderBackColor);
    modGDI::setPaletteColor(entry(textIndex), renderTextColor);
    modGDI::setPaletteColor(entry(outlineIndex), renderOutlineColor);
    modGDI::setPaletteColor(entry(shadeIndex), modGDI::blendColors(renderTextColor, renderOutline > 0 ? renderOutlineColor
                                                                                                 : renderBackColor));

    renderFont = std::make_unique<clsGDIFont>();
    renderFont->setSize(renderFontSize);
    renderFont->setName(renderFontName);
    renderFont->setQuality(renderAntiAlias ? 4 : 3);
    if (renderBold)
        renderFont->setWeight(700);
}

std::unique_ptr<clsGDIImage> renderBlock(clsSubBlock& block, const clsTitle& title, bool* linesLeftOut)
{
    const int32_t frameW = subpictureWidth;
    const int32_t frameH = frameHeight(title);
    bool leftOut = false;
    clsSubBlock shown;
    shown.Text = linesInFrame(block.Text, frameH, leftOut);
    if (linesLeftOut)
        *linesLeftOut = leftOut;
    const QSize size = blockSize(shown);
    const int32_t w = size.width();
    const int32_t h = size.height();

    block.oX = getBlockX(*renderSubtitle, std::min(w, frameW), frameW);
    block.oY = getBlockY(*renderSubtitle, std::min(h, frameH), frameH);

    // The text is drawn on the colour that will surround it (the outline, else the background),
    // so that its antialiased edge shades towards that colour.
    clsGDIImage scratch;
    if (!scratch.createNew(w, h, 32, nullptr, 0) ||
        !scratch.renderBox(0, 0, w, h, renderOutline > 0 ? renderOutlineColor : renderBackColor) ||
        !scratch.renderText(renderFont.get(), shown.Text, 0, 0, w, h, paletteColor(textIndex), 5, 0, 0))
        return nullptr;

    auto bitmap = std::make_unique<clsGDIImage>();
    if (!bitmap->createNew(w, h, 8, renderPalette.data(), backIndex))
        return nullptr;
    bitmap->setPalette(renderPalette.data());
    // Only the four colours: the subpicture multiplexer skips a picture that uses a fifth.
    if (!gdiDrawing::matchColors(*bitmap->Handle(), scratch.hDC(), colorsUsed))
        return nullptr;
    // What came out as the outline colour is surrounding, not outline yet: the outline is grown
    // from the text pixels over the background.
    if (!bitmap->colorReplace(outlineIndex, backIndex) || !bitmap->renderOutline(renderOutline, textIndex, backIndex, outlineIndex))
        return nullptr;
    bitmap = cutToFrame(std::move(bitmap), frameW, frameH);
    if (!bitmap || !simplifyRows(*bitmap))
        return nullptr;
    return bitmap;
}

int32_t getBlockX(const clsSubtitle& subtitle, int32_t imgWidth, int32_t frameWidth)
{
    if (subtitle.Alignment < 0 || subtitle.Alignment >= alignmentCount)
        return 0;
    return placeOnAxis(alignments[subtitle.Alignment].across, subtitle.marginLeft, subtitle.marginRight, imgWidth, frameWidth);
}

int32_t getBlockY(const clsSubtitle& subtitle, int32_t imgHeight, int32_t frameHeight)
{
    if (subtitle.Alignment < 0 || subtitle.Alignment >= alignmentCount)
        return 0;
    return placeOnAxis(alignments[subtitle.Alignment].down, subtitle.marginTop, subtitle.marginBottom, imgHeight, frameHeight);
}

int32_t getBlockWidth(const clsSubBlock& block) { return blockSize(block).width(); }

void renderSubFile(clsSubFile& subFile, const clsTitle& title, const clsSubtitle& subtitle,
                   const QString& basePath, iProgressBar* progressBar)
{
    debugLine(clsDebug::SUBTITLE, QStringLiteral("Rendering entire subtitle file"));
    initializeRender(subtitle);
    if (progressBar)
        progressBar->setMax(float(subFile.blockCount()));
    for (int32_t i = 0; i < subFile.blockCount(); ++i) {
        const QString entry = QStringLiteral("Subtitle block %1 of %2").arg(i).arg(subFile.fileName());
        const QString fileName = basePath + QString::number(i) + QStringLiteral(".bmp");
        std::unique_ptr<clsGDIImage> bitmap;
        bool linesLeftOut = false;
        // Whatever fails on the way (a size beyond 32 bits, a file not written) names the file and the entry.
        try {
            bitmap = renderBlock(subFile.getBlock(i), title, &linesLeftOut);
            if (bitmap && !modPicture::SavePicture(bitmap->getPicture(), fileName))
                throw fileAccessError(fileName);
        } catch (const clsError& error) {
            throw clsError(error.Number(), QStringLiteral("renderSubFile"),
                           entry + QStringLiteral(" could not be rendered: ") + error.Description());
        }
        if (!bitmap)
            throw clsError(91, QStringLiteral("renderSubFile"), entry + QStringLiteral(" could not be rendered."));
        if (linesLeftOut && mainLog)
            mainLog->Add(entry + QStringLiteral(" is taller than the picture; the lines beyond it are left out."), 0);
        debugLine(clsDebug::SUBTITLE, QStringLiteral("Rendered block ") + QString::number(i));
        if (progressBar)
            progressBar->setValue(float(i));
        QCoreApplication::processEvents();
    }
    releaseRender();
}

void renderPreview(const clsSubtitle& subtitle, clsSubFile& subFile, const clsTitle& title, float scale,
                   clsGDIImage& pictureBox, const clsGDIImage* background)
{
    debugLine(clsDebug::SUBTITLE, QStringLiteral("Rendering subtitle preview"));
    const int32_t frameH = frameHeight(title);
    initializeRender(subtitle);
    std::unique_ptr<clsGDIImage> bitmap;
    if (subFile.blockCount() > 0) {
        bitmap = renderBlock(subFile.getBlock(toLong(nearest(subFile.blockCount() / 2.0))), title);
        if (!bitmap)
            return;
    }

    // The box shows the picture as displayed, so the frame is as wide as the display aspect makes
    // it (768 pixels for 576 lines at 4:3), not the encoded width.
    float aspect = 4.0f / 3.0f;
    if (project->CancelByOne == 1)
        project->CancelByOne = 0;
    else if (project->WideMenu != 0)
        aspect = 16.0f / 9.0f;

    const int32_t stretchMode = scale == 1.0f ? 3 : gdiDrawing::halftone;
    pictureBox.renderBox(0, 0, pictureBox.Width(), pictureBox.Height(), 0);
    if (background)
        pictureBox.renderImage(background, 0, 0, pictureBox.Width(), pictureBox.Height(), 0, stretchMode, 0);
    if (!bitmap)
        return;
    const int32_t x = getBlockX(subtitle, bitmap->Width(), toLong(nearest(aspect * float(frameH))));
    const int32_t y = getBlockY(subtitle, bitmap->Height(), frameH);
    const auto scaled = [scale](int32_t v) { return toLong(nearest(scale * float(v))); };
    // A transparent background leaves out the background colour; otherwise it shows as a box.
    pictureBox.renderImage(bitmap.get(), scaled(x), scaled(y), scaled(bitmap->Width()), scaled(bitmap->Height()),
                           subtitle.transBack != 0 ? 1 : 0, stretchMode, paletteColor(backIndex));
}

void releaseRender() { renderFont.reset(); }

}
