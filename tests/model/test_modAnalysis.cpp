/*
 * Feeds made-up analyser listings to the modAnalysis readers and compares the records, durations
 * and failure flags they return, without running any program. The fixture loads the shared lookup
 * dictionaries once and stands in for the message box, so a refused format is recorded instead of
 * shown. A table of stream lines covers the main reader, and smaller tests cover field order,
 * rotation, container data, failure texts, clean-up of records, bit rates and the two other
 * listing readers. A last test feeds randomly damaged listings to the readers and asks only that
 * they return.
 */
#include "core/clsDebug.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modUtil.h"
#include "model/modAnalysis.h"
#include "support/testSupport.h"
#include <gtest/gtest.h>
#include <random>

namespace {

// Loads the dictionaries the analysis reads and records the messages it shows.
class Analysis : public ::testing::Test, public iMessageBox {
protected:
    // Runs once for the whole suite, because the three dictionaries are shared objects outside the
    // fixture. They must be loaded before a listing is read, or names such as h264 and yuv420p
    // could not be looked up.
    static void SetUpTestSuite()
    {
        // The folder name is appended without a separator, so programDir has to end with one.
        const QString data = testSupport::programDir() + QStringLiteral("data/");
        audioMaps = modUtil::loadDictionary(data + QStringLiteral("audiomaps.txt"));
        videoMaps = modUtil::loadDictionary(data + QStringLiteral("videomaps.txt"));
        colorSpaces = modUtil::loadDictionary(data + QStringLiteral("colorspaces.txt"));
    }
    void SetUp() override { frmDialog::install(this); }
    // Each test gets its own fixture object, so the installed pointer must be cleared before that
    // object is destroyed.
    void TearDown() override { frmDialog::install(nullptr); }
    // Answers at once with 1, so a test never waits for a user; the third argument is ignored.
    int Display(const QString& message, int flags, bool) override
    {
        messages << message;
        flagsShown << flags;
        return 1;
    }

    // A listing as the runner writes it: its command line, then the analyser's lines.
    static QStringList listing(const QStringList& lines)
    {
        // The first entry stands for the command line, which the readers do not take as analyser
        // output. The Input line is needed for the listing to count as read at all, and the
        // duration must not be zero, since that would fail the file before the stream lines are
        // reached.
        return QStringList{QStringLiteral("ffmpeg -analyzeduration 3M -threads 4 -i /media/clip.avi"),
                           QStringLiteral("Input #0, avi, from '/media/clip.avi':"),
                           QStringLiteral("  Duration: 00:01:23.45, start: 0.500000, bitrate: 2000 kb/s")} +
               lines;
    }

