#include "platform/pixelOps.h"
#include <algorithm>
#include <limits>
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

// Stands for "no foreground in reach": larger than any squared distance inside an image, and
// finite, so that the envelope's arithmetic stays exact for the distances that matter.
constexpr double unreachable = 1e20;

// Squared distances along one line of n positions: for each position q the least (q - p)^2 + f[p],
// the lower envelope of the parabolas that the positions p raise.
class lowerEnvelope {
public:
    explicit lowerEnvelope(size_t n) : apex_(n), from_(n + 1) {}

    void distances(const double* f, double* d, int n)
    {
        if (n <= 0)
            return;
        const auto meet = [&](int q, int p) { return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p)); };
        int k = 0;
        apex_[0] = 0;
        from_[0] = -std::numeric_limits<double>::infinity();
        from_[1] = std::numeric_limits<double>::infinity();
        for (int q = 1; q < n; ++q) {
            double s = meet(q, apex_[size_t(k)]);
            while (s <= from_[size_t(k)]) {
                --k;
                s = meet(q, apex_[size_t(k)]);
            }
            ++k;
            apex_[size_t(k)] = q;
            from_[size_t(k)] = s;
            from_[size_t(k) + 1] = std::numeric_limits<double>::infinity();
        }
        k = 0;
        for (int q = 0; q < n; ++q) {
            while (from_[size_t(k) + 1] < q)
                ++k;
            const double dq = q - apex_[size_t(k)];
            d[q] = dq * dq + f[apex_[size_t(k)]];
        }
    }

private:
    std::vector<int> apex_;     // the positions whose parabolas form the envelope
    std::vector<double> from_;  // where each of them starts to be the lowest
};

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
    const QImage::Format format = image->format();
    const int width = image->width();
    const int height = image->height();

    // The squared distance of every pixel to the nearest foreground pixel, exact, in two passes
    // (along the rows, then down the columns over the row distances), so that the work does not
    // grow with the outline's size.
    std::vector<double> distance(size_t(width) * size_t(height));
    std::vector<double> line(size_t(std::max(width, height)));
    std::vector<double> reached(line.size());
    lowerEnvelope envelope(line.size());
    for (int y = 0; y < height; ++y) {
        const uchar* row = image->constScanLine(y);
        for (int x = 0; x < width; ++x)
            line[size_t(x)] = pixelValue(row, format, x) == foreground ? 0 : unreachable;
        envelope.distances(line.data(), reached.data(), width);
        std::copy_n(reached.begin(), width, distance.begin() + ptrdiff_t(y) * width);
    }
    const double limit = double(size) * double(size);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y)
            line[size_t(y)] = distance[size_t(y) * size_t(width) + size_t(x)];
        envelope.distances(line.data(), reached.data(), height);
        for (int y = 0; y < height; ++y) {
            uchar* row = image->scanLine(y);
            if (reached[size_t(y)] <= limit && pixelValue(row, format, x) == background)
                setPixelValue(row, format, x, outline);
        }
    }
    return 0;
}
