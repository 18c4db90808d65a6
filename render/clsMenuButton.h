#pragma once
#include "core/Variant.h"
#include <QString>
#include <cstdint>

class clsMenuObject;

// One DVD button: its navigation command and the rectangle (edges included) that covers the
// surfaces of the objects it was given, in menu pixels.
class clsMenuButton : public clsObject {
public:
    QString Action;
    int32_t Top = 0;
    int32_t Bottom = 0;
    int32_t Left = 0;
    int32_t Right = 0;

    // Grows the rectangle to cover the object's box widened by its outline on every side; the
    // first surface sets it.
    void addSurface(const clsMenuObject& Obj);

private:
    bool firstSurface = true;
};
