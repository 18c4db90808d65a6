/*
 * Draws rectangles, image copies and text straight into the pixel rows of QImages that hold either
 * 8-bit palette indices or 32-bit colours. The copy functions differ only in the areas, scaling
 * and transparent colour they hand to mapPixels, which clips to the target and moves single pixels
 * through a pixelTransfer. Writes into an indexed image go through a paletteMatcher, or a map
 * built with one, because such a pixel can only name a palette entry. Drawing that falls wholly
 * outside the target counts as success; false means an unusable image or a scratch image that
 * could not be made.
 */
#include "render/gdiDrawing.h"
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <array>
#include <limits>
#include <optional>

namespace gdiDrawing {

// Colours passed in as int32_t keep red in the low byte, while QRgb keeps blue there: 0xFF8000 has
// red 0, green 0x80 and blue 0xFF, and becomes 0xFF0080FF. The alpha is always opaque.
QRgb toQRgb(int32_t color) { return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// The alpha is dropped, so the top byte of the result is 0 for every input.
int32_t toColor(QRgb rgb) { return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16); }

QList<QRgb> fullTable(const QImage& image)
{
    QList<QRgb> table = image.colorTable();
    // An 8-bit pixel can hold any index up to 255 while the image's table may be shorter; padding
    // with black makes every index valid to look up.
    table.resize(256, qRgb(0, 0, 0));
    // With one alpha everywhere, two tables compare equal when their colours do, and an entry can
    // be stored in a 32-bit image as it is.
    for (QRgb& entry : table)
        entry |= 0xFF000000u;
    return table;
}

paletteMatcher::paletteMatcher(const QList<QRgb>& table) : table_(table) {}

// Searches the whole table for the smallest squared distance in red, green and blue, and remembers
// the answer so that each distinct colour is searched once. Alpha plays no part in the distance.
uint8_t paletteMatcher::lookUp(QRgb rgb)
{
    // Both ways out leave lastRgb_ and lastIndex_ describing the same query; they must change
    // together.
    lastRgb_ = rgb;
    if (const auto found = known_.constFind(rgb); found != known_.constEnd())
        return static_cast<uint8_t>(lastIndex_ = *found);
    int best = 0;
    int64_t bestDistance = -1;
    for (int i = 0; i < table_.size(); ++i) {
        const int64_t dr = qRed(table_[i]) - qRed(rgb);
        const int64_t dg = qGreen(table_[i]) - qGreen(rgb);
        const int64_t db = qBlue(table_[i]) - qBlue(rgb);
        const int64_t distance = dr * dr + dg * dg + db * db;
        // The strict comparison gives a tie to the lowest index, so of two equal entries the later
        // one is never chosen.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    known_.insert(rgb, static_cast<uint8_t>(best));
    lastIndex_ = best;
    return static_cast<uint8_t>(best);
}

// Only the first entries colours of the target's palette may be chosen. The target's table itself
// is not changed, just its pixels.
bool matchColors(QImage& target, const QImage& source, int entries)
{
    if (target.format() != QImage::Format_Indexed8 || source.format() != QImage::Format_RGB32 ||
        target.size() != source.size() || entries < 1)
        return false;
    paletteMatcher matcher(fullTable(target).mid(0, entries));
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* to = target.scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            to[x] = matcher.nearest(from[x]);
    }
    return true;
}

bool isStretchMode(int32_t mode) { return mode >= 1 && mode <= 4; }

namespace {

// The row casts further down rely on this check: a pixel is either one index byte or one QRgb.
bool usable(const QImage& image)
{
    return !image.isNull() && (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_RGB32);
}

bool indexed(const QImage& image) { return image.format() == QImage::Format_Indexed8; }

// Moves pixels from one image into another of either depth.
class pixelTransfer {
public:
    // Takes copies of the palettes up front, so a palette changed later is not noticed by this
    // object.
    pixelTransfer(const QImage& target, const QImage& source)
        : targetIndexed_(indexed(target)), sourceIndexed_(indexed(source))
    {
        if (sourceIndexed_)
            sourceTable_ = fullTable(source);
        if (!targetIndexed_)
            return;
        const QList<QRgb> targetTable = fullTable(target);
        matcher_.emplace(targetTable);
        if (!sourceIndexed_)
            return;
        // Equal tables pass indices through unchanged. Matching by colour would merge duplicates:
        // if entries 3 and 7 were both red, a pixel of 7 would turn into 3.
        const bool sameTable = sourceTable_ == targetTable;
        for (int i = 0; i < 256; ++i)
            indexMap_[i] = sameTable ? static_cast<uint8_t>(i) : matcher_->nearest(sourceTable_[i]);
    }

