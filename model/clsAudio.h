#pragma once
#include "core/Dictionary.h"
#include "model/clsSource.h"
#include <cstdint>
#include <memory>

// One audio stream of an analysed source, used as one part of an audio track. The stream's delay is
// kept on the source's record, so every part that refers to the same stream shares it.
class clsAudio {
public:
    std::shared_ptr<clsSource> Source;

    // "sourceFile", "sourceStream".
    std::shared_ptr<Dictionary> Serialize() const;
    // The stream's 0-based position in Source; -1 when cleared.
    int32_t streamIndex() const { return streamIndex_; }
    // Restores the part through the project's source cache; false when the file cannot be analysed
    // or no longer has an audio stream at the stored position.
    bool unSerialize(const std::shared_ptr<Dictionary>& myDict);
    // Refers to the stream at streamIndex of mySource (its type is not tested); false without a source.
    bool openFrom(const std::shared_ptr<clsSource>& mySource, int32_t streamIndex);
    // A new streamInfo dictionary of the stream.
    std::shared_ptr<Dictionary> streamInfo() const;
    // KB of the whole file's duration at bitRate kbit/s.
    int32_t encodedSize(int32_t bitRate) const;
    // The stream's delay in ms, for every part that refers to it.
    void setDelay(int32_t nDelay);

private:
    void clear();

    int32_t streamIndex_ = -1;
};
