/*
 * Makes a set of small media files with ffmpeg, opens them through clsSource and compares the
 * stream records, messages, report and time stamp with what the tables expect. The media folder is
 * prepared once for the suite and shared for reading, while a test writes its own files into a
 * scratch folder. Before a test starts, dataPath is pointed at a temporary folder and the fixture
 * itself is installed as the message box, so that report.txt and the messages belong to that test
 * alone. Later tests go further, to thumbnails, frame grabs and packing and unpacking archives
 * under awkward file names.
 */
#include "core/clsCPUDetect.h"
#include "core/clsTextFile.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modUtil.h"
#include "core/modUtilTools.h"
#include "model/clsSource.h"
#include "render/clsGDIImage.h"
#include "render/modStreamThumbs.h"
#include "render/modUtilPictures.h"
#include "support/testSupport.h"
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The media of the table, made once with ffmpeg's lavfi sources in the media folder: two seconds,
// small frames.
struct Fixture {
    // ffmpeg picks the container from this extension unless the arguments carry their own -f. The
    // name is also how the tests ask media() for the file, so renaming an entry means changing the
    // tests too.
    const char* name;
    QStringList args;  // inputs and options before the output file
};

// The rate is text rather than a number so that an exact fraction such as 24000/1001 can be handed
// to ffmpeg. At the default 25 frames a second the two seconds come to 50 frames.
QStringList video(const char* size = "320x240", const char* rate = "25")
{
    return {"-f", "lavfi", "-i", QStringLiteral("testsrc=size=%1:rate=%2:duration=2").arg(size, rate)};
}
// The sine source is mono, which is why the tables expect one channel wherever an entry has no -ac
// option. The default rate is likewise the 48000 Hz expected of entries that do not name another.
QStringList audio(const char* rate = "48000")
{
    return {"-f", "lavfi", "-i", QStringLiteral("sine=duration=2:sample_rate=%1").arg(rate)};
}