    // Starts empty in each test, so a count of messages covers that test alone.
    QStringList messages;
    QList<int> flagsShown;
};

// The table below fills these fields by position, so moving or inserting a field shifts the values
// of its rows without any hint where the types happen to agree.
struct LineCase {
    const char* line;
    int records;         // 0 when the line yields no record
    // Type 2 is video and 1 is audio. An audio line with too few fields, such as "pcm_s16le, 48000
    // Hz", still gives a record, but with type 0 and its other values left empty.
    int Type;
    // The number after the file number in either style: "#0.1" gives 1 and "#0:12" gives 12. An id
    // or language behind it, as in "#0:1[0x2](und)", is not part of it.
    int Index;
    // The name after the dictionary lookup, not the word in the line: mp2 becomes "MPEG Layer 2"
    // and h264 becomes "H.264 (AVC)", whatever profile or tag follows in brackets.
    const char* Compression;
    int sampleRate;
    // Derived from the layout text: 5.1 counts as 5 + 1 = 6, "5.1+downmix" adds two and gives 8,
    // quad gives 4 and "6 channels" is taken as it stands. An unknown text such as "9.2 weird"
    // gives 0.
    int Channels;
    // In kb/s, and 0 when the line gives no plain rate. Both "max. 448 kb/s" and the out-of-range
    // "1e999 kb/s" end up as 0.
    int bitRate;
    int Width;
    int Height;
    // The rounded 23.98 is widened to 23.976, while 29.97 and 59.94 stay as printed. A rate too
    // large for a float reads as 0.
    float FPS;
    // Square pixels give 1. Otherwise it is the width stretched by the pixel ratio and divided by
    // the height: for 720x576 with 16:15 that is 720 x 16 / 15 = 768, then 768 / 576, about 1.333.
    float pixelAR;       // as the line gives it; 0 when it names none
    // True when the pixel format's brackets name a first field, as in "(tv, top first)".
    bool Interlaced;
};

// Stream lines of older analysers (the first block) and of ffmpeg 5.1 as it prints them for files
// made here (the second block), and what each yields.
const LineCase lineCases[] = {
    // Older listings.
    {"Stream #0.1: Audio: ac3, 48000 Hz, 5.1, s16, 448 kb/s", 1, 1, 1, "ac3", 48000, 6, 448, 0, 0, 0, 0, false},
    {"Stream #0.1: Audio: mp2, 48000 Hz, 2 channels, s16, 224 kb/s", 1, 1, 1, "MPEG Layer 2", 48000, 2, 224, 0, 0, 0, 0,
     false},
    {"Stream #0.1: Audio: pcm_s16le, 48000 Hz", 1, 0, 1, "", 0, 0, 0, 0, 0, 0, 0, false},
    {"Stream #0.1: Audio: ac3, 48000 Hz, 5.1(side), s16", 1, 1, 1, "ac3", 48000, 6, 0, 0, 0, 0, 0, false},
    {"Stream #0.2: Audio: dts, 48000 Hz, 5.1+downmix, s16, 1536 kb/s", 1, 1, 2, "DTS", 48000, 8, 1536, 0, 0, 0, 0, false},
    {"Stream #0.1: Audio: ac3, 48000 Hz, surround, s16, 384 kb/s", 1, 1, 1, "ac3", 48000, 3, 384, 0, 0, 0, 0, false},
    {"Stream #0.1: Audio: wavpack, 44100 Hz, 9.2 weird, s16", 1, 1, 1, "WavPack", 44100, 0, 0, 0, 0, 0, 0, false},
    {"Stream #0.0: Video: mpeg2video, yuv420p, 720x576 [PAR 16:15 DAR 4:3], 8000 kb/s, 25 tbr, 90k tbn, 50 tbc", 1, 2, 0,
     "mpeg2video", 0, 0, 8000, 720, 576, 25, 768.0f / 576, false},
    {"Stream #0.0: Video: mpeg2video, yuv420p, 720x576, PAR 64:45 DAR 16:9, 25 tbr", 1, 2, 0, "mpeg2video", 0, 0, 0, 720,
     576, 25, 1024.0f / 576, false},
    {"Stream #0.0: Video: mpeg4, yuv420p, 640x272 [PAR 1:1 DAR 40:17], 23.98 tbr", 1, 2, 0, "MPEG-4 Part 2", 0, 0, 0,
     640, 272, 23.976f, 1, false},
    // A pixel format the dictionary does not hold: field 1 is then taken as the size, and is none.
    {"Stream #0.0: Video: mpeg4, notapixfmt, 320x240, 25 tbr", 1, 2, 0, "MPEG-4 Part 2", 0, 0, 0, 0, 0, 25, 0, false},
    {"Stream #0.0: Video: xvid, 0x0, 25 tbr", 1, 2, 0, "xvid", 0, 0, 0, 0, 0, 25, 0, false},
    // A ratio that is not two whole numbers is no aspect (and cannot overflow).
    {"Stream #0.0: Video: mpeg2video, yuv420p, 720x576 [PAR 1e99:1 DAR 4:3], 25 tbr", 1, 2, 0, "mpeg2video", 0, 0, 0,
     720, 576, 25, 0, false},
    // Numbers beyond any range, which only a damaged listing holds, read as none.
    {"Stream #0.1: Audio: ac3, 48000 Hz, 5.1, s16, 1e999 kb/s", 1, 1, 1, "ac3", 48000, 6, 0, 0, 0, 0, 0, false},
    {"Stream #0.0: Video: mpeg4, yuv420p, 320x240, 1e99 tbr", 1, 2, 0, "MPEG-4 Part 2", 0, 0, 0, 320, 240, 0, 0, false},

    // ffmpeg 5.1.
    {"  Stream #0:0: Video: h264 (High 4:4:4 Predictive), yuv444p(tv, progressive), 320x240 [SAR 1:1 DAR 4:3], 25 fps, "
     "25 tbr, 1k tbn",
     1, 2, 0, "H.264 (AVC)", 0, 0, 0, 320, 240, 25, 1, false},
    {"  Stream #0:1: Audio: ac3, 48000 Hz, 5.1(side), fltp, 448 kb/s", 1, 1, 1, "ac3", 48000, 6, 448, 0, 0, 0, 0, false},
    {"  Stream #0:0: Video: mpeg4 (Simple Profile) (FMP4 / 0x34504D46), yuv420p, 320x240 [SAR 1:1 DAR 4:3], 350 kb/s, "
     "25 fps, 25 tbr, 25 tbn",
     1, 2, 0, "MPEG-4 Part 2", 0, 0, 350, 320, 240, 25, 1, false},
    {"  Stream #0:1: Audio: mp3 (U[0][0][0] / 0x0055), 44100 Hz, mono, fltp, 64 kb/s", 1, 1, 1, "MPEG Layer 3", 44100, 1,
     64, 0, 0, 0, 0, false},
    {"  Stream #0:1[0x1c0]: Audio: mp2, 48000 Hz, stereo, s16p, 384 kb/s", 1, 1, 1, "MPEG Layer 2", 48000, 2, 384, 0, 0,
     0, 0, false},
    {"  Stream #0:1[0x2](und): Audio: aac (LC) (mp4a / 0x6134706D), 48000 Hz, mono, fltp, 69 kb/s (default)", 1, 1, 1,
     "AAC", 48000, 1, 69, 0, 0, 0, 0, false},
    {"  Stream #0:0[0x1](und): Video: h264 (High 4:4:4 Predictive) (avc1 / 0x31637661), yuv444p(progressive), 720x576 "
     "[SAR 64:45 DAR 16:9], 71 kb/s, 25 fps, 25 tbr, 12800 tbn (default)",
     1, 2, 0, "H.264 (AVC)", 0, 0, 71, 720, 576, 25, 1024.0f / 576, false},
    {"  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), 320x240 [SAR 1:1 DAR 4:3], "
     "46 kb/s, 23.98 fps, 23.98 tbr, 24k tbn (default)",
     1, 2, 0, "H.264 (AVC)", 0, 0, 46, 320, 240, 23.976f, 1, false},
    {"  Stream #0:0[0x1e0]: Video: mpeg2video (Main), yuv420p(tv, top first), 720x576 [SAR 16:15 DAR 4:3], 25 fps, 25 "
     "tbr, 90k tbn",
     1, 2, 0, "mpeg2video", 0, 0, 0, 720, 576, 25, 768.0f / 576, true},
    {"  Stream #0:0[0x1e0]: Video: mpeg2video (Main), yuv420p(tv, bottom first), 720x480 [SAR 8:9 DAR 4:3], 29.97 fps, "
     "29.97 tbr, 90k tbn",
     1, 2, 0, "mpeg2video", 0, 0, 0, 720, 480, 29.97f, 640.0f / 480, true},
    {"  Stream #0:0: Video: h264 (High), yuv420p(progressive), 1280x720 [SAR 1:1 DAR 16:9], 59.94 fps, 59.94 tbr, 1k "
     "tbn",
     1, 2, 0, "H.264 (AVC)", 0, 0, 0, 1280, 720, 59.94f, 1, false},
    // No fps field: the tbr rate, never the tbn time base.
    {"  Stream #0:0: Video: h264 (High), yuv420p(progressive), 1920x1080, 25 tbr, 1k tbn", 1, 2, 0, "H.264 (AVC)", 0, 0,
     0, 1920, 1080, 25, 0, false},
    {"  Stream #0:0: Video: vp9 (Profile 0), yuv420p(tv), 640x360, 1k tbn", 1, 2, 0, "VP9", 0, 0, 0, 640, 360, 0, 0, false},
    // A container's aspect printed after the size overrides the one in the size's bracket.
    {"  Stream #0:0: Video: h264 (High), yuv420p(progressive), 720x576 [SAR 1:1 DAR 5:4], SAR 64:45 DAR 16:9, 25 fps, "
     "25 tbr, 1k tbn (default)",
     1, 2, 0, "H.264 (AVC)", 0, 0, 0, 720, 576, 25, 1024.0f / 576, false},
    {"  Stream #0:0[0x1011]: Video: h264 (High) (HDMV / 0x564D4448), yuv420p(tv, bt709, top first), 1920x1080 [SAR 1:1 "
     "DAR 16:9], Closed Captions, 29.97 fps, 29.97 tbr, 90k tbn",
     1, 2, 0, "H.264 (AVC)", 0, 0, 0, 1920, 1080, 29.97f, 1, true},
    {"  Stream #0:0: Audio: pcm_s16le ([1][0][0][0] / 0x0001), 44100 Hz, mono, s16, 705 kb/s", 1, 1, 0, "PCM 16-bit",
     44100, 1, 705, 0, 0, 0, 0, false},
    {"  Stream #0:12: Audio: ac3, 48000 Hz, stereo, fltp, 192 kb/s", 1, 1, 12, "ac3", 48000, 2, 192, 0, 0, 0, 0, false},
    {"  Stream #0:1(eng): Audio: truehd, 48000 Hz, 7.1, s32 (24 bit)", 1, 1, 1, "Dolby TrueHD", 48000, 8, 0, 0, 0, 0, 0,
     false},
    {"  Stream #0:1: Audio: flac, 96000 Hz, quad(side), s32 (24 bit) (default)", 1, 1, 1, "FLAC", 96000, 4, 0, 0, 0, 0, 0,
     false},
    {"  Stream #0:1: Audio: aac (LC), 44100 Hz, 2.1, fltp, 128 kb/s", 1, 1, 1, "AAC", 44100, 3, 128, 0, 0, 0, 0, false},
    {"  Stream #0:1: Audio: opus, 48000 Hz, 6.1, fltp", 1, 1, 1, "Opus", 48000, 7, 0, 0, 0, 0, 0, false},
    {"  Stream #0:1: Audio: ac3, 48000 Hz, downmix, fltp, max. 448 kb/s", 1, 1, 1, "ac3", 48000, 2, 0, 0, 0, 0, 0, false},
    {"  Stream #0:1: Audio: pcm_s16le, 48000 Hz, 6 channels (FL+FR+FC+LFE+BL+BR), s16, 4608 kb/s", 1, 1, 1, "PCM 16-bit",
     48000, 6, 4608, 0, 0, 0, 0, false},
    // A stream the analyser could not probe (its first packet came after the probed part).
    {"  Stream #0:2[0x102]: Audio: ac3 (AC-3 / 0x332D4341), 0 channels, fltp", 1, 0, 2, "", 0, 0, 0, 0, 0, 0, 0, false},
    // A cover picture is no video stream of the source.
    {"  Stream #0:1: Video: png, rgb24(pc), 64x64 [SAR 1:1 DAR 1:1], 90k tbr, 90k tbn (attached pic)", 0, 0, 0, "", 0, 0, 0, 0, 0, 0, 0, false},
    // A codec the analyser cannot decode.
    {"  Stream #0:0: Video: none (ZZZZ / 0x5A5A5A5A), none, 320x240, 350 kb/s, SAR 1:1 DAR 4:3, 25 fps, 25 tbr, 25 tbn",
     0, 0, 0, "", 0, 0, 0, 0, 0, 0, 0, false},
    // Streams of other kinds, and a line that only names a stream.
    {"  Stream #0:2(eng): Subtitle: subrip (default)", 0, 0, 0, "", 0, 0, 0, 0, 0, 0, 0, false},
    {"Guessed Channel Layout for Input Stream #0.1 : mono", 0, 0, 0, "", 0, 0, 0, 0, 0, 0, 0, false},
    {"    title           : Stream #0:1: Audio: ac3, 48000 Hz, 5.1, s16, 448 kb/s", 0, 0, 0, "", 0, 0, 0, 0, 0, 0, 0, false},
};

TEST_F(Analysis, EachStreamLineOldAndNewGivesItsRecord)
{
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(c.line);
        // Each line gets a listing of its own, so no row can influence the next one.
        const auto found = modAnalysis::readListing(listing({QString::fromUtf8(c.line)}), QStringLiteral("/media/clip.avi"));
        // Holds for the rows without a record too: a line that is passed over does not make the
        // file unreadable.
        EXPECT_FALSE(found.failed);
        // Must be an assertion that ends the test, because the first entry is read further down
        // and would not exist in an empty list.
        ASSERT_EQ(found.streams.size(), c.records);
        // The other columns of such a row are only filler, and there is no entry to compare them
        // with.
        if (c.records == 0)
            continue;
        const streamEntry& s = found.streams[0];
        EXPECT_EQ(s.Type, c.Type);
        EXPECT_EQ(s.Index, c.Index);
        EXPECT_EQ(s.Compression, QString::fromUtf8(c.Compression));
        EXPECT_EQ(s.sampleRate, c.sampleRate);
        EXPECT_EQ(s.Channels, c.Channels);
        EXPECT_EQ(s.bitRate, c.bitRate);
        EXPECT_EQ(s.Width, c.Width);
        EXPECT_EQ(s.Height, c.Height);
        // The float comparison tolerates the last few bits, since these values come from parsing
        // and division.
        EXPECT_FLOAT_EQ(s.FPS, c.FPS);
        EXPECT_FLOAT_EQ(s.pixelAR, c.pixelAR);
        EXPECT_EQ(s.Interlaced, c.Interlaced);
        // Audio records start with a delay of -160. The short audio line has type 0 and therefore
        // keeps 0.
        EXPECT_EQ(s.Delay, c.Type == streamType::audio ? -160 : 0);
        EXPECT_FALSE(s.VBR);
    }
    // Cover pictures, subtitles and undecodable video are dropped silently; a message is reserved
    // for audio that has to be refused.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Analysis, TheFieldShownFirstComesFromThePixelFormatField)
{
    // ffmpeg names the field coded first; a swapped order shows the other field first.
    const struct {
        const char* pixelFormat;
        // Set for either order, swapped or not. "progressive" and a missing remark both give
        // false.
        bool Interlaced;
        // What the viewer sees first: "top coded first (swapped)" therefore expects bottomFirst.
        // Without a named field the order stays unknown.
        int32_t FieldOrder;
    } cases[] = {
        {"yuv420p(top first)", true, fieldOrder::topFirst},
        {"yuv420p(tv, bt709, top first)", true, fieldOrder::topFirst},
        {"yuv420p(tv, bottom first)", true, fieldOrder::bottomFirst},
        {"yuv420p(tv, top coded first (swapped))", true, fieldOrder::bottomFirst},
        {"yuv420p(bottom coded first (swapped))", true, fieldOrder::topFirst},
        {"yuv420p(tv, progressive)", false, fieldOrder::unknown},
        {"yuv420p(tv)", false, fieldOrder::unknown},
        {"yuv420p", false, fieldOrder::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixelFormat);
        // Some of the formats hold commas inside their brackets, so the line cannot simply be cut
        // at each comma without moving the size to another field.
        const QString line = QStringLiteral("  Stream #0:0: Video: h264 (High), ") + QString::fromUtf8(c.pixelFormat) +
                             QStringLiteral(", 720x576 [SAR 16:15 DAR 4:3], 25 fps, 25 tbr, 1k tbn");
        const auto found = modAnalysis::readListing(listing({line}), QStringLiteral("/media/clip.avi"));
        ASSERT_EQ(found.streams.size(), 1);
        EXPECT_EQ(found.streams[0].Interlaced, c.Interlaced);
        EXPECT_EQ(found.streams[0].FieldOrder, c.FieldOrder);
        // Shows that the size was still found behind a pixel format with commas in it.
        EXPECT_EQ(found.streams[0].Width, 720);
    }
}

TEST_F(Analysis, AQuarterTurnedPictureSwapsItsSize)
{
    // Stored as 720x576 but shown 1024 wide, since 720 x 64 / 45 = 1024. The unequal sides and the
    // non-square pixels make a missing swap visible in all three values.
    const QString video = QStringLiteral("  Stream #0:0[0x1](und): Video: h264 (High), yuv420p(progressive), 720x576 [SAR 64:45 "
                                         "DAR 16:9], 25 fps, 25 tbr, 12800 tbn (default)");
    // A turn by 90 or 270 degrees swaps the sides, whatever its sign; 180 and 45 degrees leave
    // them alone. What tells the side data from a tag in the last case is the blank space before
    // the colon.
    const struct {
        const char* sideData;
        int Width, Height;
        // When the picture is turned, the shown 1024x576 becomes 576x1024, so the expected ratio
        // is turned over as well.
        float pixelAR;
    } cases[] = {
        {"      displaymatrix: rotation of -90.00 degrees", 576, 720, 576.0f / 1024},
        {"      displaymatrix: rotation of 270.00 degrees", 576, 720, 576.0f / 1024},
        {"      displaymatrix: rotation of -180.00 degrees", 720, 576, 1024.0f / 576},
        {"      displaymatrix: rotation of 45.00 degrees", 720, 576, 1024.0f / 576},
        // A tag of the file is no side data.
        {"      displaymatrix   : rotation of -90.00 degrees", 720, 576, 1024.0f / 576},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sideData);
        // The rotation is printed below the stream it belongs to, so the reader has to apply it to
        // an entry it has already stored.
        const auto found = modAnalysis::readListing(
            listing({video, QStringLiteral("    Side data:"), QString::fromUtf8(c.sideData)}), QStringLiteral("/media/clip.avi"));
        ASSERT_EQ(found.streams.size(), 1);
        EXPECT_EQ(found.streams[0].Width, c.Width);
        EXPECT_EQ(found.streams[0].Height, c.Height);
        EXPECT_FLOAT_EQ(found.streams[0].pixelAR, c.pixelAR);
    }
    // The side data of a later audio stream does not turn the video before it.
    const auto audioAfter = modAnalysis::readListing(
        listing({video, QStringLiteral("  Stream #0:1: Audio: aac (LC), 48000 Hz, stereo, fltp, 128 kb/s"),
                 QStringLiteral("      displaymatrix: rotation of -90.00 degrees")}),
        QStringLiteral("/media/clip.avi"));
    // Both streams must be there, or the check below would say nothing about which of them
    // received the rotation.
    ASSERT_EQ(audioAfter.streams.size(), 2);
    EXPECT_EQ(audioAfter.streams[0].Width, 720);
}

