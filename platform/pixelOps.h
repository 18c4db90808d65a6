#pragma once
#include <QImage>
#include <cstdint>

// The support library's pixel operations on one image. An image is 8 bits per pixel
// (Format_Indexed8: a pixel value is a colour-table index, 0 to 255) or 32 bits per pixel
// (Format_RGB32: a pixel value is the colour part of the pixel, blue in the lowest byte, 0 to
// 0xFFFFFF; the fourth byte is left as Qt keeps it).
//
// GDIImageSelect names the image that the next operation works on; that operation uses the
// selection up, so a later operation never reaches an image that may be gone. Every call returns 0
// on success and nonzero when there is no usable selection or a value that a pixel of the image
// cannot hold.
int32_t GDIImageSelect(QImage* hBitmap);
// Every pixel gets the value.
int32_t GDIColorFill(int32_t value);
// Every pixel equal to oldValue becomes newValue; the others are untouched.
int32_t GDIColorReplace(int32_t oldValue, int32_t newValue);
// Every pixel equal to background whose distance to a pixel equal to foreground is at most size
// (a round neighbourhood: dx * dx + dy * dy <= size * size) becomes outline. Distances are taken to
// the pixels as they were before the call, so the new outline does not spread further.
int32_t GDIRenderOutline(int32_t size, int32_t foreground, int32_t background, int32_t outline);