// The order matters: the entries are made from top to bottom in one folder, and covered.mp3 reads
// the cover.png made just before it. An entry that uses another's output has to stand after it.
const Fixture fixtures[] = {
    {"h264-ac3.mkv", video() + audio() + QStringList{"-c:v", "libx264", "-c:a", "ac3", "-ac", "6"}},
    {"mpeg4-mp3.avi", video() + audio("44100") + QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame"}},
    {"mpeg2-mp2.mpg", video("352x288") + audio() + QStringList{"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"}},
    {"anamorphic.mp4", video("720x576") + audio() + QStringList{"-vf", "setsar=64/45", "-c:v", "libx264", "-c:a", "aac"}},
    {"film.mp4", video("320x240", "24000/1001") + QStringList{"-c:v", "libx264"}},
    {"interlaced.mpg", video("720x576") + QStringList{"-vf", "setfield=tff", "-flags", "+ilme+ildct", "-top", "1", "-c:v",
                                                      "mpeg2video", "-f", "vob"}},
    {"raw.m2v", video("352x288") + QStringList{"-c:v", "mpeg2video"}},
    {"audio.ac3", audio() + QStringList{"-ac", "2", "-c:a", "ac3"}},
    {"audio.wav", audio("44100")},
    {"transport.ts", video("352x288") + audio() + QStringList{"-c:v", "mpeg2video", "-c:a", "mp2"}},
    {"hd.avi", video("1920x1080") + QStringList{"-c:v", "mpeg4"}},
    // What a person making DVDs brings besides: a DVD's VOB with two AC-3 streams after its navigation
    // stream, an NTSC interlaced (bottom first) 4:3 program stream, DTS and LPCM, other containers
    // and codecs, and a transport stream whose third stream starts after the probed seconds.
    {"dvd.vob", video("720x576") + audio() + audio() + QStringList{"-map", "0", "-map", "1", "-map", "2", "-aspect", "16:9",
                                                                   "-c:v", "mpeg2video", "-c:a", "ac3", "-ac:a:0", "6",
                                                                   "-ac:a:1", "2", "-f", "dvd"}},
    {"ntsc.mpg", video("720x480", "30000/1001") + audio() + QStringList{"-vf", "setfield=bff", "-flags", "+ilme+ildct", "-top", "0",
                                                                     "-aspect", "4:3", "-c:v", "mpeg2video", "-c:a", "ac3", "-f", "dvd"}},
    {"lpcm-dts.vob", video("720x576") + audio() + audio() + QStringList{"-map", "0", "-map", "1", "-map", "2", "-c:v", "mpeg2video",
                                                                        "-c:a:0", "pcm_dvd", "-ac:a:0", "2", "-c:a:1", "dca",
                                                                        "-ac:a:1", "6", "-strict", "-2", "-f", "dvd"}},
    {"two-audio.mkv", video() + audio() + audio() + QStringList{"-i", "subtitle.srt", "-map", "0", "-map", "1", "-map", "2", "-map", "3",
                                                                "-c:v", "libx264", "-c:a:0", "ac3", "-c:a:1", "aac", "-c:s", "srt"}},
    {"pcm.mov", video() + audio() + QStringList{"-c:v", "mpeg4", "-c:a", "pcm_s16be"}},
    {"pcm.avi", video() + audio() + QStringList{"-c:v", "mjpeg", "-c:a", "pcm_s16le"}},
    {"flash.flv", video() + audio("44100") + QStringList{"-c:v", "flv", "-c:a", "libmp3lame"}},
    {"windows.wmv", video() + audio("44100") + QStringList{"-c:v", "wmv2", "-c:a", "wmav2"}},
    {"hevc.mp4", video() + audio() + QStringList{"-c:v", "libx265", "-x265-params", "log-level=error", "-c:a", "aac"}},
    {"audio.dts", audio() + QStringList{"-ac", "6", "-c:a", "dca", "-strict", "-2"}},
    {"audio.flac", audio() + QStringList{"-c:a", "flac"}},
    {"upright.mp4", video() + QStringList{"-c:v", "libx264"}},
    {"gop.ts", QStringList{"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25:duration=12", "-f", "lavfi", "-i",
                           "sine=duration=12", "-c:v", "libx264", "-g", "125", "-sc_threshold", "0", "-c:a", "mp2", "-f",
                           "mpegts"}},
    {"late-audio.ts", QStringList{"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25:duration=8", "-f", "lavfi", "-i",
                                  "sine=duration=8", "-itsoffset", "6", "-f", "lavfi", "-i", "sine=duration=2", "-map", "0", "-map",
                                  "1", "-map", "2", "-c:v", "mpeg2video", "-c:a", "ac3", "-f", "mpegts"}},
    {"late.mpg", video("352x288") + audio() + QStringList{"-c:v", "mpeg2video", "-c:a", "mp2", "-output_ts_offset", "40000",
                                                        "-f", "vob"}},
    {"cover.png", {"-f", "lavfi", "-i", "testsrc=size=64x64", "-frames:v", "1"}},
    {"covered.mp3", audio("44100") + QStringList{"-i", "cover.png", "-map", "0", "-map", "1", "-c:a", "libmp3lame", "-c:v", "png",
                                                 "-disposition:v", "attached_pic"}},
};

// What a user expects of a stream.
struct Expected {
    // 2 marks a video stream and 1 an audio stream; the number decides which of the fields below
    // are compared.
    int32_t Type;
    const char* Compression;
    // Zero in audio rows, where the size, frame rate and aspect fields are not compared. Video
    // rows in turn leave the channels and sample rate at zero.
    int32_t Width, Height;
    // sourceAR is the picture's width divided by its height. pixelAR is 1 for square pixels and
    // otherwise the shape of the shown picture: 720x576 meant for a 16:9 screen has a sourceAR of
    // 1.25 and a pixelAR of 1.78.
    float FPS, sourceAR, pixelAR;
    bool Interlaced;
    int32_t Channels, sampleRate;
    // Position and number differ where the analyser counts a stream that gets no record. In
    // dvd.vob the navigation stream is number 0, so the video, first among the records, has Index
    // 1.
    int32_t Index = -1;    // the analyser's stream number; -1: the record's position
    // Exact values are given where the rate is known, in thousands of bits a second: mono 16-bit
    // PCM at 48000 Hz is 48000 * 16 / 1000 = 768, and stereo is 1536. A 0 demands that the record
    // holds zero, as for FLAC.
    int32_t bitRate = -1;  // -1: any positive rate
};

// Being the message box as well as the fixture lets a test read in messages what a user would have
// been shown, without a dialog opening.
class OpenFile : public ::testing::Test, public iMessageBox {
protected:
    // Runs once, before the first test of the suite. The maps and cpuInfo are shared state that
    // stays filled for the tests that follow.
    static void SetUpTestSuite()
    {
        // The steps after the table's files are part of the key too: change the last word when
        // they change.
        QString key = QStringLiteral("openFile media, steps 1");
        // Names and arguments all go into the key, so editing an entry of the table gives a new
        // key. The control character between arguments keeps their borders visible: one argument
        // "a b" and two arguments "a" and "b" give different keys.
        for (const Fixture& f : fixtures)
            key += u'\n' + QString::fromUtf8(f.name) + u'\x1f' + f.args.join(u'\x1f');
        // File names are appended directly to this path, here and in makeMedia, so it has to end
        // with a slash.
        mediaFolder_ = testSupport::cachedFolder(key, makeMedia);
        ASSERT_FALSE(mediaFolder_.isEmpty()) << "the media could not be made";
        const QString data = testSupport::programDir() + QStringLiteral("data/");
        audioMaps = modUtil::loadDictionary(data + QStringLiteral("audiomaps.txt"));
        videoMaps = modUtil::loadDictionary(data + QStringLiteral("videomaps.txt"));
        colorSpaces = modUtil::loadDictionary(data + QStringLiteral("colorspaces.txt"));
        // An object made earlier in the same process is kept rather than replaced.
        if (!cpuInfo)
            cpuInfo = std::make_unique<clsCPUDetect>();
    }
    // Fills the folder in three steps: the subtitle file, the table's files in order, then the
    // files derived from them. The first failure ends it with false, and the suite's setup then
    // fails because it gets no folder.
    static bool makeMedia(const QString& folder)
    {
        // Has to exist before the loop, because two-audio.mkv takes it as an input.
        testSupport::writeBytes(folder + "subtitle.srt", "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
        for (const Fixture& f : fixtures) {
            QProcess ffmpeg;
            // Lets the table name its inputs and outputs without a path, such as cover.png for
            // covered.mp3.
            ffmpeg.setWorkingDirectory(folder);
            // With -nostdin ffmpeg does not read the test runner's input, and -y overwrites an
            // existing file instead of asking. Limiting the log to errors keeps the text of a
            // failure short.
            ffmpeg.start(QStringLiteral("ffmpeg"),
                         QStringList{"-nostdin", "-y", "-v", "error"} + f.args << QString::fromUtf8(f.name));
            // The wait gives false both when ffmpeg could not be started and when a file takes
            // longer than a minute. A process still running then is killed as the QProcess goes
            // out of scope.
            if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
                // The ASSERT macros return without a value and so cannot be used in a function
                // that returns bool; the failure is recorded here and false is returned
                // separately.
                ADD_FAILURE() << f.name << ffmpeg.readAllStandardError().toStdString();
                return false;
            }
        }
        testSupport::writeBytes(folder + "notes.txt", "Just a few words of text.\n");
        // A recording cut a second after a key frame, whole transport packets: the next key frame
        // comes after the seconds a first probe reads.
        const QByteArray gop = testSupport::readBytes(folder + "gop.ts");
        // Transport packets are 188 bytes long, and the recording lasts 12 seconds. The integer
        // divisions give a twelfth of the packets, and the last factor turns that back into whole
        // packets: of 1200000 bytes, 6382 packets, it drops 531, or 99828 bytes. Key frames are
        // 125 frames, five seconds, apart, so about four seconds pass before the next one.
        testSupport::writeBytes(folder + "cut.ts", gop.mid(gop.size() / 188 / 12 * 188));
        // A phone's upright video: the picture is stored lying and the track's matrix turns it.
        QByteArray upright = testSupport::readBytes(folder + "upright.mp4");
        // The first match will do because upright.mp4 has a single track.
        const qsizetype track = upright.indexOf("tkhd");
        // indexOf gives -1 when the name is missing. Position 0 is refused as well, since a box's
        // size field stands before its name.
        if (track <= 0) {
            ADD_FAILURE() << "no track header in upright.mp4";
            return false;
        }
        // The casts are needed because 0xFF does not fit a signed char, and a braced list does not
        // allow a constant to be narrowed.
        const char quarterTurn[36] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, char(0xFF), char(0xFF), 0, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0};
        // In a version 0 track header the matrix starts 44 bytes after the start of the box name:
        // 4 for the name, 4 for version and flags, 20 for times, track number and duration, and 16
        // up to the volume and its padding. Replacing 36 bytes by 36 keeps the box sizes and file
        // offsets valid.
        upright.replace(track + 44, 36, QByteArray(quarterTurn, 36));
        testSupport::writeBytes(folder + "upright.mp4", upright);
        return true;
    }
    void SetUp() override
    {
        // dataPath is global, so its value is kept here for TearDown to put back.
        savedDataPath_ = dataPath;
        dataPath = data_.path();
        frmDialog::install(this);
    }
    void TearDown() override
    {
        // The fixture object is destroyed after the test, so the message box must let go of it
        // first.
        frmDialog::install(nullptr);
        dataPath = savedDataPath_;
    }
    // Records the text and answers at once, so a message cannot hold up the run. The other
    // arguments are ignored.
    int Display(const QString& message, int, bool) override
    {
        messages << message;
        return 1;
    }

    // A file of the shared media folder, for reading only; a test that writes or changes a file
    // does it in scratch().
    static QString media(const char* name) { return mediaFolder_ + QString::fromUtf8(name); }
    QString scratch(const char* name) const { return scratch_.file(QString::fromUtf8(name)); }
    // The report's lines without their time stamps.
    QStringList report() const
    {
        clsTextFile file;
        // EXPECT is used because a function that returns a list cannot use ASSERT.
        EXPECT_TRUE(file.fileOpen(dataPath + QStringLiteral("report.txt"), 0));
        QStringList lines;
        // Cuts the first ten characters from a line, so two reports can be compared although they
        // were written at different times.
        while (!file.fileEndReached())
            lines << file.readLine().mid(10);
        return lines;
    }

    // Static because SetUpTestSuite fills it before a fixture object exists.
    static QString mediaFolder_;
    testSupport::TempFolder scratch_;
    testSupport::ProgramFolders folders_;
    testSupport::TempFolder data_;
    // Starts empty in each test, since GoogleTest creates a new fixture object for it.
    QStringList messages;

private:
    QString savedDataPath_;
};