TEST_F(Analysis, UnusableAudioIsRefusedWithAMessageAndTheRestIsKept)
{
    // Two usable streams surround two refused ones, so a reader that stops at the first refusal
    // would lose the mp3 line.
    const auto found = modAnalysis::readListing(
        listing({QStringLiteral("    Stream #0.0: Video: mpeg4, yuv420p, 320x240, 25 tbr"),
                 QStringLiteral("    Stream #0.1: Audio: 0x0162, 44100 Hz, stereo, s16, 128 kb/s"),
                 QStringLiteral("  Stream #0:2: Audio: none (ww[0][0] / 0x7777), 44100 Hz, mono, 64 kb/s"),
                 QStringLiteral("  Stream #0:3: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s")}),
        QStringLiteral("/media/clip.avi"));
    EXPECT_FALSE(found.failed);
    ASSERT_EQ(found.streams.size(), 2);
    EXPECT_EQ(found.streams[0].Type, streamType::video);
    // The entry keeps the number the analyser gave it, although it now sits at position 1 of the
    // list.
    EXPECT_EQ(found.streams[1].Index, 3);
    // One message for each refused stream, in the order of the listing, with the codec word from
    // the line and the path handed to the reader.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], QStringLiteral("The audio format 0x0162 in file /media/clip.avi is currently unsupported. It "
                                          "will not be added to the project."));
    EXPECT_EQ(messages[1], QStringLiteral("The audio format none in file /media/clip.avi is currently unsupported. It "
                                          "will not be added to the project."));
    EXPECT_EQ(flagsShown, (QList<int>{33, 33}));
}

