#include "encode/modElementaryStreams.h"
#include "encode/modEncodeJoin.h"
#include "encode/muxTestMedia.h"
#include "support/testSupport.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace modMuxStreams;
using namespace muxTestMedia;
namespace es = modElementaryStreams;

namespace {

// The real multiplexer on one video and its tracks; its exit status.
int runMplex(const QString& output, const QString& video, const QStringList& tracks)
{
    int status = 0;
    run(QStringLiteral("mplex"), mplexArguments(output, video, tracks), {}, &status);
    return status;
}

}

TEST(ElementaryStreams, readsTheVideoHeaderAndCountsPictures)
{
    testSupport::TempFolder dir;
    mpeg2Video(dir.file("pal.m2v"), 30, "720x576", "25", "4:3");
    mpeg2Video(dir.file("ntsc.m2v"), 31, "720x480", "30000/1001", "16:9");
    mpeg2Video(dir.file("mpeg1.m2v"), 5, "352x288", "25", "4:3", "mpeg1video");
    const auto pal = es::readVideoHeader(dir.file("pal.m2v"));
    ASSERT_TRUE(pal);
    EXPECT_EQ(pal->width, 720);
    EXPECT_EQ(pal->height, 576);
    EXPECT_EQ(pal->aspectCode, 2);
    EXPECT_EQ(pal->rateCode, 3);
    EXPECT_TRUE(pal->mpeg2);
    const auto ntsc = es::readVideoHeader(dir.file("ntsc.m2v"));
    ASSERT_TRUE(ntsc);
    EXPECT_EQ(ntsc->height, 480);
    EXPECT_EQ(ntsc->aspectCode, 3);
    EXPECT_EQ(ntsc->rateCode, 4);
    EXPECT_FALSE(es::readVideoHeader(dir.file("mpeg1.m2v"))->mpeg2);
    EXPECT_EQ(es::countPictures(dir.file("pal.m2v")), 30);
    EXPECT_EQ(es::countPictures(dir.file("ntsc.m2v")), 31);
    EXPECT_EQ(es::countPictures(dir.file("missing.m2v")), -1);
    testSupport::writeBytes(dir.file("text.m2v"), "not a video");
    EXPECT_FALSE(es::readVideoHeader(dir.file("text.m2v")));
}

TEST(ElementaryStreams, readsEveryAc3FrameAndRefusesWhatIsNone)
{
    testSupport::TempFolder dir;
    tone(dir.file("stereo.ac3"), 1.0);
    tone(dir.file("surround.ac3"), 0.5, 48000, 6, "ac3", "448k");
    tone(dir.file("cd.ac3"), 0.5, 44100);
    tone(dir.file("mpeg.mp2"), 0.5, 48000, 2, "mp2");
    const auto stereo = es::readAc3Frames(dir.file("stereo.ac3"));
    ASSERT_TRUE(stereo);
    EXPECT_GE(stereo->size(), 31u);
    EXPECT_EQ(stereo->front().size, 768);
    EXPECT_EQ(stereo->front().channels, 2);
    EXPECT_EQ(stereo->front().bitRate, 192);
    EXPECT_EQ(stereo->front().sampleRate, 48000);
    const auto surround = es::readAc3Frames(dir.file("surround.ac3"));
    ASSERT_TRUE(surround);
    EXPECT_EQ(surround->front().channels, 6);
    EXPECT_EQ(surround->front().size, 1792);
    const auto cd = es::readAc3Frames(dir.file("cd.ac3"));
    ASSERT_TRUE(cd);
    EXPECT_EQ(cd->front().sampleRate, 44100);
    EXPECT_FALSE(es::readAc3Frames(dir.file("mpeg.mp2")));
    // A file cut inside its last frame is no run of whole frames.
    const QByteArray whole = testSupport::readBytes(dir.file("stereo.ac3"));
    testSupport::writeBytes(dir.file("cut.ac3"), whole.left(whole.size() - 100));
    EXPECT_FALSE(es::readAc3Frames(dir.file("cut.ac3")));
    testSupport::writeBytes(dir.file("empty.ac3"), "");
    EXPECT_TRUE(es::readAc3Frames(dir.file("empty.ac3"))->empty());
}

