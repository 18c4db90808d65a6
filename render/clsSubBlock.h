#pragma once
#include <QString>
#include <cstdint>

// One entry of a text subtitle file, made and owned by clsSubFile.
class clsSubBlock {
public:
    QString Text;           // lines separated by CR LF
    float startTime = 0;    // seconds from the start of the video
    float endTime = 0;
    int32_t startFrame = 0; // frame numbers of frame-based files, until converted to times
    int32_t endFrame = 0;
    int32_t oX = 0;         // where the renderer placed the entry's bitmap on the frame
    int32_t oY = 0;

    // Removes every tag: a run from a "<" followed by a letter or "/" up to and including the next
    // ">". Any other "<", and one that is never closed, is text and stays.
    void stripHTML();
    // Removes every run from "{\" up to and including the next "}"; a "{\" that is never closed
    // stays, with the rest of the text.
    void stripRTF();
};
