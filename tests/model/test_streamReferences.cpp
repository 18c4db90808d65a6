/*
 * Checks how a video, an audio part and an audio track refer to a stream of a source, and what
 * they work out from it: format, channels, bitrate, size and a record that can be restored. Most
 * tests describe a source in memory with recordSource, open it by stream index and compare the
 * answer with a table of cases. The record tests use a real media file instead, because a record
 * holds just the path and stream number and has to find the source again. Encoding choices are
 * read from the shared project, so tests set them there, and refusals are seen through messages
 * and messageFlags.
 */
#include "model/clsAudioTrack.h"
#include "model/clsVideo.h"
#include "modelTestSupport.h"

using modelTest::audioStream;
using modelTest::ModelTest;
using modelTest::recordSource;
using modelTest::recordText;
using modelTest::videoStream;

namespace {

using StreamReferences = ModelTest;

// A track of one part: the first stream of a source of the given stream.
std::shared_ptr<clsAudioTrack> trackOf(const std::shared_ptr<Dictionary>& stream, float duration = 10)
{
    auto track = std::make_shared<clsAudioTrack>();
    // ASSERT_TRUE cannot stand here, since it leaves the function without a return value. A
    // refused source is marked as a failure and the track is returned all the same.
    EXPECT_TRUE(track->addSource(recordSource(duration, {stream}), 0));
    return track;
}

TEST_F(StreamReferences, guessedFormatIsPalAboveTwentyFourUpToTwentySeven)
{
    // The cases sit on both edges of the range: 24 itself is outside and gives NTSC, while 27
    // itself is inside and gives PAL. Turning the lower comparison into "at least 24" would move
    // 24 fps sources to PAL.
    const struct {
        float fps;
        const char* format;
    } cases[] = {{24, "NTSC"}, {24.5f, "PAL"}, {25, "PAL"}, {27, "PAL"}, {27.01f, "NTSC"}, {29.97f, "NTSC"}};
    for (const auto& c : cases) {
        clsVideo video;
        ASSERT_TRUE(video.openFrom(recordSource(10, {videoStream(c.fps)}), 0));
        EXPECT_EQ(video.guessedFormat(), c.format) << c.fps;
    }
}

TEST_F(StreamReferences, openFromTakesTheStreamsAspectAndRefusesUnusableCodecs)
{
    // The two ratios differ so that the check on PAR shows which one is taken: 1.7778, not 1.25.
    auto stream = videoStream(25, 1.25f, 1.7778f);
    stream->Add("Interlaced", true);
    clsVideo video;
    EXPECT_FALSE(video.openFrom(nullptr, 0));
    // The index counts all streams of the source, not just the video ones: the audio stream is 0,
    // so the video is opened as 1.
    ASSERT_TRUE(video.openFrom(recordSource(10, {audioStream("ac3", 2, 48000), stream}), 1));
    EXPECT_EQ(video.streamIndex(), 1);
    EXPECT_FLOAT_EQ(video.PAR, 1.7778f);
    EXPECT_EQ(video.Interlaced, 1);

    clsVideo refused;
    EXPECT_FALSE(refused.openFrom(recordSource(10, {videoStream(25, 1.25f, 1, "Windows Media Video 9")}), 0));
    // The list holds this one text, so the null source given above failed without a message; an
    // unsupported codec is the failure that gets reported.
    EXPECT_EQ(messages, QStringList{"The video codec \"Windows Media Video 9\" is unsupported."});
    EXPECT_EQ(messageFlags, QList<int>{33});
    // The list compares exactly.
    EXPECT_TRUE(refused.openFrom(recordSource(10, {videoStream(25, 1.25f, 1, "windows media video 9")}), 0));
}

TEST_F(StreamReferences, targetChannelsRemixesOnlyAc3AndNeverAboveSix)
{
    // channelCount is the number of a choice, not a number of channels: for stereo AC-3, choice 1
    // gives 1 channel and choice 3 gives 6. Surround AC-3 ignores the choice, even the 9 that
    // turns stereo into 0. Other codecs ignore it too and pass on their own count, held to 6.
    const struct {
        const char* codec;
        int32_t channels, channelCount, expected;
    } cases[] = {
        {"ac3", 6, 2, 6},           // a surround AC-3 stream is never cut down to stereo
        {"ac3", 6, 1, 6},
        {"ac3", 2, 3, 6},           // a stereo one is made 5.1
        {"ac3", 2, 1, 1},
        {"ac3", 6, 0, 6},
        {"MPEG Layer 3", 2, 1, 2},  // other codecs keep their channels
        {"MPEG Layer 3", 1, 3, 1},
        {"AAC", 8, 0, 6},           // 7.1 becomes 5.1: AC-3 holds no more
        {"ac3", 2, 9, 0},           // a choice outside the list asks for no channels at all
        {"ac3", 6, 9, 6},
    };
    for (const auto& c : cases) {
        project->channelCount = c.channelCount;
        EXPECT_EQ(trackOf(audioStream(c.codec, c.channels, 48000))->targetChannels(), c.expected)
            << c.codec << " " << c.channels << " " << c.channelCount;
    }
}

TEST_F(StreamReferences, targetBitrateCopiesAc3AsItIsOrPicksARate)
{
    // Three paths meet in this table. An AC-3 stream that needs no change keeps its own rate, and
    // choice 2 in audioBitRate does not lower it. Otherwise choice 0 picks a rate that fits 96 for
    // each channel: 2 give 192 and 4 give 384, 3 would be 288 and drop to 256, and 5 would be 480
    // and stop at 448. The other choices stand for a fixed rate: 3 gives 256, 5 gives 448, and 6
    // is past the last and gives 0.
    const struct {
        const char* codec;
        int32_t channels, sampleRate, bitRate;
        int32_t volumeMod, channelCount, audioBitRate;
        int32_t expected;
    } cases[] = {
        // Copied at its own rate up to DVD-Video's 448; a faster stream is encoded at 448.
        {"ac3", 6, 48000, 384, 100, 0, 0, 384},
        {"ac3", 6, 48000, 448, 100, 0, 2, 448},
        {"ac3", 6, 48000, 640, 100, 0, 0, 448},
        {"ac3", 6, 48000, 640, 100, 0, 2, 448},
        {"ac3", 2, 48000, 640, 100, 0, 0, 448},
        // Changed volume, channels or rate: encoded.
        {"ac3", 6, 48000, 384, 90, 0, 0, 448},
        {"ac3", 2, 48000, 192, 100, 3, 0, 448},
        {"ac3", 2, 44100, 192, 100, 0, 0, 192},
        // Automatic rates by channels; 288 is no AC-3 rate, so three channels get 256.
        {"AAC", 1, 48000, 64, 100, 0, 0, 96},
        {"AAC", 2, 48000, 64, 100, 0, 0, 192},
        {"AAC", 3, 48000, 64, 100, 0, 0, 256},
        {"AAC", 4, 48000, 64, 100, 0, 0, 384},
        {"AAC", 5, 48000, 64, 100, 0, 0, 448},
        {"AAC", 6, 48000, 64, 100, 0, 0, 448},
        {"AAC", 8, 48000, 64, 100, 0, 0, 448},
        // Fixed rates.
        {"AAC", 2, 48000, 64, 100, 0, 1, 64},
        {"AAC", 2, 48000, 64, 100, 0, 3, 256},
        {"AAC", 6, 48000, 64, 100, 0, 5, 448},
        {"AAC", 6, 48000, 64, 100, 0, 6, 0},
    };
    for (const auto& c : cases) {
        // The project outlives a row, so each row sets all three values; otherwise the volume of
        // 90 from one row would still apply to the next.
        project->volumeMod = c.volumeMod;
        project->channelCount = c.channelCount;
        project->audioBitRate = c.audioBitRate;
        EXPECT_EQ(trackOf(audioStream(c.codec, c.channels, c.sampleRate, c.bitRate))->targetBitrate(), c.expected)
            << c.codec << " " << c.channels << " " << c.sampleRate << " " << c.bitRate << " " << c.volumeMod << " "
            << c.channelCount << " " << c.audioBitRate;
    }
}

TEST_F(StreamReferences, addSourceRefusesSurroundThatNeedsResampling)
{
    // The two AC-3 streams share the rate of 44100 and differ in channels alone, which shows that
    // the rate by itself is no ground for refusal: six channels are turned away, two are taken.
    const auto source = recordSource(10, {videoStream(25), audioStream("ac3", 6, 44100), audioStream("ac3", 2, 44100)},
                                     "/videos/concert.mkv");
    clsAudioTrack track;
    EXPECT_FALSE(track.addSource(source, 1));
    // The message counts the streams from 1 and includes the video, so stream index 1 is called
    // track 2.
    EXPECT_EQ(messages, QStringList{"Cannot add audio track 2 from /videos/concert.mkv. It needs to be resampled but "
                                    "has more than 2 channels, which is not yet possible with input using more than 2 "
                                    "channels. The audio source will not be loaded."});
    EXPECT_EQ(messageFlags, QList<int>{65});
    // A refused stream must leave no part behind, or the track would report a duration and
    // channels for audio that it cannot use.
    EXPECT_EQ(track.Sources.Count(), 0);
    // addSource returns the new part, or null when it refuses, so the result serves both as a test
    // of success and as access to the part.
    const auto part = track.addSource(source, 2);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->streamIndex(), 2);
    EXPECT_EQ(track.Sources.Count(), 1);
    EXPECT_FALSE(track.addSource(nullptr, 0));
}