TEST_F(Analysis, ContainerDurationAndStartComeFromTheListingsOwnLines)
{
    // The path imitates a container name, a stream line and a start time. It shows up in both the
    // command line and the Input line, so a plain search through those lines would find the wrong
    // values.
    const QString path = QStringLiteral("/media/a, avi, Stream #0:1: Audio: ac3, 5.1, start: 9, x.mkv");
    // The comment tag adds a failure text, another start time and another container name, none of
    // which may count because tags come from the file.
    const auto found = modAnalysis::readListing(
        {QStringLiteral("ffmpeg -i ") + path, QStringLiteral("Input #0, matroska,webm, from '") + path + QStringLiteral("':"),
         QStringLiteral("  Metadata:"), QStringLiteral("    comment         : Invalid data found, start: 7, avi,"),
         QStringLiteral("  Duration: 00:00:02.02, start: 0.529978, bitrate: 501 kb/s")},
        path);
    EXPECT_FALSE(found.failed);
    // The listing names two formats, "matroska,webm", and the first is enough for the flag.
    EXPECT_TRUE(found.isMatroska);
    // False although ", avi," occurs in the path and in the tag, so the container is not taken
    // from either.
    EXPECT_FALSE(found.isAVI);
    EXPECT_TRUE(found.streams.isEmpty());
    EXPECT_FLOAT_EQ(found.Duration, 2.02f);
    // Neither the 9 of the path nor the 7 of the comment tag, but the value on the Duration line.
    EXPECT_FLOAT_EQ(found.startTime, 0.529978f);

    const auto avi = modAnalysis::readListing(listing({}), QStringLiteral("/media/clip.avi"));
    EXPECT_TRUE(avi.isAVI);
    EXPECT_FALSE(avi.isMatroska);
    // One minute and 23.45 seconds make 83.45.
    EXPECT_FLOAT_EQ(avi.Duration, 83.45f);
    EXPECT_FLOAT_EQ(avi.startTime, 0.5f);
}

