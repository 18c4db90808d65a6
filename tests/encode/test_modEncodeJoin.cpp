/*
 * Generates short MPEG-2 and AC-3 files with real encoders and checks what happens to them on the
 * way to a title file: reading their headers and frames, comparing them with the title's target,
 * joining parts, fitting sound to picture and running mplex. The first tests call the single
 * functions; the JoinStages tests write part files under the names the stages expect and then run
 * the stages over them. Those stages work on global state (project, encode log, abort flag,
 * dictionaries), which joinStages sets up afresh for each case. The expected numbers rest on two
 * units: a 25 fps picture lasts 40 ms, an AC-3 frame at 48 kHz 32 ms.
 */
#include "encode/modElementaryStreams.h"
#include "encode/modEncodeJoin.h"
#include "encode/encodeTestSupport.h"
#include "core/modUtil.h"
#include "encode/modEncode.h"
#include "encode/modEncodeStages.h"
#include "encode/muxTestMedia.h"
#include "support/mediaTools.h"
#include "support/testSupport.h"
#include <QDir>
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
    // The status comes back through the last argument, so a run that fails can be told from one
    // that succeeds; the text that run returns is not needed here.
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
    // The header holds codes, not values: aspect 2 is 4:3 and 3 is 16:9, rate 3 is 25 fps and 4 is
    // 30000/1001.
    EXPECT_EQ(pal->aspectCode, 2);
    EXPECT_EQ(pal->rateCode, 3);
    EXPECT_TRUE(pal->mpeg2);
    const auto ntsc = es::readVideoHeader(dir.file("ntsc.m2v"));
    ASSERT_TRUE(ntsc);
    EXPECT_EQ(ntsc->height, 480);
    EXPECT_EQ(ntsc->aspectCode, 3);
    EXPECT_EQ(ntsc->rateCode, 4);
    // An MPEG-1 stream still yields a header, with mpeg2 false. Refusing it is left to inputFault,
    // which has a case for it below.
    EXPECT_FALSE(es::readVideoHeader(dir.file("mpeg1.m2v"))->mpeg2);
    EXPECT_EQ(es::countPictures(dir.file("pal.m2v")), 30);
    EXPECT_EQ(es::countPictures(dir.file("ntsc.m2v")), 31);
    // A file that cannot be read gives -1, which keeps it apart from a count of pictures.
    EXPECT_EQ(es::countPictures(dir.file("missing.m2v")), -1);
    testSupport::writeBytes(dir.file("text.m2v"), "not a video");
    EXPECT_FALSE(es::readVideoHeader(dir.file("text.m2v")));
}