QString OpenFile::mediaFolder_;

// Opens the files of the table one after another and compares their records, in order, with the
// expected rows. Subtitle streams and attached pictures get no record: two-audio.mkv has four
// streams but three rows, and covered.mp3 has just its audio row.
TEST_F(OpenFile, EachFileGivesTheStreamsAUserExpects)
{
    // The exact rate 24000/1001 is 23.976024, too far from 23.976 for EXPECT_FLOAT_EQ, so the
    // record must hold the rate rounded to three decimals. The wide shape comes from pixels
    // stretched by 64/45: 720 * 64 / 45 = 1024 wide at 576 lines.
    const float film = 23.976f, wide = 1024.0f / 576;
    const struct {
        const char* name;
        bool isAVI, isMatroska;
        // Rows stand in the order of the records, which need not start with the video: flash.flv
        // lists its audio first.
        QList<Expected> streams;
        // Seconds, compared for every stream of the file. In late-audio.ts this means 8 also for
        // the audio that starts after six seconds.
        float Duration = 2;
    } cases[] = {
        {"h264-ac3.mkv", false, true,
         {{2, "H.264 (AVC)", 320, 240, 25, 4.0f / 3, 1, false, 0, 0}, {1, "ac3", 0, 0, 0, 0, 0, false, 6, 48000}}},
        {"mpeg4-mp3.avi", true, false,
         {{2, "MPEG-4 Part 2", 320, 240, 25, 4.0f / 3, 1, false, 0, 0}, {1, "MPEG Layer 3", 0, 0, 0, 0, 0, false, 1, 44100}}},
        {"mpeg2-mp2.mpg", false, false,
         {{2, "mpeg2video", 352, 288, 25, 352.0f / 288, 1, false, 0, 0}, {1, "MPEG Layer 2", 0, 0, 0, 0, 0, false, 1, 48000}}},
        {"anamorphic.mp4", false, false,
         {{2, "H.264 (AVC)", 720, 576, 25, 1.25f, wide, false, 0, 0}, {1, "AAC", 0, 0, 0, 0, 0, false, 1, 48000}}},
        {"film.mp4", false, false, {{2, "H.264 (AVC)", 320, 240, film, 4.0f / 3, 1, false, 0, 0}}},
        {"interlaced.mpg", false, false, {{2, "mpeg2video", 720, 576, 25, 1.25f, 1, true, 0, 0}}},
        {"raw.m2v", false, false, {{2, "mpeg2video", 352, 288, 25, 352.0f / 288, 1, false, 0, 0}}},
        {"audio.ac3", false, false, {{1, "ac3", 0, 0, 0, 0, 0, false, 2, 48000}}},
        {"audio.wav", false, false, {{1, "PCM 16-bit", 0, 0, 0, 0, 0, false, 1, 44100}}},
        {"transport.ts", false, false,
         {{2, "mpeg2video", 352, 288, 25, 352.0f / 288, 1, false, 0, 0}, {1, "MPEG Layer 2", 0, 0, 0, 0, 0, false, 1, 48000}}},
        {"covered.mp3", false, false, {{1, "MPEG Layer 3", 0, 0, 0, 0, 0, false, 1, 44100}}},
        {"dvd.vob", false, false,
         {{2, "mpeg2video", 720, 576, 25, 1.25f, wide, false, 0, 0, 1}, {1, "ac3", 0, 0, 0, 0, 0, false, 6, 48000, 2, 448},
          {1, "ac3", 0, 0, 0, 0, 0, false, 2, 48000, 3, 192}}},
        {"ntsc.mpg", false, false,
         {{2, "mpeg2video", 720, 480, 29.97f, 1.5f, 4.0f / 3, true, 0, 0, 1}, {1, "ac3", 0, 0, 0, 0, 0, false, 1, 48000, 2}}},
        {"lpcm-dts.vob", false, false,
         {{2, "mpeg2video", 720, 576, 25, 1.25f, 1, false, 0, 0, 1}, {1, "DVD LPCM", 0, 0, 0, 0, 0, false, 2, 48000, 2, 1536},
          {1, "DTS", 0, 0, 0, 0, 0, false, 6, 48000, 3}}},
        {"two-audio.mkv", false, true,
         {{2, "H.264 (AVC)", 320, 240, 25, 4.0f / 3, 1, false, 0, 0}, {1, "ac3", 0, 0, 0, 0, 0, false, 1, 48000},
          {1, "AAC", 0, 0, 0, 0, 0, false, 1, 48000, 2, 0}}},
        {"pcm.mov", false, false,
         {{2, "MPEG-4 Part 2", 320, 240, 25, 4.0f / 3, 1, false, 0, 0},
          {1, "PCM 16-bit big-endian", 0, 0, 0, 0, 0, false, 1, 48000, 1, 768}}},
        {"pcm.avi", true, false,
         {{2, "Motion JPEG", 320, 240, 25, 4.0f / 3, 1, false, 0, 0}, {1, "PCM 16-bit", 0, 0, 0, 0, 0, false, 1, 48000, 1, 768}}},
        {"flash.flv", false, false,
         {{1, "MPEG Layer 3", 0, 0, 0, 0, 0, false, 1, 44100}, {2, "Sorenson Spark", 320, 240, 25, 4.0f / 3, 1, false, 0, 0}}},
        {"windows.wmv", false, false,
         {{2, "Windows Media Video 8", 320, 240, 25, 4.0f / 3, 1, false, 0, 0},
          {1, "Windows Media Audio v8", 0, 0, 0, 0, 0, false, 1, 44100}}},
        {"hevc.mp4", false, false,
         {{2, "H.265 (HEVC)", 320, 240, 25, 4.0f / 3, 1, false, 0, 0}, {1, "AAC", 0, 0, 0, 0, 0, false, 1, 48000}}},
        {"audio.dts", false, false, {{1, "DTS", 0, 0, 0, 0, 0, false, 6, 48000}}},
        {"audio.flac", false, false, {{1, "FLAC", 0, 0, 0, 0, 0, false, 1, 48000, 0, 0}}},
        // Streams that the first seconds do not show are found further in.
        {"late-audio.ts", false, false,
         {{2, "mpeg2video", 352, 288, 25, 352.0f / 288, 1, false, 0, 0}, {1, "ac3", 0, 0, 0, 0, 0, false, 1, 44100},
          {1, "ac3", 0, 0, 0, 0, 0, false, 1, 44100}},
         8},
        {"upright.mp4", false, false, {{2, "H.264 (AVC)", 240, 320, 25, 0.75f, 1, false, 0, 0}}},
        {"cut.ts", false, false,
         {{2, "H.264 (AVC)", 352, 288, 25, 352.0f / 288, 1, false, 0, 0}, {1, "MPEG Layer 2", 0, 0, 0, 0, 0, false, 1, 44100}},
         11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsSource source;
        // A failed open ends the whole test, not just this case.
        ASSERT_TRUE(source.openFile(media(c.name)));
        EXPECT_EQ(source.fileName(), media(c.name));
        EXPECT_EQ(source.isAVI(), c.isAVI);
        EXPECT_EQ(source.isMatroska(), c.isMatroska);
        // Has to stop the test on a difference, because the loop below uses the record's number as
        // an index into the expected rows.
        ASSERT_EQ(source.streamCount(), c.streams.size());
        for (int32_t i = 0; i < source.streamCount(); ++i) {
            const auto info = source.streamInfo(i);
            const Expected& e = c.streams[i];
            EXPECT_EQ(info->Item("Type").toLong(), e.Type) << i;
            EXPECT_EQ(info->Item("Index").toLong(), e.Index < 0 ? i : e.Index) << i;
            EXPECT_EQ(info->Item("Compression").toText(), QString::fromUtf8(e.Compression)) << i;
            // The tolerance leaves room for streams that end on a whole frame: an MPEG Layer 2
            // frame at 48000 Hz lasts 1152 / 48000 = 0.024 seconds.
            EXPECT_NEAR(info->Item("Duration").toSingle(), c.Duration, 0.1) << i;
            if (e.Type == 2) {
                EXPECT_EQ(info->Item("Width").toLong(), e.Width);
                EXPECT_EQ(info->Item("Height").toLong(), e.Height);
                EXPECT_FLOAT_EQ(info->Item("FPS").toSingle(), e.FPS);
                EXPECT_FLOAT_EQ(info->Item("sourceAR").toSingle(), e.sourceAR);
                EXPECT_FLOAT_EQ(info->Item("pixelAR").toSingle(), e.pixelAR);
                EXPECT_EQ(info->Item("Interlaced").toBool(), e.Interlaced);
            } else if (e.Type == 1) {
                EXPECT_EQ(info->Item("Channels").toLong(), e.Channels);
                EXPECT_EQ(info->Item("sampleRate").toLong(), e.sampleRate);
                // The same delay is expected of every audio stream, whatever its container or
                // codec.
                EXPECT_EQ(info->Item("Delay").toLong(), -160);
                // Without an exact figure, an audio stream must still have a positive rate. A
                // video row makes no demand here; the next test looks at video rates.
                if (e.bitRate < 0) {
                    EXPECT_GT(info->Item("bitRate").toLong(), 0) << i;
                }
            }
            if (e.bitRate >= 0) {
                EXPECT_EQ(info->Item("bitRate").toLong(), e.bitRate) << i;
            }
        }
    }
    // Opening readable files must not show the user a message.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // The analysis leaves none of its listings behind.
    const QStringList left = QDir(tempPath).entryList(QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

// Works out the video's rate by hand from the file's size, then tries two special cases: a
// duration that is far too long, and a bare video stream without a container.
TEST_F(OpenFile, MpegVideoBitRateIsTheFilesLessItsAudio)
{
    clsSource source;
    ASSERT_TRUE(source.openFile(media("mpeg2-mp2.mpg")));
    const auto videoInfo = source.streamInfo(0);
    // The result is compared exactly, so the rounding steps count: first to whole bytes a second,
    // then to whole kilobits. For example, 500000 bytes in 2 seconds are 250000 bytes a second, or
    // 2000 Kbit/s, from which the audio's rate is taken.
    const double bytesPerSecond = std::nearbyint(QFileInfo(media("mpeg2-mp2.mpg")).size() / videoInfo->Item("Duration").toDouble());
    const int32_t fileRate = static_cast<int32_t>(std::nearbyint(bytesPerSecond / 1000 * 8));
    EXPECT_EQ(videoInfo->Item("bitRate").toLong(), fileRate - source.streamInfo(1)->Item("bitRate").toLong());

    // Two recordings joined into one file: the time stamps jump by hours, and the analyser takes
    // the jump for the file's duration. What that leaves for the video is no rate, never a negative one.
    const QString joined = scratch("joined.mpg");
    // The stamps of late.mpg are shifted by 40000 seconds, about eleven hours. A file of a million
    // bytes spread over that time comes to 25 bytes a second, which rounds to 0 Kbit/s, so taking
    // away the audio's rate would go below zero.
    testSupport::writeBytes(joined, testSupport::readBytes(media("mpeg2-mp2.mpg")) + testSupport::readBytes(media("late.mpg")));
    clsSource jump;
    ASSERT_TRUE(jump.openFile(joined));
    ASSERT_EQ(jump.streamCount(), 2);
    EXPECT_GT(jump.streamInfo(0)->Item("Duration").toSingle(), 40000);
    EXPECT_EQ(jump.streamInfo(0)->Item("bitRate").toLong(), 0);

    clsSource raw;
    ASSERT_TRUE(raw.openFile(media("raw.m2v")));
    // Raw MPEG-2 video has no container to state a duration, yet the record must give the two
    // seconds.
    EXPECT_FLOAT_EQ(raw.streamInfo(0)->Item("Duration").toSingle(), 2.0f);
    EXPECT_GT(raw.streamInfo(0)->Item("bitRate").toLong(), 0);
}

// Seven files that must fail in the same way: no name, no time stamp and no streams are left in
// the source. Just the pipe and the badly named file bring up a message.
TEST_F(OpenFile, FilesThatCannotBeReadFailAndKeepNoName)
{
    // Broken media: noise named as an MPEG file, an empty file, an MP4 cut off before its index.
    QByteArray noise(100000, 0);
    // A fixed start value gives the same noise in every run, so a failure can be repeated.
    uint32_t state = 12345;
    for (char& byte : noise) {
        // Unsigned arithmetic wraps around by definition, which this generator relies on. The top
        // byte is taken because the low bits of such a sequence repeat after few steps.
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    testSupport::writeBytes(scratch("noise.mpg"), noise);
    testSupport::writeBytes(scratch("empty.avi"), QByteArray());
    const QByteArray film = testSupport::readBytes(media("film.mp4"));
    testSupport::writeBytes(scratch("cut.mp4"), film.left(film.size() / 2));
    // A FIFO would hold the analyser in its open for ever; a name that is not UTF-8 cannot be
    // reached. Both are refused with a message that names them.
    ASSERT_EQ(mkfifo(QFile::encodeName(scratch("pipe.mkv")).constData(), 0600), 0);
    // The byte E9 followed by a full stop is not valid UTF-8. The name is therefore built as
    // bytes, and the file is first written under a plain name and then moved with the system's
    // rename.
    const QByteArray latin1Name = QFile::encodeName(scratch("")) + "caf\xE9.mkv";
    testSupport::writeBytes(scratch("placeholder"), "not media");
    ASSERT_EQ(::rename(QFile::encodeName(scratch("placeholder")).constData(), latin1Name.constData()), 0);
    // Decoding cannot keep the stray byte, so this text no longer leads back to the file. It is
    // what openFile is given and what the message is expected to show.
    const QString badName = QFile::decodeName(latin1Name);
    for (const QString& file : {media("notes.txt"), scratch("missing.avi"), scratch("noise.mpg"), scratch("empty.avi"),
                                scratch("cut.mp4"), scratch("pipe.mkv"), badName}) {
        SCOPED_TRACE(file.toStdString());
        clsSource source;
        EXPECT_FALSE(source.openFile(file));
        EXPECT_EQ(source.fileName(), QString());
        EXPECT_EQ(source.timeStamp(), QString());
        EXPECT_EQ(source.streamCount(), 0);
    }
    // The order follows the list above, pipe first. Since the lists must be equal, the other five
    // files have to fail without a message.
    EXPECT_EQ(messages, QStringList({"The file " + scratch("pipe.mkv") +
                                         " cannot be read: it is a pipe, device or socket, not a regular file.",
                                     "The name of the file " + badName +
                                         " is not valid UTF-8 text, so the file cannot be opened. Please rename it."}));
    ::unlink(latin1Name.constData()); // Qt cannot reach it to clean up
    // dataPath is new for this test and nothing was opened with success, so a report here would
    // come from a failed open.
    EXPECT_FALSE(QFile::exists(dataPath + QStringLiteral("report.txt")));
}

// The opens share one dataPath, so each look at the report shows what the last successful open
// left there.
TEST_F(OpenFile, ReportListsTheStreamsAndOnlyASuccessRewritesIt)
{
    clsSource source;
    ASSERT_TRUE(source.openFile(media("anamorphic.mp4")));
    const QStringList lines = report();
    const QString path = media("anamorphic.mp4");
    // Three lines about the file, nine for the video stream and five for the audio stream.
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[0], QStringLiteral("Stream information of ") + path);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Duration  : 2")));
    EXPECT_EQ(lines[2], QStringLiteral("Starttime : 0"));
    EXPECT_EQ(lines.mid(3), (QStringList{"Stream 0 (Video)", "    Width       : 720 pixels", "    Height      : 576 pixels",
                                         "    Framerate   : 25", "    Compression : H.264 (AVC)",
                                         "    Source AR   : 1.25:1", "    Pixel AR    : Widescreen (16:9)",
                                         "    Interlaced  : False", lines[11], "Stream 1 (Audio)",
                                         "    Channels    : 1", "    Samplerate  : 48000 Hz", "    Compression : AAC", lines[16]}));
    EXPECT_TRUE(lines[11].startsWith(QStringLiteral("    BitRate     : "))) << lines[11].toStdString();
    EXPECT_TRUE(lines[11].endsWith(QStringLiteral(" Kbit/s")));

    clsSource broken;
    EXPECT_FALSE(broken.openFile(media("notes.txt")));
    // The failed open must leave the report of anamorphic.mp4 as it was.
    EXPECT_EQ(report(), lines);

    clsSource second;
    ASSERT_TRUE(second.openFile(media("audio.wav")));
    // The new heading in first place shows that the report is replaced, not added to.
    EXPECT_EQ(report().first(), QStringLiteral("Stream information of ") + media("audio.wav"));

    // The report is for reading: its numbers carry the user's decimal mark.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    clsSource film;
    // The result is kept and asserted after the locale is put back. Asserting here could leave the
    // test early, with German number formats still set for those that follow.
    const bool opened = film.openFile(media("film.mp4"));
    QLocale::setDefault(saved);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(report().contains(QStringLiteral("    Framerate   : 23,976"))) << report().join(u'\n').toStdString();
}

TEST_F(OpenFile, TimeStampIsTheModificationTimeToTheSecond)
{
    const QString file = scratch("audio.ac3");
    // A copy is used because the test changes the file's time, and the shared media must stay as
    // they are.
    ASSERT_TRUE(QFile::copy(media("audio.ac3"), file));
    QFile touched(file);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // The fraction is close to the next second on purpose: cutting it off gives 10 seconds, as
    // expected below, while rounding would give 11.
    const QDateTime when = QDateTime::fromString(QStringLiteral("2023-06-15T08:09:10.987Z"), Qt::ISODate);
    ASSERT_TRUE(touched.setFileTime(when, QFileDevice::FileModificationTime));
    touched.close();

    clsSource source;
    ASSERT_TRUE(source.openFile(file));
    EXPECT_EQ(source.timeStamp(), QStringLiteral("2023-06-15T08:09:10Z"));
    // The static function must give the same text as the open source for an unchanged file.
    EXPECT_EQ(source.timeStamp(), clsSource::fileTimeStamp(file));
    // Read back, the text lies 987 milliseconds before the time set, which counts as zero whole
    // seconds. A slip in the time zone would show as hours.
    EXPECT_EQ(QDateTime::fromString(source.timeStamp(), Qt::ISODate).secsTo(when), 0);
}

} // namespace

// Opens four shapes of picture, makes a thumbnail of the first stream and checks its size. The
// frame grabber is installed for clsSource as a whole, hence the null at the end.
TEST_F(OpenFile, StreamThumbnailsAreGrabbedFromTheFileAtTheirSizes)
{
    modStreamThumbs::install();
    // The sizes agree with a frame of 340 by 256 that the picture must fit, the other side rounded
    // up to an even number. 352x288 gives 256 * 352 / 288 = 312.9, so 314; 1920x1080 gives 340 *
    // 1080 / 1920 = 191.25, so 192. The upright film keeps its turned shape.
    const struct {
        const char* name;
        int32_t width, height;
    } cases[] = {{"hd.avi", 340, 192}, {"interlaced.mpg", 320, 256}, {"mpeg2-mp2.mpg", 314, 256}, {"upright.mp4", 192, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsSource source;
        ASSERT_TRUE(source.openFile(media(c.name)));
        // Must come before streamImage, which hands out the picture made here.
        ASSERT_TRUE(source.createStreamThumb(0, 1));
        const auto thumb = source.streamImage(0);
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(thumb->Width(), c.width);
        EXPECT_EQ(thumb->Height(), c.height);
    }
    clsSource::installFrameGrabber(nullptr);
}

// Names a user's files may carry, and names made to look like options, shell words, patterns or
// lines of the analyser's own listing: each goes through the real analyser, frame grab and archiver
// as the file it names, and gives exactly that file's streams.
TEST_F(OpenFile, HostileNamesAreJustNames)
{
    modStreamThumbs::install();
    const QString names[] = {
        "say \"hi\" it's.mkv", "$HOME.mkv", "`id`.mkv", "a & b.mkv", "<x>.mkv", "|y;.mkv", "-i.mkv",
        "two\nlines.mkv", "tab\there.mkv", "Ünïcødé ñ 日本.mkv", "frame%03d.mkv",
        "Stream #0:9: Audio: ac3, 48000 Hz, 5.1.mkv", "Duration: 00:00:01.00, start.mkv",
    };
    // The same bytes are written under each name, so a record that differs from the reference can
    // come only from the name.
    const QByteArray bytes = testSupport::readBytes(media("h264-ac3.mkv"));
    clsSource reference;
    ASSERT_TRUE(reference.openFile(media("h264-ac3.mkv")));
    ASSERT_EQ(reference.streamCount(), 2);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // A new folder for each name, so that the check of the unpacked files finds nothing from
        // the name before.
        testSupport::TempFolder folder;
        const QString path = folder.file(name);
        testSupport::writeBytes(path, bytes);

        // A leading dash is tried as given relative too: it must never read as an option.
        const QString saved = QDir::currentPath();
        // The full path starts with a slash and so hides a leading dash. The bare name shows it,
        // which is why it is tried as well and needs the folder to be the current one.
        for (const QString& given : {path, name}) {
            ASSERT_TRUE(QDir::setCurrent(folder.path()));
            clsSource source;
            const bool opened = source.openFile(given);
            // Put back before the assertion, which could otherwise leave the process in a folder
            // about to be deleted.
            QDir::setCurrent(saved);
            ASSERT_TRUE(opened) << given.toStdString();
            ASSERT_EQ(source.streamCount(), 2);
            for (int32_t i = 0; i < 2; ++i)
                for (const char* key : {"Type", "Compression", "Width", "Height", "FPS", "Channels", "sampleRate", "Duration"})
                    EXPECT_EQ(source.streamInfo(i)->Item(key).toText(), reference.streamInfo(i)->Item(key).toText())
                        << i << key;
            // Fixed values as well as the reference: the picture and the six channels must come
            // from the file, not from text such as "ac3, 48000 Hz, 5.1" in its name.
            EXPECT_EQ(source.streamInfo(0)->Item("Compression").toText(), "H.264 (AVC)");
            EXPECT_EQ(source.streamInfo(1)->Item("Channels").toLong(), 6);
            // Names without a leading dash are done after the full path.
            if (!name.startsWith(u'-'))
                break;
        }

        // 160x120 has the 4:3 shape of the 320x240 film, and the image must have exactly the size
        // asked for.
        const auto frame = modUtil::grabFrame(path, 160, 120, 1);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->Width(), 160);
        EXPECT_EQ(frame->Height(), 120);

        // The archive lies beside the folder being packed, not in it, so it cannot end up inside
        // itself.
        const QString archive = folder.file("packed " + name + ".zip");
        // QFile::copy does not create folders, so the target has to be there first.
        QDir().mkpath(folder.file("in"));
        ASSERT_TRUE(QFile::copy(path, folder.file("in/") + name));
        ASSERT_TRUE(modUtil::zipFolder(archive, folder.file("in")));
        // Unpacking takes the members it is told of. A name with a line break is refused: in the
        // archiver's listing it cannot be told from two entries.
        const QRegularExpression member(QRegularExpression::anchoredPattern(QRegularExpression::escape(name)));
        const bool lineBreak = name.contains(u'\n');
        // Success is demanded of names without a line break and refusal of the one with it. For
        // that name nothing is unpacked, so the checks below are passed over.
        ASSERT_EQ(modUtil::unzipFile(archive, folder.file("out"), member), !lineBreak);
        if (lineBreak)
            continue;
        // Exactly one file, under its own name, must come out; a changed character or an
        // additional member would show here.
        EXPECT_EQ(QDir(folder.file("out")).entryList(QDir::Files), QStringList{name});
        EXPECT_EQ(testSupport::readBytes(folder.file("out/") + name), bytes);
    }
    EXPECT_EQ(messages, QStringList());
}
