/*
 * Holds the rules that decide how an audio track goes onto the disc. targetChannels settles the
 * channel count from the first part and the project's choice, fitsAsItIs compares a stream with
 * that count, and targetBitrate and copies build on both. The sizes used for the bit budget and
 * the disk estimate follow from the resulting rate, so a change to one rule reaches all of them.
 */
#include "model/clsAudioTrack.h"
#include "core/modConvert.h"
#include "core/modMessages.h"
#include "model/clsProject.h"
#include "model/modModel.h"
#include <algorithm>

namespace {
// AC-3, the DVD's audio, holds 5.1 at most.
constexpr int32_t maxChannels = 6;
}

float clsAudioTrack::Duration() const
{
    float total = 0;
    for (const auto& part : Sources)
        total += part->streamInfo()->Item(QStringLiteral("Duration")).toSingle();
    return total;
}

std::shared_ptr<Dictionary> clsAudioTrack::Serialize() const
{
    auto record = Dictionary::create();
    record->Add(QStringLiteral("Language"), Language);
    record->Add(QStringLiteral("ignoreDelay"), ignoreDelay);
    // The keys are numbered from 0 in playing order.
    for (int32_t i = 0; i < Sources.Count(); ++i)
        record->Add(QStringLiteral("Audio") + QString::number(i), Sources.Item(i)->Serialize());
    return record;
}

bool clsAudioTrack::unSerialize(const std::shared_ptr<Dictionary>& myDict)
{
    Language = CLng(myDict->Item(QStringLiteral("Language")));
    ignoreDelay = CByte(myDict->Item(QStringLiteral("ignoreDelay")));
    // Only the list of lost parts is emptied here; restored parts are appended to whatever Sources
    // already holds.
    lostParts_.clear();
    int32_t position = 0;
    // Parts are taken in the order of the dictionary's entries; the number in the key is not read.
    for (const auto& [key, value] : myDict->entries()) {
        if (!key.startsWith(QStringLiteral("Audio")))
            continue;
        // Counted before the part is tried, so a lost part keeps its stored place: when Audio1
        // fails, lostParts holds 2, whether or not Audio0 was restored.
        ++position;
        auto part = std::make_shared<clsAudio>();
        if (part->unSerialize(modModel::recordOf(value)))
            Sources.Add(part);
        else
            lostParts_ << position;
    }
    return Sources.Count() > 0;
}

int32_t clsAudioTrack::targetChannels() const
{
    if (Sources.Count() == 0)
        return 0;
    const auto info = Sources.Item(0)->streamInfo();
    const int32_t n = CLng(info->Item(QStringLiteral("Channels")));
    int32_t wanted = 0;
    switch (project->channelCount) {
    case 0: wanted = n; break;
    case 1: wanted = 1; break;
    case 2: wanted = 2; break;
    case 3: wanted = 6; break;
    }
    // Only an AC-3 source is remixed, and one of more than 2 channels is never cut down to 1 or 2.
    const bool isAC3 = info->Item(QStringLiteral("Compression")).toText() == QStringLiteral("ac3");
    // With 2 channels wanted, a 6-channel AC-3 source stays at 6; with 6 wanted, a stereo AC-3
    // source becomes 6, but a stereo source of another format stays at 2.
    const int32_t channels = isAC3 && (n <= 2 || wanted > 2) ? wanted : n;
    // Reached by sources that are not remixed: 8 channels come out as 6.
    return std::min(channels, maxChannels);
}

int32_t clsAudioTrack::targetBitrate() const
{
    if (Sources.Count() == 0)
        return 0;
    const int32_t c = targetChannels();
    const auto info = Sources.Item(0)->streamInfo();
    // An AC-3 stream that needs no change is copied at its own rate, up to DVD-Video's limit.
    if (fitsAsItIs(*info))
        return std::min(CLng(info->Item(QStringLiteral("bitRate"))), maxBitrate);
    int32_t rate = 0;
    if (project->audioBitRate != 0) {
        // The project's setting is a position from 1 to 5 in this table: 3 gives 256 kbit/s.
        static constexpr int32_t fixedRates[] = {64, 128, 256, 384, 448};
        if (project->audioBitRate >= 1 && project->audioBitRate <= 5)
            rate = fixedRates[project->audioBitRate - 1];
    } else {
        // 288 kbit/s is no AC-3 rate: three channels get the next lower one.
        switch (c) {
        case 1: rate = 96; break;
        case 2: rate = 192; break;
        case 3: rate = 256; break;
        default: rate = c * 96;
        }
    }
    // Four channels get 384, but five and six would get 480 and 576 and are held at 448.
    return std::min(rate, maxBitrate);
}

// Tests the given stream against the channel count set by the first part, so it can be asked about
// any part. The bit rate is left out on purpose: targetBitrate needs to recognise a stream that is
// too fast in order to cap it.
bool clsAudioTrack::fitsAsItIs(const Dictionary& streamInfo) const
{
    return project->volumeMod == 100 && streamInfo.Item(QStringLiteral("Compression")).toText() == QStringLiteral("ac3") &&
           CLng(streamInfo.Item(QStringLiteral("sampleRate"))) == 48000 &&
           CLng(streamInfo.Item(QStringLiteral("Channels"))) == targetChannels();
}

// A 640 kbit/s stream can pass fitsAsItIs and still fail here; it is then encoded at 448 kbit/s.
bool clsAudioTrack::copies(const Dictionary& streamInfo) const
{
    return fitsAsItIs(streamInfo) && CLng(streamInfo.Item(QStringLiteral("bitRate"))) <= maxBitrate;
}

std::shared_ptr<clsAudio> clsAudioTrack::addSource(const std::shared_ptr<clsSource>& Source, int32_t Stream)
{
    auto part = std::make_shared<clsAudio>();
    if (!part->openFrom(Source, Stream))
        return nullptr;
    const auto info = part->streamInfo();
    // 5.1 sound at 44100 Hz is refused, while stereo at 44100 Hz is accepted and resampled later.
    if (CLng(info->Item(QStringLiteral("Channels"))) > 2 && CLng(info->Item(QStringLiteral("sampleRate"))) != 48000) {
        frmDialog::Display(QStringLiteral("Cannot add audio track ") + QString::number(Stream + 1) +
                               QStringLiteral(" from ") + Source->fileName() +
                               QStringLiteral(". It needs to be resampled but has more than 2 channels, which is not "
                                              "yet possible with input using more than 2 channels. The audio source "
                                              "will not be loaded."),
                           65);
        return nullptr;
    }
    // Appended only after both tests, so a refused stream leaves the track as it was.
    Sources.Add(part);
    return part;
}

// One rate, that of the first part, is applied to the length of all parts together.
int32_t clsAudioTrack::encodedSize() const { return modModel::encodedKB(Duration(), targetBitrate()); }