// A copied stream may be coded in field pictures, two to a frame: the count is of frames, as a
// decoder gives them, also where a picture's coding extension lies across two read blocks.
TEST(ElementaryStreams, countsFramesWhereTwoFieldPicturesMakeOne)
{
    testSupport::TempFolder dir;
    mpeg2Video(dir.file("frames.m2v"), 30);
    mpeg2Video(dir.file("mpeg1.m2v"), 5, "352x288", "25", "4:3", "mpeg1video");
    fieldCodedMpeg2Video(dir.file("fields.m2v"), 25);
    const QByteArray fields = testSupport::readBytes(dir.file("fields.m2v"));
    // 25 frames in two field pictures each make 50 picture start codes. The length 4 must be
    // given, because QByteArray would otherwise end the pattern at its first zero byte and search
    // for nothing.
    ASSERT_EQ(fields.count(QByteArray("\x00\x00\x01\x00", 4)), 50);
    // These checks are on the test clip itself: ffprobe must see 25 whole frames and ffmpeg must
    // decode them without a message, or the counts compared below would prove nothing.
    ASSERT_EQ(probe(dir.file("fields.m2v"), "v:0", "width,height,nb_read_frames", true), "720\n576\n25");
    const auto decode = testSupport::runTool("ffmpeg", {"-v", "error", "-i", dir.file("fields.m2v"), "-f", "null", "-"});
    ASSERT_EQ(decode.exitCode, 0);
    ASSERT_EQ(decode.errors, "");
    for (const char* name : {"frames.m2v", "mpeg1.m2v", "fields.m2v"})
        EXPECT_EQ(es::countPictures(dir.file(name)), probe(dir.file(name), "v:0", "nb_read_frames", true).toLongLong())
            << name;

    // Zero bytes before the stream (a start code may follow any number of them) put the coding
    // extension of the stream's first picture across the end of the first 1 MiB block.
    const qsizetype extension =
        fields.indexOf(QByteArray("\x00\x00\x01\xB5", 4), fields.indexOf(QByteArray("\x00\x00\x01\x00", 4)));
    // The four bits after the B5 start code name the kind of extension; 8 is the picture coding
    // extension, the one that tells a field picture from a frame picture.
    ASSERT_EQ(uchar(fields.at(extension + 4)) >> 4, 8);
    // The picture structure lies in the low two bits of the byte at offset 6 of the extension.
    // With cut 1 the first block ends after one byte of the start code; with cut 6 it ends just
    // before the structure byte. So each split between the start code and that byte is tried.
    for (qsizetype cut = 1; cut < 7; ++cut) {
        const QString padded = dir.file("padded.m2v");
        // The padding makes the extension start at 1048576 - cut, so exactly cut bytes of it fall
        // into the first block, wherever the encoder had put it.
        testSupport::writeBytes(padded, QByteArray((1 << 20) - cut - extension, '\0') + fields);
        EXPECT_EQ(es::countPictures(padded), 25) << "cut " << cut;
    }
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
    // One second is 48000 / 1536 = 31.25 frames, so 31 is the lower bound; the encoder may add one
    // or more to hold the rest.
    EXPECT_GE(stereo->size(), 31u);
    // The size follows from the bit rate: 192000 bit/s * 0.032 s / 8 = 768 bytes. The surround
    // file at 448 kbit/s gives 1792 in the same way.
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
    // The reader accepts 44.1 kHz and reports it. That a title needs 48 kHz is a rule of
    // inputFault, not of the reader.
    EXPECT_EQ(cd->front().sampleRate, 44100);
    EXPECT_FALSE(es::readAc3Frames(dir.file("mpeg.mp2")));
    // A file cut inside its last frame is no run of whole frames.
    const QByteArray whole = testSupport::readBytes(dir.file("stereo.ac3"));
    // 100 bytes are less than one frame of 768, so the cut falls inside the last frame and leaves
    // all earlier ones whole.
    testSupport::writeBytes(dir.file("cut.ac3"), whole.left(whole.size() - 100));
    EXPECT_FALSE(es::readAc3Frames(dir.file("cut.ac3")));
    testSupport::writeBytes(dir.file("empty.ac3"), "");
    // An empty file is a run of no frames, not a failure to read. A caller that needs sound must
    // therefore test for an empty list as well; inputFault reports such a track as a fault.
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

    // The fourth value picks the aspect, 0 for 4:3 and 1 for 16:9; the list holds the channels
    // wanted for each track, in track order.
    const titleTarget pal43{720, 576, 25.0f, 0, {2}};
    const titleTarget pal169{720, 576, 25.0f, 1, {2}};
    const titleTarget ntsc{720, 480, 29.97f, 0, {2}};
    // A film target accepts the video whose header says 30000/1001, as the case below expects, so
    // the rate in the header is not simply compared with the target's.
    const titleTarget film{720, 480, 23.976f, 0, {2}};
    const titleTarget twoTracks{720, 576, 25.0f, 0, {2, 6}};
    const QString videoFault43 = "Title 1: the video is not 720x576 MPEG-2 at 25 fps, 4:3.";
    const QString audioFault = "Title 1, audio track 1: not 48 kHz AC-3 with 2 channels.";
    struct Case {
        const char* video;
        QStringList tracks;
        titleTarget target;
        // Empty where the streams fit. Otherwise it is the whole message, so a change of wording
        // in inputFault shows up here.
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
    // Titles are counted from 0 in the call and from 1 in the message, so index 2 reads as Title
    // 3.
    EXPECT_EQ(inputFault(2, dir.file("pal43.m2v"), {dir.file("cd.ac3")}, pal43),
              "Title 3, audio track 1: not 48 kHz AC-3 with 2 channels.");
}

// The end code: without one mplex drops the last picture; joined parts keep only the last one.
TEST(MuxVideo, joinedPartsEndInOneEndCodeAndKeepEveryPicture)
{
    testSupport::TempFolder dir;
    mpeg2Video(dir.file("0.m2v"), 20);
    mpeg2Video(dir.file("1.m2v"), 15);
    // 1.4 s of sound matches the 35 joined pictures at 25 fps, so the picture counts below are not
    // affected by streams of unequal length.
    tone(dir.file("a.ac3"), 1.4);
    ASSERT_TRUE(es::endsWithSequenceEnd(dir.file("0.m2v")));
    // The end code of the first part has to go before the second is appended, or it would stand in
    // the middle of the joined stream. The one left at the end is that of 1.m2v.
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
    // The second call must change nothing: a stream that already has its end code does not get
    // another, as the count of 1 shows.
    ASSERT_TRUE(es::appendSequenceEnd(dir.file("0.m2v")));
    EXPECT_EQ(testSupport::readBytes(dir.file("0.m2v")).count(QByteArray("\x00\x00\x01\xB7", 4)), 1);
    EXPECT_EQ(runMplex(dir.file("t.mpg"), dir.file("0.m2v"), {dir.file("a.ac3")}), 0);
    EXPECT_EQ(probe(dir.file("t.mpg"), "v", "nb_read_frames", true), "35");

    // A failed multiplex: exit status other than 0, or no file.
    testSupport::writeBytes(dir.file("x.m2v"), "not a video");
    EXPECT_EQ(runMplex(dir.file("bad.mpg"), dir.file("x.m2v"), {dir.file("a.ac3")}), 1);
    // t.mpg exists from the run before, so here the status alone makes the result false; in the
    // next line it is the absent file, although the status is 0.
    EXPECT_FALSE(multiplexed(dir.file("t.mpg"), 1));
    EXPECT_FALSE(multiplexed(dir.file("none.mpg"), 0));
}

TEST(MuxVideo, appendingKeepsTheReceivingFileWhenThePartIsMissing)
{
    testSupport::TempFolder dir;
    testSupport::writeBytes(dir.file("first"), "abc");
    // The part comes first and the receiving file second. Swapping them would append the title so
    // far to its own part.
    EXPECT_FALSE(es::appendFile(dir.file("missing"), dir.file("first")));
    EXPECT_EQ(testSupport::readBytes(dir.file("first")), "abc");
    // Bigger than one block, and a prefix of it.
    QByteArray big(3 * 1024 * 1024 + 17, 'x');
    // A last byte unlike the rest makes a lost or misplaced tail visible, which a run of equal
    // bytes would hide.
    big[big.size() - 1] = 'y';
    testSupport::writeBytes(dir.file("big"), big);
    ASSERT_TRUE(es::appendFile(dir.file("big"), dir.file("first")));
    EXPECT_EQ(testSupport::readBytes(dir.file("first")), "abc" + big);
    // The third argument limits how many bytes of the part are taken: 5 here, on top of the 3 +
    // big.size() already in the file.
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
        // Each count is the difference of two rounded running ends, not a rounded length of its
        // own, so rounding errors do not add up. For film, 24 pictures last 1.001 s or 31.28
        // frames, end 31; 48 last 2.002 s or 62.56 frames, end 63; the second part gets 63 - 31 =
        // 32.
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
    // The float 29.97 is only near the true rate. Widening it to double would not pass this
    // comparison, so the exact fraction has to be chosen for it.
    EXPECT_DOUBLE_EQ(exactRate(29.97f), 30000.0 / 1001.0);
    EXPECT_DOUBLE_EQ(exactRate(23.976f), 24000.0 / 1001.0);
}

TEST(AudioFitting, silenceHasTheFramesAndFormatOfItsPart)
{
    testSupport::TempFolder dir;
    tone(dir.file("surround.ac3"), 0.3, 48000, 6, "ac3", "384k");
    // The part lasts 0.3 s but 40 frames, 1.28 s, are asked for: the length comes from the count,
    // while channels and sample rate must follow the part so that both can be joined into one
    // track.
    run(QStringLiteral("ffmpeg"), silenceArguments(dir.file("surround.ac3"), 40, 384, dir.file("pad.ac3")));
    const auto frames = es::readAc3Frames(dir.file("pad.ac3"));
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->size(), 40u);
    EXPECT_EQ(frames->front().channels, 6);
    EXPECT_EQ(frames->front().bitRate, 384);
    EXPECT_EQ(frames->front().sampleRate, 48000);
}