    int32_t sourceColor(const uchar* sourceRow, int sx) const
    {
        return toColor(sourceIndexed_ ? sourceTable_[sourceRow[sx]] : reinterpret_cast<const QRgb*>(sourceRow)[sx]);
    }

    void copy(uchar* targetRow, int tx, const uchar* sourceRow, int sx)
    {
        if (targetIndexed_)
            targetRow[tx] = sourceIndexed_ ? indexMap_[sourceRow[sx]]
                                           : matcher_->nearest(reinterpret_cast<const QRgb*>(sourceRow)[sx]);
        else
            reinterpret_cast<QRgb*>(targetRow)[tx] =
                0xFF000000u | (sourceIndexed_ ? sourceTable_[sourceRow[sx]] : reinterpret_cast<const QRgb*>(sourceRow)[sx]);
    }

private:
    bool targetIndexed_;
    bool sourceIndexed_;
    QList<QRgb> sourceTable_;
    std::optional<paletteMatcher> matcher_;
    std::array<uint8_t, 256> indexMap_{};
};

// A rectangle of 32-bit coordinates, held wide so that no sum overflows.
struct area {
    int64_t x, y, width, height;
    bool empty() const { return width <= 0 || height <= 0; }
    // The part inside the image (empty when none).
    QRect inside(const QImage& image) const
    {
        // An area at x -5 with width 20 on an image 100 wide gives left 0 and right 15, so 15
        // columns remain. The results lie within the image, which makes the narrowing to int below
        // lossless.
        const int64_t left = std::max<int64_t>(x, 0);
        const int64_t top = std::max<int64_t>(y, 0);
        const int64_t right = std::min<int64_t>(x + width, image.width());
        const int64_t bottom = std::min<int64_t>(y + height, image.height());
        if (empty() || right <= left || bottom <= top)
            return {};
        return QRect(int(left), int(top), int(right - left), int(bottom - top));
    }
};

// Maps the source area onto the target area with whole pixels: each target pixel takes the
// source pixel under its centre. Source pixels outside the source are passed over.
bool mapPixels(QImage& target, const area& to, const QImage& source, const area& from,
               std::optional<int32_t> transColor)
{
    if (!usable(target) || !usable(source))
        return false;
    if (to.empty() || from.empty())
        return true;
    const QRect clip = to.inside(target);
    if (clip.isEmpty())
        return true;
    pixelTransfer transfer(target, source);
    // The offset counts from the target area's own start, not from the clipped one, so an area
    // partly off the image keeps its scale. Stretching 2 pixels to 4 reads 0, 0, 1, 1; shrinking 4
    // to 2 reads 1 and 3. With 32-bit sizes the product still fits in 64 bits.
    const auto sourceAt = [](int64_t offset, int64_t fromStart, int64_t fromSize, int64_t toSize) {
        return fromSize == toSize ? fromStart + offset : fromStart + (2 * offset + 1) * fromSize / (2 * toSize);
    };
    for (int ty = clip.top(); ty <= clip.bottom(); ++ty) {
        const int64_t sy = sourceAt(ty - to.y, from.y, from.height, to.height);
        if (sy < 0 || sy >= source.height())
            continue;
        const uchar* sourceRow = source.constScanLine(int(sy));
        uchar* targetRow = target.scanLine(ty);
        for (int tx = clip.left(); tx <= clip.right(); ++tx) {
            const int64_t sx = sourceAt(tx - to.x, from.x, from.width, to.width);
            if (sx < 0 || sx >= source.width())
                continue;
            // The test uses the source's own colour, before any palette matching, and needs an
            // exact match; a skipped pixel leaves the target as it was.
            if (transColor && transfer.sourceColor(sourceRow, int(sx)) == *transColor)
                continue;
            transfer.copy(targetRow, tx, sourceRow, int(sx));
        }
    }
    return true;
}

area whole(const QImage& image) { return {0, 0, image.width(), image.height()}; }

QStringList splitLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    // The CR LF pair has to come first in the pattern, or it would count as two breaks. A break at
    // the end of the text yields a last, empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

// Coverage runs from 0, which returns back, to 255, which returns fore; the 127 rounds to the
// nearest value. Back 100 and fore 200 at coverage 128 give 38427 / 255, so 150.
uint8_t blendChannel(int back, int fore, int coverage)
{
    return static_cast<uint8_t>((back * (255 - coverage) + fore * coverage + 127) / 255);
}

QRgb blend(QRgb back, QRgb fore, int coverage)
{
    return qRgb(blendChannel(qRed(back), qRed(fore), coverage), blendChannel(qGreen(back), qGreen(fore), coverage),
                blendChannel(qBlue(back), qBlue(fore), coverage));
}

} // namespace

bool fillRect(QImage& target, int32_t x, int32_t y, int32_t width, int32_t height, int32_t color)
{
    if (!usable(target))
        return false;
    const QRect clip = area{x, y, width, height}.inside(target);
    if (clip.isEmpty())
        return true;
    if (indexed(target)) {
        // One colour fills the whole area, so a single palette search serves every row.
        const uint8_t index = paletteMatcher(fullTable(target)).nearest(toQRgb(color));
        for (int row = clip.top(); row <= clip.bottom(); ++row)
            std::fill_n(target.scanLine(row) + clip.left(), clip.width(), index);
    } else {
        for (int row = clip.top(); row <= clip.bottom(); ++row)
            std::fill_n(reinterpret_cast<QRgb*>(target.scanLine(row)) + clip.left(), clip.width(), toQRgb(color));
    }
    return true;
}

bool bitBlt(QImage& target, int32_t x, int32_t y, int32_t width, int32_t height, const QImage& source,
            int32_t sx, int32_t sy)
{
    return mapPixels(target, {x, y, width, height}, source, {sx, sy, width, height}, std::nullopt);
}

bool stretchBlt(QImage& target, int32_t x, int32_t y, int32_t width, int32_t height, const QImage& source,
                int32_t stretchMode)
{
    const area to{x, y, width, height};
    if (!usable(target) || !usable(source))
        return false;
    // Averaging happens only for a 32-bit target and a real change of size; otherwise whole pixels
    // are mapped, and an empty area ends there as success.
    if (stretchMode != halftone || indexed(target) || to.empty() || QSize(width, height) == source.size())
        return mapPixels(target, to, source, whole(source), std::nullopt);
    // The scaled image has the full requested size, including what lies outside the target. Smooth
    // scaling may answer in another format, hence the second conversion to one that mapPixels
    // accepts.
    const QImage averaged = source.convertToFormat(QImage::Format_RGB32)
                                .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    if (averaged.isNull())
        return false;
    return mapPixels(target, to, averaged, whole(averaged), std::nullopt);
}

// Stretches the source rectangle onto the target one when their sizes differ, leaving out pixels
// of transColor.
bool transparentBlt(QImage& target, int32_t x, int32_t y, int32_t width, int32_t height, const QImage& source,
                    int32_t sx, int32_t sy, int32_t sWidth, int32_t sHeight, int32_t transColor)
{
    return mapPixels(target, {x, y, width, height}, source, {sx, sy, sWidth, sHeight}, transColor);
}

// The widest line gives the width. Lines are cellHeight apart, the same step drawText uses, so the
// two must stay in agreement. Empty text measures 0 by 0.
QSize measureText(const platformFont& font, const QString& text)
{
    const QStringList lines = splitLines(text);
    const QFontMetrics metrics(font.font);
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // A cell height from a template can be absurd: the height of many such lines stays at the
    // largest 32-bit number, where the image arithmetic refuses it.
    const int64_t height = int64_t(lines.size()) * font.cellHeight;
    return {width, static_cast<int>(std::min<int64_t>(height, std::numeric_limits<int32_t>::max()))};
}

// Each line is shortened on its own, so the number of lines stays the same; the breaks come back
// as CR LF whatever they were.
QString elideLines(const platformFont& font, const QString& text, int32_t width)
{
    const QFontMetrics metrics(font.font);
    QStringList lines = splitLines(text);
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, std::max(width, 0));
    return lines.join(QStringLiteral("\r\n"));
}

