/*
 * Compares the ffmpeg command lines built by modEncode, and the helpers around them, with fixed
 * expectations, without starting a tool. The line tests take one complete base line, change a few
 * fields for each case and compare the joined arguments as one string, so order and spacing count
 * as much as content. Further tests cover the frame fitting that supplies the scale and pad
 * values, the start times read from probe text, the judgement of a tool by its file and exit
 * status, and the end code of a video stream.
 */
#include "core/clsError.h"
#include "encode/modEncode.h"
#include "encode/modEncodeMedia.h"
#include "support/testSupport.h"
#include <gtest/gtest.h>
#include <functional>

using namespace modEncode;

namespace {

// A PAL 16:9 title of a 1080p source, as the video stage would fill the line.
videoLine palLine()
{
    // The base of the cases in videoLinesForEveryChoice. A 1080p picture fills a 16:9 frame, so
    // this geometry needs scaling but no padding.
    videoLine line;
    line.input = QStringLiteral("/media/clip.mp4");
    line.sourceFPS = 25;
    line.geometry = fitFrame(720, 576, 1, 1920, 1080, 1, false, 0);
    line.targetWidth = 720;
    line.targetHeight = 576;
    line.targetFPS = 25;
    line.GOP = 12;
    line.targetAspect = 1;
    line.bitRate = 5050;
    line.encodeProfile = 2;
    line.dcPrecision = 9;
    line.threadCount = 4;
    line.streamIndex = 0;
    line.output = QStringLiteral("/dest/0.0.m2v");
    return line;
}

// These parts are common to the cases below; a change to one of them in the builder shows up in
// the whole table.
const QString rates = QStringLiteral("-r 25 -g 12 -bufsize 1835008 -packetsize 2048 -muxrate 10080000");
// The base line asks for 5050, while the line has to carry 5000k as minimum, maximum and target
// alike.
const QString bitRates = QStringLiteral("-minrate 5000k -maxrate 5000k -b:v 5000k -subcmp 8");
// The options of encodeProfile 2, which palLine() sets.
const QString normal = QStringLiteral("-mbcmp 8 -cmp 1 -sws_flags lanczos+accurate_rnd -mbd 2");
const QString tail = QStringLiteral("-an -threads 4 -fflags +genpts -f mpeg2video -shortest");

// Puts the parts in the order the builder must keep. The aspect stands between the rates and the
// bit rates, the profile before the threshold options, and the interlacing or PSNR options before
// the tail.
QString expected(const QString& start, const QString& aspect, const QString& profile, const QString& middle,
                 const QString& end)
{
    QStringList parts{QStringLiteral("-nostdin -y"), start, rates, QStringLiteral("-aspect ") + aspect, bitRates};
    // An empty part is left out and not joined, since it would leave two spaces in a row and the
    // comparison is exact.
    if (!profile.isEmpty())
        parts << profile;
    parts << QStringLiteral("-sc_threshold -3000 -dc 9");
    if (!middle.isEmpty())
        parts << middle;
    parts << tail << end;
    return parts.join(u' ');
}

TEST(EncoderLines, videoLinesForEveryChoice)
{
    const QString reencode = QStringLiteral("-i /media/clip.mp4 -vcodec mpeg2video -vf ");
    const QString mapped = QStringLiteral("-map 0:0 /dest/0.0.m2v");
    struct Case {
        const char* name;
        std::function<void(videoLine&)> change;
        QString line;
    };
    // Each case changes only what it is about, so a difference in its line comes from that field.
    // The last case adds a second output to null, which reads stream 0:2 of the same input along
    // with the video.
    const QList<Case> cases = {
        {"PAL 16:9 from 1080p", [](videoLine&) {},
         expected(reencode + "scale=720:576", "16:9", normal, {}, mapped)},
        {"PAL 4:3 from 1080p",
         [](videoLine& l) {
             l.targetAspect = 0;
             // The geometry is a stored result and does not follow targetAspect, so it is fitted
             // again. 16:9 in a 4:3 frame takes 576 x (4/3) / (16/9) = 432 rows, and (576 - 432) /
             // 2 = 72 are padded above and below.
             l.geometry = fitFrame(720, 576, 0, 1920, 1080, 1, false, 0);
         },
         expected(reencode + "scale=720:432,pad=720:576:0:72", "4:3", normal, {}, mapped)},
        {"PAL 4:3 with a 2 % overscan border",
         [](videoLine& l) {
             l.targetAspect = 0;
             // The border takes 8 pixels from each side of the fitted 720 x 432: 720 - 16 = 704
             // and 432 - 16 = 416. The top padding grows from 72 to 72 + 8 = 80.
             l.geometry = fitFrame(720, 576, 0, 1920, 1080, 1, true, 2);
         },
         expected(reencode + "scale=704:416,pad=720:576:8:80", "4:3", normal, {}, mapped)},
        {"copy",
         [](videoLine& l) { l.copy = true; },
         expected("-i /media/clip.mp4 -vcodec copy", "16:9", normal, {},
                  "-map 0:0 -bsf:v filter_units=remove_types=183,mpeg2_metadata=display_aspect_ratio=16/9 "
                  "/dest/0.0.m2v")},
        {"copy into a 4:3 title",
         [](videoLine& l) {
             l.copy = true;
             // No new geometry is needed, as a copied stream gets no scaling. The aspect is
             // instead written into the stream by the mpeg2_metadata filter, beside the -aspect
             // option.
             l.targetAspect = 0;
         },
         expected("-i /media/clip.mp4 -vcodec copy", "4:3", normal, {},
                  "-map 0:0 -bsf:v filter_units=remove_types=183,mpeg2_metadata=display_aspect_ratio=4/3 "
                  "/dest/0.0.m2v")},
        {"Matroska",
         [](videoLine& l) {
             // An extracted stream is a file of its own, so the line has no -map.
             l.extracted = true;
             l.input = QStringLiteral("/dest/mkvtemp");
             // A raw video stream carries no reliable timing, so the rate is given before -i. The
             // float is not exactly 23.976 and must still be printed in that short form; the
             // output stays at 25.
             l.sourceFPS = 23.976f;
         },
         expected("-r 23.976 -i /dest/mkvtemp -vcodec mpeg2video -vf scale=720:576", "16:9", normal, {},
                  "/dest/0.0.m2v")},
        {"interlaced coding of a source that does not say which field shows first",
         [](videoLine& l) { l.interlaced = true; },
         expected(reencode + "scale=720:576:interl=-1", "16:9", normal, "-top -1 -flags +ilme+ildct", mapped)},
        {"interlaced coding, top field first",
         [](videoLine& l) {
             l.interlaced = true;
             // This becomes -top 1, bottom first becomes -top 0, and an unknown order becomes -top
             // -1, which leaves the choice to the encoder.
             l.fieldOrder = fieldOrder::topFirst;
         },
         expected(reencode + "scale=720:576:interl=-1", "16:9", normal, "-top 1 -flags +ilme+ildct", mapped)},
        {"interlaced coding, bottom field first",
         [](videoLine& l) {
             l.interlaced = true;
             l.fieldOrder = fieldOrder::bottomFirst;
         },
         expected(reencode + "scale=720:576:interl=-1", "16:9", normal, "-top 0 -flags +ilme+ildct", mapped)},
        {"a field order from a damaged project file",
         [](videoLine& l) {
             l.interlaced = true;
             // A value that is none of the known orders is treated like an unknown one and does
             // not reach the command line.
             l.fieldOrder = 7;
         },
         expected(reencode + "scale=720:576:interl=-1", "16:9", normal, "-top -1 -flags +ilme+ildct", mapped)},
        {"deinterlaced",
         [](videoLine& l) {
             l.interlaced = true;
             // yadif has to stand before scale, because scaling first would blend the lines of
             // both fields. The result is progressive, so the interlaced flags and -top are
             // absent.
             l.Deinterlace = 1;
         },
         expected(reencode + "yadif,scale=720:576", "16:9", normal, {}, mapped)},
        {"an interlaced source with neither choice",
         [](videoLine& l) {
             l.interlaced = true;
             // Neither filter nor interlaced coding: the source is scaled as if it were
             // progressive, although interlaced is set.
             l.Deinterlace = 2;
         },
         expected(reencode + "scale=720:576", "16:9", normal, {}, mapped)},
        {"profile 0", [](videoLine& l) { l.encodeProfile = 0; },
         expected(reencode + "scale=720:576", "16:9", "-mbd 1 -sws_flags fast_bilinear", {}, mapped)},
        {"profile 1", [](videoLine& l) { l.encodeProfile = 1; },
         expected(reencode + "scale=720:576", "16:9", "-cmp 1 -mbcmp 8 -sws_flags bilinear+accurate_rnd", {}, mapped)},
        {"profile 3", [](videoLine& l) { l.encodeProfile = 3; },
         expected(reencode + "scale=720:576", "16:9",
                  "-mbcmp 8 -cmp 1 -sws_flags spline+accurate_rnd -trellis 1 -mbd 2", {}, mapped)},
        {"profile 7", [](videoLine& l) { l.encodeProfile = 7; },
         expected(reencode + "scale=720:576", "16:9", {}, {}, mapped)},
        {"PSNR", [](videoLine& l) { l.PSNR = true; },
         expected(reencode + "scale=720:576", "16:9", normal, "-psnr", mapped)},
        {"copyTS", [](videoLine& l) { l.copyTS = true; },
         expected(reencode + "scale=720:576", "16:9", normal, {}, "-copyts " + mapped)},
        {"the same file's audio kept in use", [](videoLine& l) { l.audioIndex = 2; },
         expected(reencode + "scale=720:576", "16:9", normal, {}, mapped + " -map 0:2 -c copy -f null -")},
    };
    for (const Case& c : cases) {
        // A fresh line for each case keeps one change from leaking into the next.
        videoLine line = palLine();
        c.change(line);
        EXPECT_EQ(videoArguments(line).join(u' ').toStdString(), c.line.toStdString()) << c.name;
    }
}

TEST(EncoderLines, frameGeometry)
{
    // One padX and one padY stand for both sides, because the picture must sit in the middle; G
    // and F are compared with the fitted Width and Height.
    struct Case {
        int32_t tW, tH, aspect, sW, sH;
        float PAR;
        bool overscan;
        float size;
        int32_t G, F, padX, padY, cropX, cropY;
    };
    // The fitted sizes go down to a multiple of 8. A 3:2 picture in 4:3 needs 480 x (4/3) / (3/2)
    // = 426.67 rows and gets 424, with 28 above and below. A 5:4 picture in a 352 wide 4:3 frame
    // needs 330 columns and gets 328, with 12 on each side. A source side of 0 gives a fitted side
    // of 0 and padding of half the frame, 360 or 288, without a division by zero.
    const Case cases[] = {
        {720, 576, 1, 1920, 1080, 1, false, 0, 720, 576, 0, 0, 0, 0},
        {720, 576, 0, 1920, 1080, 1, false, 0, 720, 432, 0, 72, 0, 0},
        {720, 576, 0, 1920, 1080, 1, true, 2, 704, 416, 8, 80, 0, 0},
        {720, 480, 1, 1280, 720, 1, false, 0, 720, 480, 0, 0, 0, 0},
        {720, 480, 0, 720, 480, 1.5f, false, 0, 720, 424, 0, 28, 0, 0}, // shown 3:2: wider than 4:3
        {352, 576, 0, 720, 576, 1, false, 0, 328, 576, 12, 0, 0, 0},
        {720, 576, 1, 0, 576, 1, false, 0, 0, 576, 360, 0, 0, 0},      // no width: the fit factor is 1
        {720, 576, 1, 1024, 0, 1, false, 0, 720, 0, 0, 288, 0, 0},
    };
    for (const Case& c : cases) {
        const frameGeometry g = fitFrame(c.tW, c.tH, c.aspect, c.sW, c.sH, c.PAR, c.overscan, c.size);
        EXPECT_EQ(g.Width, c.G) << c.sW << "x" << c.sH;
        EXPECT_EQ(g.Height, c.F) << c.sW << "x" << c.sH;
        EXPECT_EQ(g.padLeft, c.padX);
        EXPECT_EQ(g.padRight, c.padX);
        EXPECT_EQ(g.padTop, c.padY);
        EXPECT_EQ(g.padBottom, c.padY);
        EXPECT_EQ(g.cropLeft, c.cropX);
        EXPECT_EQ(g.cropTop, c.cropY);
    }
}

TEST(EncoderLines, audioLinesForEveryChoice)
{
    // Unchanged, this gives the full re-encoding line; the cases differ from it by one field each.
    audioLine base;
    base.source = QStringLiteral("/media/clip.mkv");
    base.streamIndex = 1;
    base.videoFile = QStringLiteral("/dest/0.0.m2v");
    base.bitRate = 448;
    base.channels = 6;
    base.threadCount = 2;
    base.output = QStringLiteral("/dest/0.0.0.ac3");
    struct Case {
        const char* name;
        std::function<void(audioLine&)> change;
        const char* line;
    };
    // The volume is given in 256ths: 150 gives 150 x 256 / 100 = 384 and 50 gives 128. A copy
    // drops bit rate, channels and sample rate, which only an encoder can apply. Without a video
    // file the second input and its part of the map go, and -vn keeps out the source's own
    // picture.
    const QList<Case> cases = {
        {"re-encoded", [](audioLine&) {},
         "-nostdin -y -i /media/clip.mkv -i /dest/0.0.m2v -map 0:1,1:0 -acodec ac3 -b:a 448k -ac 6 -ar 48000 "
         "-threads 2 -async 1 -shortest /dest/0.0.0.ac3"},
        {"copied", [](audioLine& l) { l.copy = true; },
         "-nostdin -y -i /media/clip.mkv -i /dest/0.0.m2v -map 0:1,1:0 -acodec copy -threads 2 -async 1 -shortest "
         "/dest/0.0.0.ac3"},
        {"volume 150", [](audioLine& l) { l.volumeMod = 150; },
         "-nostdin -y -i /media/clip.mkv -i /dest/0.0.m2v -map 0:1,1:0 -acodec ac3 -b:a 448k -ac 6 -ar 48000 "
         "-af volume=384/256 -threads 2 -async 1 -shortest /dest/0.0.0.ac3"},
        {"volume 50", [](audioLine& l) { l.volumeMod = 50; },
         "-nostdin -y -i /media/clip.mkv -i /dest/0.0.m2v -map 0:1,1:0 -acodec ac3 -b:a 448k -ac 6 -ar 48000 "
         "-af volume=128/256 -threads 2 -async 1 -shortest /dest/0.0.0.ac3"},
        {"audio only", [](audioLine& l) { l.videoFile.clear(); },
         "-nostdin -y -i /media/clip.mkv -vn -map 0:1 -acodec ac3 -b:a 448k -ac 6 -ar 48000 -threads 2 -async 1 "
         "-shortest /dest/0.0.0.ac3"},
        {"the same file's video kept in use", [](audioLine& l) { l.videoIndex = 0; },
         "-nostdin -y -i /media/clip.mkv -i /dest/0.0.m2v -map 0:1,1:0 -acodec ac3 -b:a 448k -ac 6 -ar 48000 "
         "-threads 2 -async 1 -shortest /dest/0.0.0.ac3 -map 0:0 -c copy -f null -"},
    };
    for (const Case& c : cases) {
        audioLine line = base;
        c.change(line);
        EXPECT_EQ(audioArguments(line).join(u' ').toStdString(), c.line) << c.name;
    }
}

TEST(EncoderLines, startTimesOfTheProbe)
{
    // The text is a tool log as it is stored: the command first, then the answer, with CRLF line
    // ends. The reader has to skip the command and tell stream lines from the format line.
    const startTimes times = readStartTimes(QStringLiteral(
        "ffprobe -v error ...\r\nstream|index=0|start_time=0.500000\r\nstream|index=1|start_time=0.790000\r\n"
        "stream|index=2|start_time=N/A\r\nformat|start_time=0.500000\r\n"));
    EXPECT_DOUBLE_EQ(times.file, 0.5);
    EXPECT_DOUBLE_EQ(times.of(0), 0.5);
    EXPECT_DOUBLE_EQ(times.of(1), 0.79);
    EXPECT_DOUBLE_EQ(times.of(2), 0.5); // unknown: the file's start
    // Without any output neither the stream nor the file has a start, and the answer falls back to
    // 0.
    EXPECT_DOUBLE_EQ(readStartTimes(QString()).of(0), 0);
}

TEST(ToolJudgement, aToolIsJudgedByItsOutputAndItsExitStatus)
{
    testSupport::TempFolder folder;
    testSupport::writeBytes(folder.file("written.m2v"), "pictures");
    testSupport::writeBytes(folder.file("empty.m2v"), {});
    struct Case {
        const char* file;
        int status;
        // -1 stands for an abort by the user and 0 for none.
        int16_t aborted;
        const char* message; // empty: passes
    };
    // The order of the judgement shows in the messages. A missing file is reported as such even
    // when the status is 1, an empty file counts as an error even with status 0, and the exit
    // status is named only when the file has content.
    const Case cases[] = {
        {"written.m2v", 0, 0, ""},
        {"missing.m2v", 0, 0, "-1 from encodeVideo: File was not encoded."},
        {"missing.m2v", 1, 0, "-1 from encodeVideo: File was not encoded."},
        {"empty.m2v", 0, 0, "-1 from encodeVideo: Encoding error."},
        {"written.m2v", 1, 0,
         "-1 from encodeVideo: Encoding error. The tool ended with exit status 1; see ffmpeg_video_title0_source0.txt."},
        {"written.m2v", -1, 0,
         "-1 from encodeVideo: Encoding error. The tool ended with exit status -1; see ffmpeg_video_title0_source0.txt."},
        {"written.m2v", -1, -1, ""}, // ended by the user's abort: the stage returns
    };
    for (const Case& c : cases) {
        // A global flag that checkToolOutput reads, so it has to be set before the call.
        modEncode::abortRequested = c.aborted;
        QString message;
        try {
            // The log is passed with its full path, while the message must name only the file.
            checkToolOutput(folder.file(c.file), c.status, folder.file("ffmpeg_video_title0_source0.txt"),
                            QStringLiteral("encodeVideo"), QStringLiteral("File was not encoded."),
                            QStringLiteral("Encoding error."));
        } catch (const clsError& e) {
            // Stays empty when nothing is thrown, which is what the passing cases expect.
            message = e.message();
        }
        EXPECT_EQ(message.toStdString(), c.message) << c.file << " " << c.status;
    }
    // Put back so that the abort of the last case does not reach later tests in the same process.
    modEncode::abortRequested = 0;
}

TEST(ToolJudgement, aVideoStreamEndsInOneEndCode)
{
    testSupport::TempFolder folder;
    // The length is given because the code begins with zero bytes, at which a plain C string would
    // end. Its last byte, 0xB7, is 183, the unit type that the copy lines above remove with
    // filter_units.
    const QByteArray end("\x00\x00\x01\xB7", 4);
    const QString file = folder.file("0.0.m2v");
    testSupport::writeBytes(file, "pictures");
    endVideoStream(file);
    EXPECT_EQ(testSupport::readBytes(file), "pictures" + end);
    // The second call must recognise the code at the end of the file: the 8 bytes of content and 4
    // of code stay 12 bytes and do not become 16.
    endVideoStream(file); // already ended: unchanged
    EXPECT_EQ(testSupport::readBytes(file), "pictures" + end);
}

} // namespace
