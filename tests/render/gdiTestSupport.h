#pragma once
#include "core/clsDebug.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "render/clsGDIImage.h"
#include "render/gdiDrawing.h"
#include "render/modGDI.h"
#include "support/testSupport.h"
#include <initializer_list>

// Shared by the image and font tests.
namespace gdiTest {

// A colour table whose first entries are the colours given; the rest black.
inline modGDI::Palette palette(std::initializer_list<int32_t> colors)
{
    modGDI::Palette table{};
    int i = 0;
    for (int32_t c : colors)
        modGDI::setPaletteColor(&table[4 * i++], c);
    return table;
}

inline int32_t colorAt(const clsGDIImage& image, int x, int y) { return gdiDrawing::toColor(image.hDC().pixel(x, y)); }

inline int indexAt(const clsGDIImage& image, int x, int y) { return image.hDC().pixelIndex(x, y); }

// The main log with the GDI debug category on, for the length of a test.
class logCapture {
public:
    logCapture()
    {
        mainLog = std::make_unique<clsLog>();
        mainLog->Start(folder_.file("vorlan.log"), false, false);
        debugLog = std::make_unique<clsDebug>();
        debugLog->setDebugMode(clsDebug::GDI);
    }
    ~logCapture()
    {
        debugLog.reset();
        mainLog.reset();
    }
    QString text() const { return QString::fromUtf8(testSupport::readBytes(folder_.file("vorlan.log"))); }

private:
    testSupport::TempFolder folder_;
};

}
