#pragma once
#include "core/Dictionary.h"
#include "core/clsObjectArray.h"
#include "model/clsAudio.h"
#include <QList>
#include <cstdint>
#include <memory>

// One DVD audio track of a title: its parts played one after the other, its language and whether the
// encoding run corrects the delay of its streams. The first part decides the channel count and the
// rate at which the track is encoded; the track editor admits further parts only when they match it.
class clsAudioTrack {
public:
    clsObjectArray<clsAudio> Sources;
    // The 0-based position of the language in the file order of langCodes.
    int32_t Language = 28;
    // 1: the encoding run leaves the delay of the track's streams alone.
    uint8_t ignoreDelay = 0;

    // Seconds: the parts' durations added; 0 without parts.
    float Duration() const;
    // "Language", "ignoreDelay", then "Audio0", "Audio1"... with each part's record.
    std::shared_ptr<Dictionary> Serialize() const;
    // Restores the track; the parts that cannot be restored are left out (lostParts() names them).
    // False when no part was restored: the track is then of no use.
    bool unSerialize(const std::shared_ptr<Dictionary>& myDict);
    // The 1-based positions of the stored parts that the last unSerialize left out.
    const QList<int32_t>& lostParts() const { return lostParts_; }
    // DVD-Video's highest AC-3 rate, kbit/s.
    static constexpr int32_t maxBitrate = 448;

    // kbit/s at which the track is encoded, or copied; 0 without parts. An AC-3 track that would be
    // copied but is faster than maxBitrate is encoded at maxBitrate.
    int32_t targetBitrate() const;
    // Whether a part with this streamInfo goes onto the disc as it is: AC-3 at 48 kHz with the
    // track's channels, at no more than maxBitrate, with the project's volume unchanged.
    bool copies(const Dictionary& streamInfo) const;
    // Channels of the encoded track, at most 6 (AC-3 holds 5.1 at most); 0 without parts.
    int32_t targetChannels() const;
    // Appends a part for the stream; none when it cannot be opened, or after a message when a stream
    // of more than 2 channels would need resampling.
    std::shared_ptr<clsAudio> addSource(const std::shared_ptr<clsSource>& Source, int32_t Stream);
    // KB of the track at its target rate.
    int32_t encodedSize() const;

private:
    // AC-3 at 48 kHz with the track's channels and the volume unchanged: copied, unless too fast.
    bool fitsAsItIs(const Dictionary& streamInfo) const;

    QList<int32_t> lostParts_;
};
