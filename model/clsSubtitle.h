#pragma once
#include "core/Dictionary.h"
#include <QString>
#include <cstdint>
#include <memory>

// One subtitle track of a title: a text subtitle file, how to read it and how to draw it as DVD
// subpictures. A new subtitle takes its style from the sub* settings; the title fills in the file's
// own facts when it adds one. Switches hold 1 for on and 0 for off.
class clsSubtitle {
public:
    clsSubtitle();

    QString fileName;
    QString Font;
    int32_t fontSize = 0;
    uint8_t fontBold = 0;
    int32_t codePage = 0;
    int32_t colorText = 0;     // 0x00BBGGRR
    int32_t colorOutline = 0;
    int32_t ColorBack = 0;
    int32_t Outline = 0;       // pixels
    uint8_t antiAlias = 0;
    uint8_t transBack = 0;     // 1: the background colour is transparent in the subpicture
    int32_t marginTop = 0;
    int32_t marginBottom = 0;
    int32_t marginLeft = 0;
    int32_t marginRight = 0;
    // 0 top left, 1 top centre, 2 top right, 3 middle left, 4 middle right, 5 bottom left,
    // 6 bottom centre, 7 bottom right.
    int32_t Alignment = 0;
    // Frames per second by which the frame numbers of a frame-based file become times.
    float FPS = 0;
    uint8_t displayDefault = 0; // 1: shown when its title starts
    int32_t Language = 0;       // the 0-based position of the language in the file order of langCodes
    QString fileFormat;         // as the subtitle reader names it; "Unknown" before a file is set
    uint8_t frameBased = 0;

    // The 21 fields under their record keys, in field order ("colorBack" for ColorBack).
    std::shared_ptr<Dictionary> Serialize() const;
    // Takes every field from the record (an absent key reads as 0 or ""); false, after a message,
    // when the subtitle file is not there.
    bool unSerialize(const std::shared_ptr<Dictionary>& myDict);

private:
    void setDefaults();
};