TEST_F(StreamReferences, sizesRoundHalvesToEven)
{
    // The size is seconds times bitrate divided by 8. 10 s at 5 give 6.25, so 6. The next two are
    // exact halves and show the rounding: 20 s at 1 give 2.5 and go down to 2, 60 s at 1 give 7.5
    // and go up to 8. Rounding halves upwards would make the first of them 3.
    const struct {
        float seconds;
        int32_t bitRate, expected;
    } cases[] = {{10, 5, 6}, {20, 1, 2}, {60, 1, 8}, {0, 192, 0}};
    for (const auto& c : cases) {
        clsVideo video;
        clsAudio audio;
        ASSERT_TRUE(video.openFrom(recordSource(c.seconds, {videoStream(25), audioStream("AAC", 2, 48000)}), 0));
        // The audio opens stream 1 of the very source the video holds, so both sizes come from the
        // same duration and have to agree.
        ASSERT_TRUE(audio.openFrom(video.Source, 1));
        EXPECT_EQ(video.encodedSize(c.bitRate), c.expected) << c.seconds;
        EXPECT_EQ(audio.encodedSize(c.bitRate), c.expected) << c.seconds;
    }
    // A track of two parts: 30 s at 192 kbit/s.
    auto track = trackOf(audioStream("AAC", 2, 48000), 10);
    ASSERT_TRUE(track->addSource(recordSource(20, {audioStream("AAC", 2, 48000)}), 0));
    // The durations of the parts add up, 10 + 20. With the automatic rate of 192 for two channels
    // the size is 30 * 192 / 8 = 720.
    EXPECT_FLOAT_EQ(track->Duration(), 30);
    EXPECT_EQ(track->encodedSize(), 720);
}