namespace {

// AC-3 of exactly the given number of 32 ms frames.
void ac3OfFrames(const QString& path, int frames, int channels = 2)
{
    // The extra 0.2 s, about six frames, makes sure that the encoder delivers at least the wanted
    // number; the surplus is cut off below.
    tone(path, frames * 0.032 + 0.2, 48000, channels);
    const auto made = es::readAc3Frames(path);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // with whatever file is there.
    ASSERT_TRUE(made && int(made->size()) >= frames);
    // At 48 kHz and a constant bit rate all frames have the same size, so the first one gives the
    // cut: 110 stereo frames are 110 * 768 = 84480 bytes.
    ASSERT_TRUE(QFile(path).resize(qint64(frames) * made->front().size));
}

// The stages' world: a project whose title plays the source files, a started encode log, the
// program's tools.
class joinStages {
public:
    joinStages()
    {
        const QString data = testSupport::programDir() + QStringLiteral("data/");
        // The dictionaries are global and are loaded only where still null, so later cases reuse
        // them.
        for (auto [dictionary, file] : {std::pair{&audioMaps, "audiomaps.txt"}, {&videoMaps, "videomaps.txt"},
                                        {&colorSpaces, "colorspaces.txt"}, {&langCodes, "langcodes.txt"}})
            if (!*dictionary)
                *dictionary = modUtil::loadDictionary(data + QString::fromLatin1(file));
        modEncode::encodeLog = std::make_unique<clsLog>();
        modEncode::encodeLog->Start(fx.destination() + "vorlan.log", false, false);
        // The flag is global too; an abort left set by an earlier test would otherwise carry over
        // into the stages.
        modEncode::abortRequested = 0;
    }
    // The body of a destructor runs before the members are destroyed, so the log is released while
    // its folder, held by fx, still exists.
    ~joinStages() { modEncode::encodeLog.reset(); }