TEST_F(Analysis, ADurationThatIsNotATimeIsNoDurationAndZeroFails)
{
    const auto raw = modAnalysis::readListing(
        {QStringLiteral("ffmpeg -i /m/a.m2v"), QStringLiteral("Input #0, mpegvideo, from '/m/a.m2v':"),
         QStringLiteral("  Duration: N/A, bitrate: N/A")},
        QStringLiteral("/m/a.m2v"));
    EXPECT_FALSE(raw.failed);
    // -1 stands for a duration that is not known. Callers have to tell it from 0, which makes the
    // reading fail, as the last case here shows.
    EXPECT_FLOAT_EQ(raw.Duration, -1);
    // The line has no start field, so the start time stays 0.
    EXPECT_FLOAT_EQ(raw.startTime, 0);

    const auto garbled = modAnalysis::readListing(
        {QStringLiteral("ffmpeg -i /m/a.m2v"), QStringLiteral("Input #0, mpegvideo, from '/m/a.m2v':"),
         QStringLiteral("  Duration: aa:bb:cc.dd, start: x")},
        QStringLiteral("/m/a.m2v"));
    // Text in the form of a time but without digits is treated like N/A and does not fail the
    // file.
    EXPECT_FALSE(garbled.failed);
    EXPECT_FLOAT_EQ(garbled.Duration, -1);

    const auto zero = modAnalysis::readListing(
        {QStringLiteral("ffmpeg -i /m/a.mpg"), QStringLiteral("Input #0, mpeg, from '/m/a.mpg':"),
         QStringLiteral("  Duration: 00:00:00.00, start: 0.000000, bitrate: N/A"),
         QStringLiteral("  Stream #0:0: Audio: mp2, 48000 Hz, stereo, s16p, 384 kb/s")},
        QStringLiteral("/m/a.mpg"));
    // A duration that can be read but is zero fails the file, unlike one that cannot be read.
    EXPECT_TRUE(zero.failed);
    EXPECT_TRUE(zero.streams.isEmpty());  // reading stopped at the failing line
}

