#include "platform/pixelOps.h"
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
    return static_cast<int32_t>(reinterpret_cast<const QRgb*>(row)[x] & 0xFFFFFFu);
}

void setPixelValue(uchar* row, QImage::Format format, int x, int32_t value)
{
    if (format == QImage::Format_Indexed8)
        row[x] = static_cast<uchar>(value);
    else
        reinterpret_cast<QRgb*>(row)[x] = 0xFF000000u | static_cast<QRgb>(value);
}

} // namespace

int32_t GDIImageSelect(QImage* hBitmap)
{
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

int32_t GDIRenderOutline(int32_t size, int32_t foreground, int32_t background, int32_t outline)
{
    QImage* image = takeSelection();
    if (!image || size < 0 || !fits(*image, foreground) || !fits(*image, background) || !fits(*image, outline))
        return 1;
    const QImage before = image->copy();
    const QImage::Format format = image->format();
    const int width = image->width();
    const int height = image->height();

    struct Offset {
        int dx, dy;
    };
    std::vector<Offset> disc;
    for (int dy = -size; dy <= size; ++dy)
        for (int dx = -size; dx <= size; ++dx)
            if (int64_t(dx) * dx + int64_t(dy) * dy <= int64_t(size) * size)
                disc.push_back({dx, dy});

    for (int y = 0; y < height; ++y) {
        const uchar* row = before.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (pixelValue(row, format, x) != foreground)
                continue;
            for (const Offset& o : disc) {
                const int tx = x + o.dx;
                const int ty = y + o.dy;
                if (tx < 0 || ty < 0 || tx >= width || ty >= height)
                    continue;
                if (pixelValue(before.constScanLine(ty), format, tx) == background)
                    setPixelValue(image->scanLine(ty), format, tx, outline);
            }
        }
    }
    return 0;
}
