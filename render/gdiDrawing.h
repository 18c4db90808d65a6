#pragma once
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <cstdint>

// Our stand-in for the platform drawing calls of the bitmap type, over QImage. Images are 8 bits
// per pixel (Format_Indexed8 with a 256-entry colour table) or 32 bits per pixel (Format_RGB32).
// QPainter cannot draw on 8-bit images, so every operation here writes pixels itself: a colour
// drawn into an 8-bit image becomes the index of the nearest table entry.
//
// Colours are colour values (0x00BBGGRR).
namespace gdiDrawing {

QRgb toQRgb(int32_t color);
int32_t toColor(QRgb rgb);
// The image's colour table as 256 opaque entries, the missing ones black.
QList<QRgb> fullTable(const QImage& image);

// Colour matching against one colour table: the entry at the smallest summed squared distance
// over red, green and blue, the lowest index among equally near entries.
class paletteMatcher {
public:
    explicit paletteMatcher(const QList<QRgb>& table);
    uint8_t nearest(QRgb rgb)
    {
        rgb |= 0xFF000000u;
        return rgb == lastRgb_ && lastIndex_ >= 0 ? static_cast<uint8_t>(lastIndex_) : lookUp(rgb);
    }

private:
    uint8_t lookUp(QRgb rgb);

    QList<QRgb> table_;
    QHash<QRgb, uint8_t> known_;
    // The last colour asked for: pictures hold long runs of one colour.
    QRgb lastRgb_ = 0;
    int lastIndex_ = -1;
};

// Copies a 32-bit picture into an 8-bit one of the same size, each pixel the nearest of the
// target's first `entries` table entries (lowest index among equally near ones). False for images
// of other depths or sizes.
bool matchColors(QImage& target, const QImage& source, int entries);

// Stretch modes as the drawing context keeps them: 1 to 3 keep whole pixels (dropping or repeating
// rows and columns), 4 (halftone) averages; setting any other value is refused.
constexpr int32_t halftone = 4;
bool isStretchMode(int32_t mode);

// Rectangles are (x, y, width, height), clipped to the target; an empty one draws nothing and
// succeeds. Drawing fails only on an image that is neither 8-bit nor 32-bit (a null one).

// Fills the rectangle with the colour.
bool fillRect(QImage& target, int32_t x, int32_t y, int32_t width, int32_t height, int32_t color);

// Copies width x height pixels from (sx, sy) of the source to (x, y) one to one. Between two 8-bit
// images with equal colour tables the indices are kept; otherwise each pixel's colour is matched
// in the target.
bool bitBlt(QImage& target, int32_t x, int32_t y, int32_t width, int32_t height, const QImage& source,
            int32_t sx, int32_t sy);
// Stretches the whole source into the rectangle with the stretch mode; averaging applies to
// 32-bit targets only, an 8-bit target always takes whole pixels.
bool stretchBlt(QImage& target, int32_t x, int32_t y, int32_t width, int32_t height, const QImage& source,
                int32_t stretchMode);
// Stretches the source rectangle (sx, sy, sWidth, sHeight) into the rectangle with whole pixels,
// leaving out every source pixel whose colour value equals transColor. A value with bits above the
// 24 colour bits set (as -1) equals no colour, so then every pixel is copied.
bool transparentBlt(QImage& target, int32_t x, int32_t y, int32_t width, int32_t height, const QImage& source,
                    int32_t sx, int32_t sy, int32_t sWidth, int32_t sHeight, int32_t transColor);

// A built font: the face at its em size, and the GDI cell of one line.
struct platformFont {
    QFont font;
    int32_t cellHeight = 0; // the height of one line
    int32_t ascent = 0;     // from the top of the cell to the baseline
};

// Text layout without word wrapping and with "&" an ordinary character: lines break at CR LF (a
// lone CR or LF breaks too), the width is the advance of the widest line and the height the number
// of lines times the cell height. An empty text measures 0 by 0.
QSize measureText(const platformFont& font, const QString& text);
// The text with every line wider than width shortened to fit it, ending in an ellipsis (its end as
// it reads, so a right-to-left line loses its left); lines are then joined by CR LF.
QString elideLines(const platformFont& font, const QString& text, int32_t width);
// Draws the text into the rectangle (clipped to it) with a transparent background: every line
// starts at the left, or is centred (flag 1) or right-aligned (flag 2) within the rectangle, the
// first line at its top. Glyph coverage blends the colour over each pixel.
bool drawText(QImage& target, const platformFont& font, const QString& text, int32_t x, int32_t y,
              int32_t width, int32_t height, int32_t color, int32_t flags);

}