TEST_F(Analysis, TheAnalysersFailureTextsFailItInAnyLetterCase)
{
    // The texts stand behind a path or a bracketed prefix, with or without a space, and once in
    // capitals, so they have to be found anywhere in the line and regardless of case.
    const char* failures[] = {
        "/media/clip.avi: Invalid data found when processing input",
        "/media/clip.avi: No such file or directory",
        "/media/clip.avi: Input/output error",
        "[mpeg @ 0x55]could not find codec parameters",
        "/media/clip.avi: Unknown format",
        "[NULL @ 0x8c2f2a0]Unknown format",
        "/media/clip.avi: INVALID DATA FOUND when processing input",
    };
    for (const char* line : failures) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(modAnalysis::readListing(listing({QString::fromUtf8(line)}), QStringLiteral("/media/clip.avi")).failed);
    }
    // No "Input #" line: the analyser read nothing.
    EXPECT_TRUE(modAnalysis::readListing({QStringLiteral("ffmpeg -i /m/x"), QStringLiteral("At least one output file must "
                                                                                           "be specified")},
                                         QStringLiteral("/m/x"))
                    .failed);
    // An empty listing has no first line to skip, and must come back as failed instead of being
    // indexed.
    EXPECT_TRUE(modAnalysis::readListing({}, QString()).failed);
    // ffmpeg 5.1's warning about one stream it could not probe does not fail the file.
    const auto probed = modAnalysis::readListing(
        listing({QStringLiteral("[mpegts @ 0x55] Could not find codec parameters for stream 2 (Audio: ac3 (AC-3 / "
                                "0x332D4341), 0 channels, fltp): unspecified sample rate"),
                 QStringLiteral("Consider increasing the value for the 'analyzeduration' (3000000) and 'probesize' "
                                "(5000000) options"),
                 QStringLiteral("  Stream #0:1[0x101]: Audio: ac3 (AC-3 / 0x332D4341), 48000 Hz, mono, fltp, 96 kb/s")}),
        QStringLiteral("/media/clip.avi"));
    // The warning holds nearly the same words as the failing text above; what sets it apart is
    // that it goes on with "for stream 2".
    EXPECT_FALSE(probed.failed);
    // The warning also quotes "Audio: ac3", but just the real stream line may give an entry.
    EXPECT_EQ(probed.streams.size(), 1);
    // The texts in the command line, the file's path or the file's tags are not the analyser's.
    const QString path = QStringLiteral("/m/No such file or directory.avi");
    // The command line names another file than the path argument, so it has to be passed over
    // because it comes first and not because it contains the path. The Input line does contain the
    // path, and the title is a tag; neither counts as a failure.
    EXPECT_FALSE(modAnalysis::readListing({QStringLiteral("ffmpeg -i /m/Unknown format.avi"),
                                           QStringLiteral("Input #0, avi, from '") + path + QStringLiteral("':"),
                                           QStringLiteral("    title           : Input/output error"),
                                           QStringLiteral("  Duration: 00:00:02.00, bitrate: 1 kb/s")},
                                          path)
                     .failed);
}

TEST_F(Analysis, InvalidVideoRecordsAreRemovedAlsoSideBySide)
{
    // Entries 1 and 2 are both invalid and lie next to each other, which catches a loop that
    // removes one entry and then steps over the one that moved into its place.
    QList<streamEntry> streams(6);
    // Has no size either but stays, because only video entries are judged by size and rate.
    streams[0].Type = streamType::audio;
    streams[1].Type = streamType::video;                            // no size
    streams[2].Type = streamType::video;
    streams[2].Width = 720;                                         // no height
    // A type of none is kept as well, also without a size.
    streams[3].Type = streamType::none;
    streams[4].Type = streamType::video;
    streams[4].Width = 64;
    streams[4].Height = 64;
    streams[4].FPS = 250.5f;                                        // too fast
    streams[5].Type = streamType::video;
    streams[5].Width = 720;
    streams[5].Height = 576;
    // Exactly 250 is still allowed, while the 250.5 above is not.
    streams[5].FPS = 250;
    for (qsizetype i = 0; i < streams.size(); ++i)
        streams[i].Index = static_cast<int32_t>(i);
    // The numbers were given out beforehand, so the Index of a survivor tells which entry it was:
    // 0, 3 and 5.
    modAnalysis::removeInvalidStreams(streams);
    ASSERT_EQ(streams.size(), 3);
    EXPECT_EQ(streams[0].Index, 0);
    EXPECT_EQ(streams[1].Index, 3);
    EXPECT_EQ(streams[2].Index, 5);
}

