#pragma once
#include "core/Dictionary.h"
#include "model/clsSource.h"
#include <QString>
#include <cstdint>
#include <memory>

// One video stream of an analysed source, as a title plays it. The stream's values are read on
// demand from the source; the reference keeps only the source, the stream's 0-based position in it,
// and the two values the user may override for this use of the stream.
class clsVideo {
public:
    std::shared_ptr<clsSource> Source;
    // Exactly 1 for square pixels, otherwise the display aspect ratio.
    float PAR = 0;
    // 1 interlaced, 0 progressive.
    uint8_t Interlaced = 0;

    // "PAL" when the stream's rate is above 24 and at most 27 frames per second, else "NTSC".
    QString guessedFormat() const;
    int32_t streamIndex() const { return streamIndex_; }
    // The stream's thumbnail, or none.
    std::shared_ptr<clsGDIImage> Thumbnail() const;
    // A new streamInfo dictionary of the stream.
    std::shared_ptr<Dictionary> streamInfo() const;
    // "sourceFile", "sourceStream", "PAR", "Interlaced".
    std::shared_ptr<Dictionary> Serialize() const;
    // Restores the reference through the project's source cache (which may analyse the file anew);
    // false when the file cannot be analysed or no longer has a video stream at the stored position.
    bool unSerialize(const std::shared_ptr<Dictionary>& myDict);
    // Refers to the stream at streamIndex of mySource, taking PAR and Interlaced from it; false without
    // a source, and false after a message when the stream's codec cannot be used.
    bool openFrom(const std::shared_ptr<clsSource>& mySource, int32_t streamIndex);
    // KB of the whole file's duration at bitRate kbit/s.
    int32_t encodedSize(int32_t bitRate) const;

private:
    int32_t streamIndex_ = 0;
};
