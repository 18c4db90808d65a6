#pragma once
#include "render/clsGDIFont.h"
#include "render/clsGDIImage.h"
#include "render/modGDI.h"
#include <QString>
#include <cstdint>
#include <memory>

class clsSubBlock;
class clsSubFile;
class clsSubtitle;
class clsTitle;
class iProgressBar;

// Text subtitle entries rendered into DVD subpictures: 8-bit bitmaps whose pixels use only the
// indices 0 background, 1 text, 2 edge shade and 3 outline of renderPalette, placed on the title's
// frame by the track's alignment and margins. One track is rendered at a time: initializeRender
// sets the module state that the other routines read.
//
// A DVD's subpicture coordinates span the whole displayed picture, 720 pixels wide, whatever the
// width the video is encoded at; so every title, half-width ones too, is rendered and placed on a
// frame of subpictureWidth by the title's height, with the track's own font size and outline.
namespace modRenderSub {

constexpr int32_t subpictureWidth = 720;

// The module state, set by initializeRender.
extern const clsSubtitle* renderSubtitle; // the track; its caller keeps it alive while rendering
extern std::unique_ptr<clsGDIFont> renderFont;
extern int32_t renderOutline;
extern QString renderFontName;
extern int32_t renderFontSize;
extern bool renderBold;
extern bool renderAntiAlias;
extern int32_t renderBackColor;
extern int32_t renderTextColor;    // never 0: black text is drawn as 12
extern int32_t renderOutlineColor; // never 0: a black outline is drawn as 6
// 0 background, 1 text, 2 the mean of text and outline (or, without an outline, background),
// 3 outline, 4 to 255 black.
extern modGDI::Palette renderPalette;

// Logs "Initializing subtitle render" and takes the track's style into the module state.
void initializeRender(const clsSubtitle& subtitle);

// The block's subpicture, or null when an image step fails; sets the block's oX and oY. A bitmap
// larger than the frame is cut to it around its centre; an entry with nothing to draw gives 2 x 2
// pixels of index 0. Width and height are even. Lines that cannot show in the frame are left out
// before anything is drawn (linesLeftOut, when given, says whether any were).
std::unique_ptr<clsGDIImage> renderBlock(clsSubBlock& block, const clsTitle& title, bool* linesLeftOut = nullptr);

// The place of a bitmap of the given size by the track's Alignment (0 top left, 1 top centre, 2 top
// right, 3 middle left, 4 middle right, 5 bottom left, 6 bottom centre, 7 bottom right; another
// value gives 0) and margins, kept inside the frame: 0 to frame - size (0 when it does not fit).
int32_t getBlockX(const clsSubtitle& subtitle, int32_t imgWidth, int32_t frameWidth);
int32_t getBlockY(const clsSubtitle& subtitle, int32_t imgHeight, int32_t frameHeight);

// The width the block's bitmap has before any cut to the frame: its text width with renderFont
// plus twice the outline, rounded up to even. Needs an earlier initializeRender.
int32_t getBlockWidth(const clsSubBlock& block);

// Renders every block and saves block i as basePath + i + ".bmp"; moves the bar (may be null) from
// 0 to blockCount - 1 against blockCount, and lets the event loop run after each block. Raises an
// error naming the entry and the file when a block gives no bitmap or its file cannot be written;
// the files before it stay.
void renderSubFile(clsSubFile& subFile, const clsTitle& title, const clsSubtitle& subtitle,
                   const QString& basePath, iProgressBar* progressBar);

// Draws the middle block (index blockCount / 2, halves to even) into pictureBox, the 32-bit image
// that the window paints 1:1, over background (may be null) stretched across the box, at scale
// times its place on a frame as wide as the displayed picture (4:3, or 16:9 for wide menus; the
// project's one-shot CancelByOne asks for 4:3 and is cleared). The box is cleared to black first;
// a file without blocks leaves it showing the background only, a block that gives no bitmap
// leaves it untouched. Repainting the window is the caller's.
void renderPreview(const clsSubtitle& subtitle, clsSubFile& subFile, const clsTitle& title, float scale,
                   clsGDIImage& pictureBox, const clsGDIImage* background);

// Drops renderFont.
void releaseRender();

}