TEST_F(Analysis, MpegBitRateIsTheFilesLessItsAudio)
{
    // Only the first video entry is to change. The second video and the entry of type none carry
    // rates too, so that wrongly counting either would show in the result.
    QList<streamEntry> streams(4);
    streams[0].Type = streamType::audio;
    streams[0].bitRate = 192;
    streams[1].Type = streamType::video;
    streams[1].bitRate = 9000;
    streams[2].Type = streamType::video;
    streams[2].bitRate = 100;
    streams[3].Type = streamType::none;
    streams[3].bitRate = 50;
    // The arguments are the file's size in bytes and its duration in seconds: 600000000 x 8 / 600
    // / 1000 = 8000 kb/s for the whole file, less 192 for the audio, leaves 7808. The earlier 9000
    // plays no part.
    modAnalysis::setMpegBitRate(streams, 600000000, 600);
    EXPECT_EQ(streams[1].bitRate, 7808);
    EXPECT_EQ(streams[2].bitRate, 100);
    EXPECT_EQ(streams[0].bitRate, 192);

    // A duration misread as hours long leaves less than the audio: the video's rate is unknown.
    modAnalysis::setMpegBitRate(streams, 900000, 40000);
    // 900000 bytes over 40000 seconds is 0.18 kb/s, so taking off the 192 of the audio would go
    // below zero; the result is held at 0.
    EXPECT_EQ(streams[1].bitRate, 0);

    // A very short duration cannot overflow the rate, and none changes nothing.
    modAnalysis::setMpegBitRate(streams, 4000000000LL, 0.001f);
    // The rate would be 4000000000 x 8 / 0.001 / 1000 = 32000000000 kb/s, far above what 32 bits
    // hold, so it stops at the largest value.
    EXPECT_EQ(streams[1].bitRate, std::numeric_limits<int32_t>::max());
    modAnalysis::setMpegBitRate(streams, 0, 0);
    // -1 is what readListing returns for an unknown duration, so it must leave the rates alone
    // just like 0.
    modAnalysis::setMpegBitRate(streams, 1000, -1);
    EXPECT_EQ(streams[1].bitRate, std::numeric_limits<int32_t>::max());
}

TEST_F(Analysis, MpegFamilyByLowerCaseExtension)
{
    // Upper and lower case are mixed because the extension is compared in lower case.
    for (const char* name : {"/m/a.mpg", "/m/a.MPG", "/m/a.vob", "/m/a.mpeg", "/m/a.m2p", "/m/a.mpv", "/m/a.m1v",
                             "/m/a.M2V", "/m/a.m2ts"})
        EXPECT_TRUE(modAnalysis::isMpegFamily(QString::fromUtf8(name))) << name;
    // The near misses: ts does not belong although m2ts does, "mpg" without a dot is a plain name,
    // and in "/m/a.mpg/clip" the extension belongs to the folder.
    for (const char* name : {"/m/a.ts", "/m/a.mp4", "/m/mpg", "/m/a.mpg/clip", "/m/a"})
        EXPECT_FALSE(modAnalysis::isMpegFamily(QString::fromUtf8(name))) << name;
}

TEST_F(Analysis, MpegToolListingGivesRateAndInterlacing)
{
    // The file name holds both the word and a rate that the reader looks for, and the tool prints
    // the path on a line of its own.
    const QString path = QStringLiteral("/m/Interlaced 50 fps.mpg");
    const auto interlaced = modAnalysis::readMpegListing(
        {QStringLiteral("mpgtx -i ") + path, path, QStringLiteral("  Mpeg 2 Program Stream File [Video]"),
         QStringLiteral("  Estimated Duration: 01.57s"), QStringLiteral("  Interlaced, chroma format: 4:2:0"),
         QStringLiteral("  Size [720 x 576]     25.00 fps    104.86 Mbps")},
        path);
    // Comes from the Size line; the 50 fps in the file name must not win.
    EXPECT_FLOAT_EQ(interlaced.FPS, 25);
    EXPECT_TRUE(interlaced.Interlaced);

    const auto progressive = modAnalysis::readMpegListing(
        {QStringLiteral("mpgtx -i ") + path, path, QStringLiteral("  Not interlaced, chroma format: 4:2:0"),
         QStringLiteral("  Size [352 x 240]     23.98 fps    104.86 Mbps")},
        path);
    // The same widening of 23.98 as for the stream lines, so both readers give equal rates for the
    // same video.
    EXPECT_FLOAT_EQ(progressive.FPS, 23.976f);
    // "Not interlaced" contains the lower-case word that counts for the older tool, so the
    // negation has to be recognised. The path with its capitalised word must not count either.
    EXPECT_FALSE(progressive.Interlaced);

    // The older tool's lower-case word counts too; a listing without a rate gives none.
    const auto older = modAnalysis::readMpegListing(
        {QStringLiteral("mpgtx -i /m/a.mpg"), QStringLiteral("  interlaced, chroma format: 4:2:0")},
        QStringLiteral("/m/a.mpg"));
    EXPECT_FLOAT_EQ(older.FPS, 0);
    EXPECT_TRUE(older.Interlaced);
}

TEST_F(Analysis, MeasuredDurationIsTheLastTimeReachedPlusOneFrame)
{
    // The progress updates are parted by carriage returns and not by line ends, so one entry holds
    // several times, of which the last one counts. The summary line after them has no time and
    // must not reset it.
    const QStringList lines = {
        QStringLiteral("ffmpeg -nostdin -i /m/a.m2v -c copy -f null -"),
        QStringLiteral("frame=    1 fps=0.0 q=-1.0 size=N/A time=00:00:00.00 bitrate=N/A speed=N/A    \rframe=   50 "
                       "fps=0.0 q=-1.0 Lsize=N/A time=00:00:01.96 bitrate=N/A speed=1.85e+04x    "),
        QStringLiteral("video:124kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown")};
    // The last time is where the final frame begins, so one frame is added: 1.96 + 1 / 25 = 2.00.
    EXPECT_FLOAT_EQ(modAnalysis::readMeasuredDuration(lines, 25), 2.0f);
    // Without a known rate no frame is added, which also avoids a division by zero.
    EXPECT_FLOAT_EQ(modAnalysis::readMeasuredDuration(lines, 0), 1.96f);
    // When no time was reached the result is plainly 0, without the 0.04 of a single frame.
    EXPECT_FLOAT_EQ(modAnalysis::readMeasuredDuration({QStringLiteral("cmd"), QStringLiteral("frame=0 time=N/A")}, 25), 0);
    // The 5 seconds stand in the command line, which is skipped here as in the other readers.
    EXPECT_FLOAT_EQ(modAnalysis::readMeasuredDuration({QStringLiteral("cmd time=00:00:05.00"),
                                                       QStringLiteral("/m/a.m2v: Invalid data found")},
                                                      25),
                    0);
}

} // namespace