// Each fault the authoring tool would let through is caught with its message before mplex runs.
TEST(MuxInputCheck, namesTheFirstStreamThatDoesNotFitTheTarget)
{
    testSupport::TempFolder dir;
    mpeg2Video(dir.file("pal43.m2v"), 10, "720x576", "25", "4:3");
    mpeg2Video(dir.file("pal169.m2v"), 10, "720x576", "25", "16:9");
    mpeg2Video(dir.file("half.m2v"), 10, "352x576", "25", "4:3");
    mpeg2Video(dir.file("ntsc.m2v"), 10, "720x480", "30000/1001", "4:3");
    mpeg2Video(dir.file("mpeg1.m2v"), 10, "720x576", "25", "4:3", "mpeg1video");
    tone(dir.file("stereo.ac3"), 0.5);
    tone(dir.file("surround.ac3"), 0.5, 48000, 6, "ac3", "448k");
    tone(dir.file("cd.ac3"), 0.5, 44100);
    tone(dir.file("mpeg.mp2"), 0.5, 48000, 2, "mp2");
    testSupport::writeBytes(dir.file("empty.ac3"), "");

    const titleTarget pal43{720, 576, 25.0f, 0, {2}};
    const titleTarget pal169{720, 576, 25.0f, 1, {2}};
    const titleTarget ntsc{720, 480, 29.97f, 0, {2}};
    const titleTarget film{720, 480, 23.976f, 0, {2}};
    const titleTarget twoTracks{720, 576, 25.0f, 0, {2, 6}};
    const QString videoFault43 = "Title 1: the video is not 720x576 MPEG-2 at 25 fps, 4:3.";
    const QString audioFault = "Title 1, audio track 1: not 48 kHz AC-3 with 2 channels.";
    struct Case {
        const char* video;
        QStringList tracks;
        titleTarget target;
        QString fault;
    } cases[] = {
        {"pal43.m2v", {"stereo.ac3"}, pal43, ""},
        {"pal169.m2v", {"stereo.ac3"}, pal169, ""},
        {"ntsc.m2v", {"stereo.ac3"}, ntsc, ""},
        {"pal43.m2v", {}, pal43, ""},
        {"pal43.m2v", {"stereo.ac3", "surround.ac3"}, twoTracks, ""},
        {"pal169.m2v", {"stereo.ac3"}, pal43, videoFault43},
        {"pal43.m2v", {"stereo.ac3"}, pal169, "Title 1: the video is not 720x576 MPEG-2 at 25 fps, 16:9."},
        {"half.m2v", {"stereo.ac3"}, pal43, videoFault43},
        {"mpeg1.m2v", {"stereo.ac3"}, pal43, videoFault43},
        {"ntsc.m2v", {"stereo.ac3"}, pal43, videoFault43},
        {"ntsc.m2v", {"stereo.ac3"}, film, ""},
        {"pal43.m2v", {"stereo.ac3"}, ntsc, "Title 1: the video is not 720x480 MPEG-2 at 29.97 fps, 4:3."},
        {"missing.m2v", {"stereo.ac3"}, pal43, videoFault43},
        {"pal43.m2v", {"cd.ac3"}, pal43, audioFault},
        {"pal43.m2v", {"mpeg.mp2"}, pal43, audioFault},
        {"pal43.m2v", {"surround.ac3"}, pal43, audioFault},
        {"pal43.m2v", {"empty.ac3"}, pal43, audioFault},
        {"pal43.m2v", {"missing.ac3"}, pal43, audioFault},
        {"pal43.m2v", {"stereo.ac3", "stereo.ac3"}, twoTracks,
         "Title 1, audio track 2: not 48 kHz AC-3 with 6 channels."},
    };
    for (const Case& c : cases) {
        QStringList tracks;
        for (const QString& t : c.tracks)
            tracks << dir.file(t);
        EXPECT_EQ(inputFault(0, dir.file(c.video), tracks, c.target), c.fault) << c.video << " " << c.fault.toStdString();
    }
    EXPECT_EQ(inputFault(2, dir.file("pal43.m2v"), {dir.file("cd.ac3")}, pal43),
              "Title 3, audio track 1: not 48 kHz AC-3 with 2 channels.");
}