// Bit 1 of flags centres each line, bit 2 sets it to the right, and bit 1 wins when both are set.
// Text is cut off at the given rectangle.
bool drawText(QImage& target, const platformFont& font, const QString& text, int32_t x, int32_t y,
              int32_t width, int32_t height, int32_t color, int32_t flags)
{
    if (!usable(target))
        return false;
    const QRect clip = area{x, y, width, height}.inside(target);
    const QStringList lines = splitLines(text);
    if (clip.isEmpty() || lines.isEmpty())
        return true;

    // Glyph coverage, drawn in white on a transparent scratch of the visible part.
    QImage coverage(clip.size(), QImage::Format_ARGB32_Premultiplied);
    if (coverage.isNull())
        return false;
    // A new QImage has undefined pixels, which would show up as stray coverage.
    coverage.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the scratch's pixels are read.
        QPainter painter(&coverage);
        painter.setFont(font.font);
        painter.setPen(Qt::white);
        const QFontMetrics metrics(font.font);
        for (int i = 0; i < lines.size(); ++i) {
            // In a box 200 wide, a line of 150 leaves 50 free and starts 25 in when centred. A
            // line wider than the box makes this negative and starts left of it.
            const int64_t free = int64_t(width) - metrics.horizontalAdvance(lines[i]);
            const int64_t left = x + ((flags & 1) ? free / 2 : (flags & 2) ? free : 0);
            // With y 10, cellHeight 20 and ascent 16, the second line's baseline is at 46.
            const int64_t baseline = y + int64_t(i) * font.cellHeight + font.ascent;
            // The scratch begins at the clip's corner, so target coordinates are shifted by it.
            painter.drawText(QPoint(int(left - clip.x()), int(baseline - clip.y())), lines[i]);
        }
    }

    const QRgb fore = toQRgb(color);
    std::optional<paletteMatcher> matcher;
    QList<QRgb> table;
    if (indexed(target)) {
        table = fullTable(target);
        matcher.emplace(table);
    }
    for (int y = 0; y < clip.height(); ++y) {
        const QRgb* cover = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        uchar* row = target.scanLine(clip.y() + y);
        for (int x = 0; x < clip.width(); ++x) {
            const int a = qAlpha(cover[x]);
            // Untouched pixels keep their exact value; sent through the matcher, an indexed one
            // could move to another entry of the same colour.
            if (a == 0)
                continue;
            const int tx = clip.x() + x;
            // An index cannot be mixed, so the palette colour behind it is blended and the nearest
            // entry to the result stored.
            if (matcher)
                row[tx] = matcher->nearest(blend(table[row[tx]], fore, a));
            else
                reinterpret_cast<QRgb*>(row)[tx] = blend(reinterpret_cast<QRgb*>(row)[tx], fore, a);
        }
    }
    return true;
}

}
