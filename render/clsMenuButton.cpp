/*
 * Merges the outline-widened boxes of a button's objects into one covering rectangle.
 */
#include "render/clsMenuButton.h"
#include "render/clsMenuObject.h"
#include <algorithm>
#include <limits>

namespace {

// Template numbers are any 32-bit values: the edges are worked out wide and kept within 32 bits.
int32_t edge(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}

void clsMenuButton::addSurface(const clsMenuObject& Obj)
{
    const int64_t o = Obj.Outline;
    // At x 100, Width 50 and Outline 2, the edges are 98 and 152. The 64-bit outline makes the
    // subtraction wide too.
    const int32_t left = edge(Obj.x - o);
    const int32_t top = edge(Obj.y - o);
    const int32_t right = edge(int64_t(Obj.x) + Obj.Width + o);
    const int32_t bottom = edge(int64_t(Obj.y) + Obj.Height + o);
    // The first box replaces the initial zeros; merging with them would hold Left and Top at 0 or
    // less.
    if (firstSurface) {
        Left = left;
        Top = top;
        Right = right;
        Bottom = bottom;
        firstSurface = false;
        return;
    }
    Left = std::min(Left, left);
    Top = std::min(Top, top);
    Right = std::max(Right, right);
    Bottom = std::max(Bottom, bottom);
}