// The end code: without one mplex drops the last picture; joined parts keep only the last one.
TEST(MuxVideo, joinedPartsEndInOneEndCodeAndKeepEveryPicture)
{
    testSupport::TempFolder dir;
    mpeg2Video(dir.file("0.m2v"), 20);
    mpeg2Video(dir.file("1.m2v"), 15);
    tone(dir.file("a.ac3"), 1.4);
    ASSERT_TRUE(es::endsWithSequenceEnd(dir.file("0.m2v")));
    ASSERT_TRUE(es::cutSequenceEnd(dir.file("0.m2v")));
    EXPECT_FALSE(es::endsWithSequenceEnd(dir.file("0.m2v")));
    ASSERT_TRUE(es::appendFile(dir.file("1.m2v"), dir.file("0.m2v")));
    const QByteArray joined = testSupport::readBytes(dir.file("0.m2v"));
    EXPECT_EQ(joined.count(QByteArray("\x00\x00\x01\xB7", 4)), 1);
    EXPECT_TRUE(joined.endsWith(QByteArray("\x00\x00\x01\xB7", 4)));
    EXPECT_EQ(es::countPictures(dir.file("0.m2v")), 35);

    EXPECT_EQ(runMplex(dir.file("t.mpg"), dir.file("0.m2v"), {dir.file("a.ac3")}), 0);
    EXPECT_TRUE(multiplexed(dir.file("t.mpg"), 0));
    EXPECT_EQ(probe(dir.file("t.mpg"), "v", "nb_read_frames", true), "35");

    // Cutting the end code off the whole file costs the last picture (observed), and appending it
    // back restores it.
    ASSERT_TRUE(es::cutSequenceEnd(dir.file("0.m2v")));
    EXPECT_EQ(runMplex(dir.file("t.mpg"), dir.file("0.m2v"), {dir.file("a.ac3")}), 0);
    EXPECT_EQ(probe(dir.file("t.mpg"), "v", "nb_read_frames", true), "34");
    ASSERT_TRUE(es::appendSequenceEnd(dir.file("0.m2v")));
    ASSERT_TRUE(es::appendSequenceEnd(dir.file("0.m2v")));
    EXPECT_EQ(testSupport::readBytes(dir.file("0.m2v")).count(QByteArray("\x00\x00\x01\xB7", 4)), 1);
    EXPECT_EQ(runMplex(dir.file("t.mpg"), dir.file("0.m2v"), {dir.file("a.ac3")}), 0);
    EXPECT_EQ(probe(dir.file("t.mpg"), "v", "nb_read_frames", true), "35");

    // A failed multiplex: exit status other than 0, or no file.
    testSupport::writeBytes(dir.file("x.m2v"), "not a video");
    EXPECT_EQ(runMplex(dir.file("bad.mpg"), dir.file("x.m2v"), {dir.file("a.ac3")}), 1);
    EXPECT_FALSE(multiplexed(dir.file("t.mpg"), 1));
    EXPECT_FALSE(multiplexed(dir.file("none.mpg"), 0));
}

TEST(MuxVideo, appendingKeepsTheReceivingFileWhenThePartIsMissing)
{
    testSupport::TempFolder dir;
    testSupport::writeBytes(dir.file("first"), "abc");
    EXPECT_FALSE(es::appendFile(dir.file("missing"), dir.file("first")));
    EXPECT_EQ(testSupport::readBytes(dir.file("first")), "abc");
    // Bigger than one block, and a prefix of it.
    QByteArray big(3 * 1024 * 1024 + 17, 'x');
    big[big.size() - 1] = 'y';
    testSupport::writeBytes(dir.file("big"), big);
    ASSERT_TRUE(es::appendFile(dir.file("big"), dir.file("first")));
    EXPECT_EQ(testSupport::readBytes(dir.file("first")), "abc" + big);
    ASSERT_TRUE(es::appendFile(dir.file("big"), dir.file("first"), 5));
    EXPECT_EQ(testSupport::readBytes(dir.file("first")).size(), 3 + big.size() + 5);
}

// After part s the track ends on the 32 ms boundary nearest the end of video part s.
TEST(AudioFitting, framesFollowTheRunningEndOfTheVideoParts)
{
    struct Case {
        const char* name;
        std::vector<qint64> pictures;
        double rate;
        std::vector<qint64> frames;
        std::vector<qint64> fitted;
    } cases[] = {
        // 4 s of picture over 3.5 s of sound, then 3 s over 3 s: 125 frames, then 94 (219 = 7 s).
        {"shorter", {100, 75}, 25.0, {110, 94}, {125, 94}},
        {"longer", {100}, 25.0, {140}, {125}},
        {"equal", {100, 75}, 25.0, {125, 94}, {125, 94}},
        // 1.00 s, 1.00 s, 1.00 s: 31.25 frames each; ends 31, 62 (62.5 to even), 94 (93.75).
        {"off the grid", {25, 25, 25}, 25.0, {40, 40, 40}, {31, 31, 32}},
        // 30000/1001: 1001 pictures are 33.4 s, 1043.75 frames.
        {"ntsc", {1001}, 30000.0 / 1001.0, {1000}, {1044}},
        {"film", {24, 24}, 24000.0 / 1001.0, {10, 10}, {31, 32}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittedFrameCounts(c.pictures, c.rate, 48000, c.frames), c.fitted) << c.name;
    EXPECT_DOUBLE_EQ(exactRate(25.0f), 25.0);
    EXPECT_DOUBLE_EQ(exactRate(29.97f), 30000.0 / 1001.0);
    EXPECT_DOUBLE_EQ(exactRate(23.976f), 24000.0 / 1001.0);
}

TEST(AudioFitting, silenceHasTheFramesAndFormatOfItsPart)
{
    testSupport::TempFolder dir;
    tone(dir.file("surround.ac3"), 0.3, 48000, 6, "ac3", "384k");
    run(QStringLiteral("ffmpeg"), silenceArguments(dir.file("surround.ac3"), 40, 384, dir.file("pad.ac3")));
    const auto frames = es::readAc3Frames(dir.file("pad.ac3"));
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->size(), 40u);
    EXPECT_EQ(frames->front().channels, 6);
    EXPECT_EQ(frames->front().bitRate, 384);
    EXPECT_EQ(frames->front().sampleRate, 48000);
}