    // A title of the sources (each a video and a stereo sound) and one track: part s from the
    // source named by trackSources[s].
    std::shared_ptr<clsTitle> title(const QStringList& videoSources, const QStringList& trackSources)
    {
        auto title = project->addTitle();
        for (const QString& name : videoSources)
            title->addVideo(source(name), 0);
        // The first part creates the track and the others are added to it, so trackSources must
        // not be empty. Stream 1 is the sound of the file that source makes, stream 0 its video.
        auto track = title->addTrack(source(trackSources.front()), 1);
        for (qsizetype s = 1; s < trackSources.size(); ++s)
            track->addSource(source(trackSources[s]), 1);
        return title;
    }

    QString log() const { return QString::fromUtf8(testSupport::readBytes(fx.destination() + "vorlan.log")); }
    QString d(const QString& name) const { return fx.destination() + name; }

    testSupport::ProgramFolders folders;
    encodeTest::encodeFixture fx;

private:
    std::shared_ptr<clsSource> source(const QString& name)
    {
        // These one-second clips only give the title its structure. The streams that the stages
        // join are written separately by each test, with lengths of their own.
        static testSupport::TempFolder made; // shared by every case
        const QString path = made.file(name + ".mkv");
        if (!QFile::exists(path))
            ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
                    "sine=sample_rate=48000:duration=1", "-ac", "2", "-c:v", "mpeg2video", "-c:a", "ac3"},
                   path);
        auto src = project->getSource(path);
        EXPECT_TRUE(src) << name.toStdString();
        return src;
    }
};

qint64 ac3FrameCount(const QString& path)
{
    // -1 stands for a missing or damaged file, 0 for an empty one; the join test uses -1 to say
    // that a part was deleted.
    const auto frames = es::readAc3Frames(path);
    return frames ? qint64(frames->size()) : -1;
}

// The playing end of the first stream of a kind in the program stream: its start time plus its
// counted frames times the frame time.
double streamEnd(const QString& path, const QString& kind, double frameSeconds)
{
    // value() gives an empty string for a field that is absent, which converts to 0, so a failed
    // probe yields an end of 0 rather than an access out of range.
    const QStringList fields = probe(path, kind + ":0", "start_time,nb_read_frames", true).split(u'\n');
    return fields.value(0).toDouble() + fields.value(1).toDouble() * frameSeconds;
}

}