namespace {

// Mutations of real listings: whatever the analyser or the MPEG tool may print, or a damaged
// listing holds, the readers come back with a result.
TEST_F(Analysis, MutatedListingsAreReadWithoutFault)
{
    // Holds lines for all the readers, since each of them is given every mixture. Some are extreme
    // as they stand: 1111:06:40 is a duration of 4000000 seconds.
    QStringList seeds = {
        QStringLiteral("[mpeg @ 0x55] start time for stream 0 is not set in estimate_timings_from_pts"),
        QStringLiteral("Input #0, mpeg, from '/media/clip.avi':"),
        QStringLiteral("  Duration: 00:00:02.02, start: 0.534667, bitrate: 1812 kb/s"),
        QStringLiteral("  Duration: N/A, bitrate: N/A"),
        QStringLiteral("  Stream #0:0[0x1bf]: Data: dvd_nav_packet"),
        QStringLiteral("    Side data:"),
        QStringLiteral("      displaymatrix: rotation of -90.00 degrees"),
        QStringLiteral("      cpb: bitrate max/min/avg: 0/0/0 buffer size: 1425408 vbv_delay: N/A"),
        QStringLiteral("  Stream #0:1[0x1e0]: Video: dvvideo (dvsd / 0x64737664), yuv420p, 720x576 [SAR 16:15 DAR 4:3], 29387 "
                       "kb/s, SAR 1:1 DAR 5:4, 25 fps, 25 tbr, 25 tbn"),
        QStringLiteral("  Duration: 1111:06:40.00, start: 90001.400000, bitrate: N/A"),
        QStringLiteral("  Mpeg 2 Program Stream File [Video]"),
        QStringLiteral("  Interlaced, chroma format: 4:2:0"),
        QStringLiteral("  Size [720 x 480]     29.97 fps    104.86 Mbps"),
        QStringLiteral("frame=   50 fps=0.0 q=-1.0 Lsize=N/A time=00:00:01.96 bitrate=N/A speed=1.85e+04x"),
    };
    for (const LineCase& c : lineCases)
        seeds << QString::fromUtf8(c.line);
    // Fragments the readers search for, separators that upset the splitting of fields, and numbers
    // too large for their type: 9999999999 does not fit in 32 bits, nor 1e99 in a float.
    const QStringList pieces = {"Stream #0:", "Could not find codec parameters for stream", "Audio: ", "Video: ", ", ", "(", ")", "[", "]", ":", "x", " ", "SAR ",
                                " kb/s", " fps", " tbr", "k", "Hz", "channels", "9999999999", "1e99", "-", ".", "N/A",
                                "  Duration: ", "start: ", "first", "(attached pic)", "Input #0, avi,", "none", "0x"};
    // The fixed seed gives the same sequence in every run, so a failing round can be repeated.
    std::mt19937 random(7);
    // Yields 0 to n - 1. n must not be 0, because the remainder would then be undefined.
    const auto pick = [&](qsizetype n) { return static_cast<qsizetype>(random() % static_cast<uint32_t>(n)); };
    const QString path = QStringLiteral("/media/clip.avi");
    for (int round = 0; round < 5000; ++round) {
        // The command line stays undamaged, so the damage falls on the lines the readers really
        // interpret.
        QStringList lines = {QStringLiteral("ffmpeg -i ") + path};
        for (int n = 1 + static_cast<int>(pick(6)); n > 0; --n) {
            // A copy, so the damage done below does not build up in the seeds.
            QString line = seeds[pick(seeds.size())];
            // None to three changes, so some lines stay whole and are mixed with damaged ones.
            for (int m = static_cast<int>(pick(4)); m > 0; --m) {
                // The added 1 allows the position behind the last character and keeps the argument
                // above zero when an earlier change has emptied the line.
                const qsizetype at = pick(line.size() + 1);
                switch (pick(4)) {
                case 0: line.insert(at, pieces[pick(pieces.size())]); break;
                // Up to 11 characters; Qt stops at the end of the line when fewer are left.
                case 1: line.remove(at, pick(12)); break;
                // The position may equal the length, where there is no character to replace. The
                // new one lies between 0 and 127, so null and carriage return can occur too.
                case 2: if (at < line.size()) line[at] = QChar(static_cast<char16_t>(pick(128))); break;
                // May leave an empty line, which the readers have to accept as well.
                default: line.truncate(at); break;
                }
            }
            lines << line;
        }
        // Shown only with a failure, and then gives the complete listing that caused it.
        SCOPED_TRACE(lines.join(u'\n').toStdString());
        // The results are ignored here and in the calls below, since damaged text has no right
        // answer; only an exception counts as a failure.
        EXPECT_NO_THROW(modAnalysis::hasUnprobedStream(lines, path));
        // A damaged codec name can lead to a refusal message, which the fixture records, so the
        // loop is not held up by a dialog.
        EXPECT_NO_THROW(modAnalysis::readListing(lines, path));
        EXPECT_NO_THROW(modAnalysis::readMpegListing(lines, path));
        EXPECT_NO_THROW(modAnalysis::readMeasuredDuration(lines, 25));
        // Ends at the first failing listing, so the report is not flooded by later rounds.
        if (HasFailure())
            break;
    }
}

} // namespace
