/*
 * Builds small DVD titles with ffmpeg, renders SubRip entries over them and checks what spumux
 * makes of the result. Both tests take the same path: load the analysis data, encode title0.mpg,
 * add it to the global project, open a subtitle file, then let muxSubtitles render, convert and
 * multiplex into title0.temp. The steps hand their results on through fixed file names in one
 * temporary folder, so their order matters. The first test judges spumux's log and an ffprobe
 * packet count, the second the growth in file size.
 */
#include "core/clsCPUDetect.h"
#include "core/modMain.h"
#include "core/modStrings.h"
#include "core/modUtil.h"
#include "core/modUtilTools.h"
#include "render/clsSubFile.h"
#include "render/modRenderSub.h"
#include "renderSubTestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <gtest/gtest.h>

// The subtitle bitmaps as the disc gets them: rendered, converted to PNG by our bmp2png and given
// to the real spumux over a title made by ffmpeg, which must take every entry.
namespace {

// Blocks until the program ends, for two minutes at most, and returns its standard output. The
// checks are EXPECT because ASSERT needs a function returning void, so after a failure the caller
// goes on with whatever output there was.
QByteArray run(const QString& program, const QStringList& args, const QString& folder)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.start(program, args);
    EXPECT_TRUE(tool.waitForFinished(120000)) << qPrintable(program);
    EXPECT_EQ(tool.exitCode(), 0) << qPrintable(program) << tool.readAllStandardError().constData();
    return tool.readAllStandardOutput();
}

// An empty entry, a line too wide for the frame, three lines, text beyond ASCII.
const char* const entries =
    "1\r\n00:00:00,200 --> 00:00:00,900\r\nFirst entry\r\n\r\n"
    "2\r\n00:00:01,100 --> 00:00:01,800\r\n\r\n\r\n"
    "3\r\n00:00:02,000 --> 00:00:02,700\r\nWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\r\n\r\n"
    "4\r\n00:00:02,900 --> 00:00:03,600\r\nOne\r\nTwo lines more\r\nThree\r\n\r\n"
    "5\r\n00:00:03,800 --> 00:00:04,500\r\n\xc3\x87" "a va? Gr\xc3\xb6\xc3\x9f" "e, na\xc3\xafve \xc3\x86\xc3\x98\xc3\x85 \xe2\x80\x94 \xd0\x9f\xd1\x80\xd0\xb8\r\n\r\n"
    "6\r\n00:00:04,700 --> 00:00:05,400\r\nLast entry\r\n\r\n";

// The file's entries rendered for the title, converted to PNG and multiplexed by the real spumux
// into <folder>/title0.mpg, giving title0.temp; the spumux log.
QByteArray muxSubtitles(const QString& folder, clsSubFile& subFile, const clsTitle& title, uint8_t transBack, const char* format)
{
    clsSubtitle subtitle;
    subtitle.transBack = transBack;
    const QString base = QDir(folder).filePath("spu0_0_");
    // Must come before the loop, which picks up one bitmap per block under this base name: block 0
    // is spu0_0_0.bmp.
    modRenderSub::renderSubFile(subFile, title, subtitle, base, nullptr);

    QByteArray xml = "<?xml version=\"1.0\" ?>\r\n<subpictures>\r\n<stream>\r\n";
    for (int i = 0; i < subFile.blockCount(); ++i) {
        const QString bmp = base + QString::number(i) + ".bmp";
        const QString png = base + QString::number(i) + ".png";
        // transBack is promoted to int before the subtraction, so 1 gives 0 and 0 gives -1, not
        // 255.
        EXPECT_TRUE(modUtil::convertBmpToPng(bmp, png, transBack - 1, false)) << format << i;
        const clsSubBlock& block = subFile.getBlock(i);
        // The image is named without a folder, so it is found only because spumux runs with the
        // folder as its working directory. The times go in as timeCodeText writes them, with no
        // change of the decimal separator.
        xml += QStringLiteral("<spu start=\"%1\" end=\"%2\" image=\"spu0_0_%3.png\" xoffset=\"%4\" yoffset=\"%5\" />\r\n")
                   .arg(modStrings::timeCodeText(block.startTime), modStrings::timeCodeText(block.endTime))
                   .arg(i)
                   .arg(block.oX)
                   .arg(block.oY)
                   .toUtf8();
    }
    xml += "</stream>\r\n</subpictures>\r\n";
    testSupport::writeBytes(QDir(folder).filePath("spumux_title0_sub0.xml"), xml);

    QProcess spumux;
    // Starts from the inherited environment, so that PATH and the rest stay and only VIDEO_FORMAT
    // is set for spumux.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VIDEO_FORMAT", format);
    spumux.setProcessEnvironment(environment);
    spumux.setWorkingDirectory(folder);
    // spumux is a filter: the title comes in on standard input, the multiplexed copy leaves on
    // standard output and the messages go to standard error. The redirections take effect at
    // start, so they have to be set before it.
    spumux.setStandardInputFile(QDir(folder).filePath("title0.mpg"));
    spumux.setStandardOutputFile(QDir(folder).filePath("title0.temp"));
    spumux.setStandardErrorFile(QDir(folder).filePath("spumux_title0_sub0.txt"));
    spumux.start("spumux", {"-s", "0", "-m", "dvd", "spumux_title0_sub0.xml"});
    EXPECT_TRUE(spumux.waitForFinished(120000)) << format;
    EXPECT_EQ(spumux.exitCode(), 0) << format;
    return testSupport::readBytes(QDir(folder).filePath("spumux_title0_sub0.txt"));
}