// Each part of a track that pairs with the videos ends on the frame boundary nearest its video
// part's end; an unpaired track joins as written and is then cut or padded at its end, so that it
// too ends with the title's video.
TEST(JoinStages, tracksAreFittedToTheirVideoPartsPartByPart)
{
    struct Case {
        const char* name;
        std::vector<int> pictures;
        std::vector<int> frames;
        QStringList trackSources;
        bool keepFiles;
        // 175 pictures are 7 s or 218.75 frames, so 219. Three parts of 26 pictures end at 32.5,
        // 65 and 97.5 frames, rounded to even 32, 65 and 98: parts of 32, 33 and 33 frames, of
        // which only the first differs from the 33 supplied.
        qint64 total;
        // The logged change is in whole frames of 32 ms: 125 - 110 = 15 gives +480 ms, and the
        // unpaired 110 frames need 219 - 110 = 109, or +3488 ms.
        QStringList logged;
        bool fieldPictures = false;   // the videos coded as two field pictures a frame
    } cases[] = {
        {"shorter", {100, 75}, {110, 94}, {"a", "b"}, false, 219, {"Fitted source 0: +480 ms", "Fitted source 1: +0 ms"}},
        {"longer", {100, 75}, {140, 94}, {"a", "b"}, false, 219, {"Fitted source 0: -480 ms", "Fitted source 1: +0 ms"}},
        {"equal", {100, 75}, {125, 94}, {"a", "b"}, false, 219, {"Fitted source 0: +0 ms", "Fitted source 1: +0 ms"}},
        {"off the frame grid", {26, 26, 26}, {33, 33, 33}, {"a", "b", "c"}, false, 98,
         {"Fitted source 0: -32 ms", "Fitted source 1: +0 ms", "Fitted source 2: +0 ms"}},
        {"unpaired and shorter", {100, 75}, {110}, {"a"}, false, 219,
         {"Joined as written: its parts do not pair with the title's videos", "Fitted to the title's video: +3488 ms"}},
        {"unpaired and longer", {100, 75}, {300}, {"a"}, false, 219,
         {"Joined as written: its parts do not pair with the title's videos", "Fitted to the title's video: -2592 ms"}},
        {"not from the videos' files", {100, 75}, {110, 94}, {"b", "a"}, false, 219,
         {"Joined as written: its part 0 does not come from video 0", "Fitted to the title's video: +480 ms"}},
        {"keepFiles", {100, 75}, {110, 94}, {"a", "b"}, true, 219, {"Fitted source 0: +480 ms"}},
        {"videos in field pictures", {100, 75}, {110, 94}, {"a", "b"}, false, 219,
         {"Fitted source 0: +480 ms", "Fitted source 1: +0 ms"}, true},
    };
    const QStringList videoSources{"a", "b", "c"};
    for (const Case& c : cases) {
        joinStages w;
        project->keepFiles = c.keepFiles;
        w.title(videoSources.mid(0, qsizetype(c.pictures.size())), c.trackSources);
        for (size_t v = 0; v < c.pictures.size(); ++v) {
            // Video parts are named title.part and sound parts title.track.part. The joined video
            // takes the name of its first part, 0.0.m2v, the joined track the name 0.0.ac3.
            const QString video = w.d(QStringLiteral("0.%1.m2v").arg(v));
            if (c.fieldPictures)
                fieldCodedMpeg2Video(video, c.pictures[v]);
            else
                mpeg2Video(video, c.pictures[v]);
        }
        for (size_t s = 0; s < c.frames.size(); ++s)
            ac3OfFrames(w.d(QStringLiteral("0.0.%1.ac3").arg(s)), c.frames[s]);

        // Video goes first, as in the multiplex test below; the sound is then fitted to the
        // lengths of the video parts.
        modEncode::joinVideoSources();
        modEncode::joinAudioSources();

        EXPECT_EQ(ac3FrameCount(w.d("0.0.ac3")), c.total) << c.name;
        // The first sound part is gone even where files are kept; the later parts then stay, with
        // their original frame counts.
        EXPECT_FALSE(QFile::exists(w.d("0.0.0.ac3"))) << c.name;
        for (const QString& line : c.logged)
            EXPECT_TRUE(w.log().contains(line)) << c.name << "\n" << w.log().toStdString();
        // Silence files are temporary and must go in every case, also with keepFiles set.
        const QStringList left = QDir(w.d("")).entryList({"*_pad.ac3"}, QDir::Files);
        EXPECT_TRUE(left.isEmpty()) << c.name;
        EXPECT_EQ(QFile::exists(w.d("0.1.m2v")), c.keepFiles) << c.name;
        if (c.trackSources.size() > 1) {
            EXPECT_EQ(ac3FrameCount(w.d("0.0.1.ac3")), c.keepFiles ? c.frames[1] : -1) << c.name;
        }
        int pictures = 0;
        for (int p : c.pictures)
            pictures += p;
        EXPECT_EQ(es::countPictures(w.d("0.0.m2v")), pictures) << c.name;
        EXPECT_EQ(testSupport::readBytes(w.d("0.0.m2v")).count(QByteArray("\x00\x00\x01\xB7", 4)), 1) << c.name;
    }
}