TEST_F(StreamReferences, aTrackWithoutPartsGivesNothing)
{
    // With no first part to take a stream from, each derived value has to come out as 0 instead of
    // failing.
    clsAudioTrack track;
    EXPECT_EQ(track.Duration(), 0);
    EXPECT_EQ(track.targetChannels(), 0);
    EXPECT_EQ(track.targetBitrate(), 0);
    EXPECT_EQ(track.encodedSize(), 0);
    // These two are the starting values of a new track and do not depend on its parts.
    EXPECT_EQ(track.Language, 28);
    EXPECT_EQ(track.ignoreDelay, 0);
}

TEST_F(StreamReferences, aDelayIsSharedByEveryPartOfTheStream)
{
    // Both tracks get the same source object; that sharing is what the test is about.
    const auto source = recordSource(10, {audioStream("ac3", 2, 48000)});
    clsAudioTrack first, second;
    ASSERT_TRUE(first.addSource(source, 0));
    ASSERT_TRUE(second.addSource(source, 0));
    // setDelay writes to the stream's own dictionary inside the source, not to the part. The part
    // in the other track reads that dictionary through streamInfo and sees 250 at once, so a delay
    // cannot differ between two uses of one stream.
    first.Sources.Item(0)->setDelay(250);
    EXPECT_EQ(second.Sources.Item(0)->streamInfo()->Item("Delay").toLong(), 250);
}