// The analysis of a title's file reads the data dictionaries.
void loadAnalysisData()
{
    const QString data = testSupport::programDir() + QStringLiteral("data/");
    audioMaps = modUtil::loadDictionary(data + QStringLiteral("audiomaps.txt"));
    videoMaps = modUtil::loadDictionary(data + QStringLiteral("videomaps.txt"));
    colorSpaces = modUtil::loadDictionary(data + QStringLiteral("colorspaces.txt"));
    // Made once and kept for later tests in the same process, while the dictionaries are read
    // again on each call.
    if (!cpuInfo)
        cpuInfo = std::make_unique<clsCPUDetect>();
}

}

TEST(renderSubSpumux, everyEntryReachesTheSubpictureStreamOfPalAndNtscTitles)
{
    testSupport::ProgramFolders folders;
    renderSubTest::programState state;
    loadAnalysisData();
    // The rate is text so that NTSC's exact fraction reaches ffmpeg unrounded.
    const struct {
        const char* format;
        const char* size;
        const char* rate;
        int32_t targetFormat;
    } cases[] = {{"PAL", "720x576", "25", 0}, {"NTSC", "720x480", "30000/1001", 1}};
    for (const auto& c : cases) {
        testSupport::TempFolder destination;
        const QString folder = QDir(destination.path()).absolutePath();
        // Six seconds of video outlast the last entry, which ends at 5.4 s.
        run("ffmpeg", {"-nostdin", "-y", "-v", "error", "-f", "lavfi", "-i", QStringLiteral("testsrc=size=%1:rate=%2").arg(c.size, c.rate),
                       "-f", "lavfi", "-i", "sine=sample_rate=48000", "-t", "6", "-c:v", "mpeg2video", "-b:v", "4000k",
                       "-aspect", "4:3", "-c:a", "ac3", "-b:a", "192k", "-ac", "2", "-f", "dvd", "title0.mpg"},
            folder);
        project->targetFormat = c.targetFormat;
        const auto title = project->addTitle();
        ASSERT_TRUE(title->addVideo(project->getSource(destination.file("title0.mpg")), 0)) << c.format;

        testSupport::writeBytes(destination.file("sub.srt"), entries);
        clsSubFile subFile;
        // 65001 is the UTF-8 code page, matching the escaped bytes of entry 5.
        ASSERT_TRUE(subFile.openFrom(destination.file("sub.srt"), 65001));
        // The entry without text counts as a block too, hence 6 and not 5.
        ASSERT_EQ(subFile.blockCount(), 6);

        // Both passes reuse the title and the subtitle file. The second writes over the first
        // one's bitmaps, XML, log and title0.temp; title0.mpg is only read.
        for (const uint8_t transBack : {1, 0}) {
            const QString what = QStringLiteral("%1, transparent background %2").arg(c.format).arg(transBack);
            const QByteArray log = muxSubtitles(folder, subFile, *title, transBack, c.format);
            EXPECT_TRUE(log.contains("INFO: 6 subtitles added, 0 subtitles skipped")) << qPrintable(what) << log.constData();
            EXPECT_FALSE(log.contains("ERR:")) << qPrintable(what) << log.constData();
            // Counts the packets in the finished file, independently of spumux's own log. The
            // comparison is with the whole output, so a second subtitle stream would fail it as
            // well.
            const QByteArray probe = run("ffprobe", {"-v", "error", "-select_streams", "s", "-count_packets", "-show_entries",
                                                     "stream=codec_name,nb_read_packets", "-of", "compact", "title0.temp"},
                                         folder);
            EXPECT_EQ(probe.trimmed(), "stream|codec_name=dvd_subtitle|nb_read_packets=6") << qPrintable(what);
        }
    }
}