// The title that drifted by 480 ms when joined byte by byte: its sound now ends with its picture.
TEST(JoinStages, aMultiplexedTitleEndsItsSoundWithItsPicture)
{
    joinStages w;
    w.title({"a", "b"}, {"a", "b"});
    mpeg2Video(w.d("0.0.m2v"), 100);
    mpeg2Video(w.d("0.1.m2v"), 75);
    ac3OfFrames(w.d("0.0.0.ac3"), 110);
    ac3OfFrames(w.d("0.0.1.ac3"), 94);
    modEncode::joinVideoSources();
    modEncode::joinAudioSources();
    modEncode::muxStreamsMPLEX();
    const QString title = w.d("title0.mpg");
    ASSERT_TRUE(QFile::exists(title));
    // Unfitted, 110 + 94 = 204 frames would end at 6.528 s against 7 s of picture. Fitted, 219
    // frames end at 7.008 s, so a tolerance of one picture is enough to tell the two apart.
    EXPECT_NEAR(streamEnd(title, "a", 0.032), streamEnd(title, "v", 0.04), 0.040);
    EXPECT_EQ(probe(title, "v", "nb_read_frames", true), "175");
    // With keepFiles off the elementary streams are deleted once the title exists, while the
    // messages of mplex stay. The next test relies on that text file: its absence shows that mplex
    // was not started.
    EXPECT_FALSE(QFile::exists(w.d("0.0.m2v")));
    EXPECT_FALSE(QFile::exists(w.d("0.0.ac3")));
    EXPECT_TRUE(QFile::exists(w.d("mplex_title0.txt")));
}

// A title whose streams do not fit its target stops the run before mplex, with its message.
TEST(JoinStages, aTitleThatDoesNotFitItsTargetIsNotMultiplexed)
{
    struct Case {
        const char* name;
        QString aspect;
        int channels;
        QString message;
    } cases[] = {
        {"16:9 picture in a 4:3 title", "16:9", 2, "-1 from muxStreamsMPLEX: Title 1: the video is not 720x576 MPEG-2 at 25 fps, 4:3."},
        {"5.1 sound in a stereo track", "4:3", 6, "-1 from muxStreamsMPLEX: Title 1, audio track 1: not 48 kHz AC-3 with 2 channels."},
    };
    for (const Case& c : cases) {
        joinStages w;
        w.title({"a"}, {"a"});
        // With a single source these are already the names of joined streams, so the multiplex
        // stage can run without the join stages before it.
        mpeg2Video(w.d("0.0.m2v"), 25, "720x576", "25", c.aspect);
        ac3OfFrames(w.d("0.0.ac3"), 31, c.channels);
        QString message;
        try {
            modEncode::muxStreamsMPLEX();
        } catch (const clsError& e) {
            // If nothing is thrown the message stays empty and the comparison below fails, so a
            // missing error is caught as well as a wrong one.
            message = e.message();
        }
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_FALSE(QFile::exists(w.d("mplex_title0.txt"))) << c.name;
        EXPECT_FALSE(QFile::exists(w.d("title0.mpg"))) << c.name;
    }
}