TEST_F(StreamReferences, recordsKeepTheirKeyOrderAndRoundTrip)
{
    const QString file = modelTest::media("wide.mkv");
    const auto source = project->getSource(file);
    ASSERT_TRUE(source);

    clsVideo video;
    ASSERT_TRUE(video.openFrom(source, 0));
    // Both values are changed after opening, so the record must carry what the video holds now and
    // not what the stream says.
    video.PAR = 1.5f;
    video.Interlaced = 1;
    const auto videoRecord = video.Serialize();
    // The whole text is compared, so the order of the keys counts as well as their values.
    EXPECT_EQ(recordText(*videoRecord), "sourceFile = " + file + " (7)\nsourceStream = 0 (4)\nPAR = 1.5 (5)\n"
                                        "Interlaced = 1 (2)\n");
    clsVideo restoredVideo;
    ASSERT_TRUE(restoredVideo.unSerialize(videoRecord));
    // The pointers are compared: restoring has to yield the source object already loaded, not a
    // second one for the same path.
    EXPECT_EQ(restoredVideo.Source, source);
    EXPECT_EQ(recordText(*restoredVideo.Serialize()), recordText(*videoRecord));

    clsAudioTrack track;
    track.Language = 7;
    track.ignoreDelay = 1;
    // Stream 2 goes in before stream 1 to show that Audio0 and Audio1 follow the order of adding,
    // not the stream numbers.
    ASSERT_TRUE(track.addSource(source, 2));
    ASSERT_TRUE(track.addSource(source, 1));
    const auto trackRecord = track.Serialize();
    EXPECT_EQ(recordText(*trackRecord), "Language = 7 (4)\nignoreDelay = 1 (2)\n"
                                        "Audio0 {\n  sourceFile = " + file + " (7)\n  sourceStream = 2 (4)\n}\n"
                                        "Audio1 {\n  sourceFile = " + file + " (7)\n  sourceStream = 1 (4)\n}\n");
    clsAudioTrack restoredTrack;
    ASSERT_TRUE(restoredTrack.unSerialize(trackRecord));
    EXPECT_EQ(recordText(*restoredTrack.Serialize()), recordText(*trackRecord));
    // Every reference came from the cache.
    EXPECT_EQ(logLines().filter("Loading source ").size(), 1);
}

TEST_F(StreamReferences, aTrackRecordTakesItsPartsByTheAudioKeysInStoredOrder)
{
    const QString file = modelTest::media("wide.mkv");
    // Builds the smallest record a part can be restored from: the path and the stream index.
    const auto part = [&](int32_t stream) {
        auto record = Dictionary::create();
        record->Add("sourceFile", file);
        record->Add("sourceStream", stream);
        return record;
    };
    auto record = Dictionary::create();
    record->Add("Language", int32_t(12));
    record->Add("ignoreDelay", uint8_t(1));
    record->Add("Audio0", part(2));
    record->Add("audio1", part(1));   // not a part key: the letter case differs
    record->Add("Audio7", part(1));
    record->Add("Audio1", part(2));
    record->Add("Audio2", part(0));   // a video stream: dropped
    record->Add("Audio3", part(3));   // beyond the file's streams: dropped
    auto gone = part(1);
    gone->setItem("sourceFile", file + ".gone");
    record->Add("Audio4", gone);      // a missing file: dropped
    clsAudioTrack track;
    ASSERT_TRUE(track.unSerialize(record));
    EXPECT_EQ(track.Language, 12);
    EXPECT_EQ(track.ignoreDelay, 1);
    QList<int32_t> streams;
    for (const auto& p : track.Sources)
        streams << p->streamIndex();
    // The parts follow the order in which their keys were added, and the numbers in the keys do
    // not matter. Audio0, Audio7 and Audio1 hold streams 2, 1 and 2; sorting by number would give
    // 2, 2, 1.
    EXPECT_EQ(streams, (QList<int32_t>{2, 1, 2}));
    // Parts that cannot be restored are dropped without a message, unlike a refusal in addSource.
    EXPECT_TRUE(messages.isEmpty());

    // No part restored: the track is of no use.
    auto empty = Dictionary::create();
    empty->Add("Language", int32_t(3));
    // Stream 0 is the video, so the one part is dropped and unSerialize fails although the
    // language could be read.
    empty->Add("Audio0", part(0));
    clsAudioTrack emptyTrack;
    EXPECT_FALSE(emptyTrack.unSerialize(empty));
    EXPECT_FALSE(clsAudioTrack().unSerialize(Dictionary::create()));
}

TEST_F(StreamReferences, aVideoRecordFailsForAStreamTheFileNoLongerHas)
{
    // In this file stream 0 is video, 1 is audio and 3 does not exist. A number that is too high
    // or negative must fail rather than be used as an index.
    const QString file = modelTest::media("wide.mkv");
    const struct {
        QString file;
        int32_t stream;
        bool restored;
    } cases[] = {{file, 0, true}, {file, 1, false}, {file, 3, false}, {file, -1, false}, {file + ".gone", 0, false}};
    for (const auto& c : cases) {
        auto record = Dictionary::create();
        record->Add("sourceFile", c.file);
        record->Add("sourceStream", c.stream);
        clsVideo video;
        EXPECT_EQ(video.unSerialize(record), c.restored) << c.stream;
        clsAudio audio;
        // The same record is offered to an audio part, where the answers turn round: stream 1 is
        // restored and stream 0 refused.
        EXPECT_EQ(audio.unSerialize(record), c.stream == 1 || c.stream == 2) << c.stream;
    }
}

} // namespace