TEST(renderSubSpumux, aDenseSubtitleStreamNeedsAtMostHalfTheReserveOfATrack)
{
    // 1,500 entries of two full lines, one an hour's worth of a talkative film. Only the bytes of the
    // stream matter, so the entries follow each other every 0.2 s over a short title, and the rate is
    // taken over the hour they would fill.
    testSupport::ProgramFolders folders;
    renderSubTest::programState state;
    loadAnalysisData();
    testSupport::TempFolder destination;
    const QString folder = QDir(destination.path()).absolutePath();
    // This count hides the subtitle text of the same name above. 1,500 entries in an hour are one
    // every 2.4 s.
    constexpr int entries = 1500;
    // 1500 / 5 + 1 gives 301 seconds, one more than the 300 s the entries take up.
    run("ffmpeg", {"-nostdin", "-y", "-v", "error", "-f", "lavfi", "-i", "color=c=black:size=352x288:rate=25", "-f", "lavfi", "-i",
                   "anullsrc=r=48000:cl=stereo", "-t", QString::number(entries / 5 + 1), "-c:v", "mpeg2video", "-b:v", "300k",
                   "-aspect", "4:3", "-c:a", "ac3", "-b:a", "64k", "-f", "dvd", "title0.mpg"},
        folder);
    project->targetFormat = 0;
    const auto title = project->addTitle();
    ASSERT_TRUE(title->addVideo(project->getSource(destination.file("title0.mpg")), 0));

    QByteArray srt;
    // Each entry lasts 0.15 s of its 0.2 s slot, so neighbours never overlap: i = 5 runs from 1.0
    // s to 1.15 s. SubRip wants a comma before the fraction, hence the replacement.
    for (int i = 0; i < entries; ++i)
        srt += QStringLiteral("%1\r\n%2 --> %3\r\nLine %1 of what she said, quickly and clearly,\r\n"
                              "and the answer that he gave her, word for word.\r\n\r\n")
                   .arg(i + 1)
                   .arg(modStrings::timeCodeText(i * 0.2f).replace('.', ','), modStrings::timeCodeText(i * 0.2f + 0.15f).replace('.', ','))
                   .toUtf8();
    testSupport::writeBytes(destination.file("dense.srt"), srt);
    clsSubFile subFile;
    ASSERT_TRUE(subFile.openFrom(destination.file("dense.srt"), 65001));
    ASSERT_EQ(subFile.blockCount(), entries);
    const QByteArray log = muxSubtitles(folder, subFile, *title, 1, "PAL");
    // Stops here if an entry is missing, since the size measured below would then be too small to
    // judge.
    ASSERT_TRUE(log.contains("INFO: 1500 subtitles added, 0 subtitles skipped")) << log.constData();

    // The growth counts everything spumux added, packet overhead included, not just the bitmaps'
    // data.
    const qint64 added = QFileInfo(destination.file("title0.temp")).size() - QFileInfo(destination.file("title0.mpg")).size();
    // Bytes to kilobits, spread over 3,600 seconds: 4,500,000 bytes would be 10 kbit/s.
    const double kbitPerSecond = added * 8.0 / 1000 / 3600;
    std::printf("dense subtitle stream: %lld bytes, %.1f kbit/s over an hour\n", static_cast<long long>(added), kbitPerSecond);
    // Keeps a nearly empty stream from passing the upper limit: 1 kbit/s is 450,000 bytes, or 300
    // per entry.
    EXPECT_GT(kbitPerSecond, 1);
    EXPECT_LE(2 * kbitPerSecond, subtitleTrackRate);
}
