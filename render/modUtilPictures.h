#pragma once
#include "render/clsGDIImage.h"
#include <QString>
#include <cstdint>
#include <memory>

// The picture routines of modUtil, beside the bitmap type they make.
namespace modUtil {

// One frame of the media file at the time, scaled to width x height, grabbed with ffmpeg through
// tempPath's img.jpg (a stale one is deleted first, and the grab's is deleted afterwards). None
// when ffmpeg wrote no picture, as for a time past the end.
std::unique_ptr<clsGDIImage> grabFrame(const QString& fileName, int32_t width, int32_t height, float seconds);
// A new 32-bit picture of the box's size, black, with the picture in its display shape (widened to
// displayAspect x its height, unless displayAspect is exactly 1, which marks square pixels) scaled
// to fit and centred. None for no picture.
std::unique_ptr<clsGDIImage> letterboxImage(const clsGDIImage* picture, int32_t boxWidth, int32_t boxHeight,
                                            float displayAspect);

}
