/*
 * Changes pixels of a caller's image in place: fills it, swaps one value for another, or draws an
 * outline around a shape. GDIImageSelect must come before each operation, because an operation
 * takes the selection and clears it, even when it then rejects its arguments. The selection is a
 * bare pointer shared by the whole process; the image stays the caller's and must live until the
 * operation ends. Pixel values are palette indexes in 8-bit images and 24-bit colours in RGB32
 * ones. Functions return 0 on success and 1 on refusal, with no pixel changed.
 */
#include "platform/pixelOps.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QImage* selectedImage = nullptr;

// Takes the selection for one operation.
QImage* takeSelection()
{
    QImage* image = selectedImage;
    selectedImage = nullptr;
    return image;
}

bool fits(const QImage& image, int32_t value)
{
    const int32_t top = image.format() == QImage::Format_Indexed8 ? 0xFF : 0xFFFFFF;
    return value >= 0 && value <= top;
}

// Reads and writes pixel values row by row, whatever the depth.
int32_t pixelValue(const uchar* row, QImage::Format format, int x)
{
    if (format == QImage::Format_Indexed8)
        return row[x];
    // The top byte is masked off so that the result compares equal to a value accepted by fits().
    return static_cast<int32_t>(reinterpret_cast<const QRgb*>(row)[x] & 0xFFFFFFu);
}

void setPixelValue(uchar* row, QImage::Format format, int x, int32_t value)
{
    if (format == QImage::Format_Indexed8)
        row[x] = static_cast<uchar>(value);
    else
        reinterpret_cast<QRgb*>(row)[x] = 0xFF000000u | static_cast<QRgb>(value);
}

// The largest whole distance d with d * d <= square.
int64_t alongWithin(int64_t square)
{
    // The root of a large square can be rounded in double, so the two loops correct it in whole
    // numbers. For 8 the root 2.83 is cut to 2, and both tests leave it there.
    int64_t d = int64_t(std::sqrt(double(square)));
    while (d > 0 && d * d > square)
        --d;
    while ((d + 1) * (d + 1) <= square)
        ++d;
    return d;
}

} // namespace

int32_t GDIImageSelect(QImage* hBitmap)
{
    // Cleared first, so a refused image does not leave an earlier one selected.
    selectedImage = nullptr;
    if (!hBitmap || hBitmap->isNull())
        return 1;
    if (hBitmap->format() != QImage::Format_Indexed8 && hBitmap->format() != QImage::Format_RGB32)
        return 1;
    selectedImage = hBitmap;
    return 0;
}

int32_t GDIColorFill(int32_t value)
{
    QImage* image = takeSelection();
    if (!image || !fits(*image, value))
        return 1;
    const QImage::Format format = image->format();
    for (int y = 0; y < image->height(); ++y) {
        // Rows are fetched one at a time because they can be padded at the end. scanLine also
        // detaches the image from copies that share its data, so those keep their pixels.
        uchar* row = image->scanLine(y);
        for (int x = 0; x < image->width(); ++x)
            setPixelValue(row, format, x, value);
    }
    return 0;
}

int32_t GDIColorReplace(int32_t oldValue, int32_t newValue)
{
    QImage* image = takeSelection();
    if (!image || !fits(*image, oldValue) || !fits(*image, newValue))
        return 1;
    const QImage::Format format = image->format();
    for (int y = 0; y < image->height(); ++y) {
        uchar* row = image->scanLine(y);
        for (int x = 0; x < image->width(); ++x)
            if (pixelValue(row, format, x) == oldValue)
                setPixelValue(row, format, x, newValue);
    }
    return 0;
}

// Gives the outline value to each background pixel whose straight-line distance to a foreground
// pixel is at most size; other values stay as they are. The work grows with width times height
// times the rows within reach.
int32_t GDIRenderOutline(int32_t size, int32_t foreground, int32_t background, int32_t outline)
{
    QImage* image = takeSelection();
    if (!image || size < 0 || !fits(*image, foreground) || !fits(*image, background) || !fits(*image, outline))
        return 1;
    const QImage::Format format = image->format();
    const int width = image->width();
    const int height = image->height();

    // Along each row, the distance to the nearest foreground pixel of that row, exact up to the
    // outline's size (or the row's width); farther ones all read as beyond, which no test passes.
    const int beyond = std::min(size, width) + 1;
    std::vector<int> along(size_t(width) * size_t(height));
    std::vector<bool> rowHasForeground(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uchar* row = image->constScanLine(y);
        int* d = &along[size_t(y) * size_t(width)];
        // Two passes find the distance: this one from foreground on the left, the next from the
        // right, keeping the smaller. With width 6, size 2 and foreground at x = 2, beyond is 3;
        // the first pass gives 3 3 0 1 2 3 and the second makes it 2 1 0 1 2 3.
        int run = beyond;
        bool found = false;
        for (int x = 0; x < width; ++x) {
            const bool isForeground = pixelValue(row, format, x) == foreground;
            found = found || isForeground;
            run = isForeground ? 0 : std::min(run + 1, beyond);
            d[x] = run;
        }
        rowHasForeground[size_t(y)] = found;
        run = beyond;
        for (int x = width - 1; x >= 0; --x) {
            // After the first pass only foreground pixels hold 0, so the image need not be read
            // again.
            run = d[x] == 0 ? 0 : std::min(run + 1, beyond);
            d[x] = std::min(d[x], run);
        }
    }

    // A pixel is within reach when some row dy away holds a foreground pixel at most
    // sqrt(size^2 - dy^2) along. All distances are taken before any pixel changes.
    const int reach = std::min(size, height - 1);
    std::vector<uchar> inReach(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::fill(inReach.begin(), inReach.end(), uchar(0));
        bool any = false;
        for (int dy = -reach; dy <= reach; ++dy) {
            const int from = y + dy;
            if (from < 0 || from >= height || !rowHasForeground[size_t(from)])
                continue;
            // With size 3 and dy 2, 9 - 4 = 5 leaves 2 pixels along. The squares are 64-bit
            // because a large size would overflow int, and the cap at beyond - 1 keeps a pixel
            // marked beyond from passing when size exceeds the width.
            const int most = int(std::min<int64_t>(alongWithin(int64_t(size) * size - int64_t(dy) * dy), beyond - 1));
            const int* d = &along[size_t(from) * size_t(width)];
            for (int x = 0; x < width; ++x)
                inReach[size_t(x)] |= uchar(d[x] <= most);
            any = true;
        }
        if (!any)
            continue;
        // Later rows consult the stored distances for foreground, so freshly drawn outline does
        // not spread further even when outline equals foreground.
        uchar* row = image->scanLine(y);
        for (int x = 0; x < width; ++x)
            if (inReach[size_t(x)] && pixelValue(row, format, x) == background)
                setPixelValue(row, format, x, outline);
    }
    return 0;
}
