#pragma once
#include "core/modConvert.h"
#include <cstdint>

// The canvas the menus are drawn on and the arithmetic that reading, drawing, scaling and writing
// a menu share (the clsMenu files).
namespace menuCanvas {

// Menus are drawn on 768 x 576 square pixels and scaled to the frame before they are written.
constexpr int32_t width = 768;
constexpr int32_t height = 576;
// The stretch mode of the picture calls that keeps a subpicture's colours (no blending).
constexpr int32_t colorOnColor = 3;

inline int32_t nearestLong(double value) { return toLong(nearest(value)); }

// Odd edges move to the even neighbour away from zero; then the edge is kept within the frame,
// since the subpicture multiplexer refuses a button beyond it.
int32_t evenEdge(int32_t v, int32_t limit);

// A 4:3 television shows a 16:9 menu letterboxed: the picture squeezed to three quarters of its
// height between two bands of an eighth. The letterbox button group is the wide one moved there.
int32_t letterboxBand(int32_t frameHeight);
int32_t letterboxEdge(int32_t y, int32_t frameHeight);

}
