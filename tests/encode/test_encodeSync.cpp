#include "stageTestSupport.h"
#include <QRegularExpression>

using namespace stageTest;
using testSupport::runTool;

namespace {

// Flash-and-beep clips: a white picture and a short beep at the same instant, 1 s in. The sync
// of a title is how far the beep is from the flash once both stages and the multiplexer are done.
class StageSync : public StageTest {
protected:
    // lavfi inputs whose event (the white picture or the beep) comes `at` seconds into them; a
    // stream that starts late gets its event that much earlier and the offset before its input.
    static QStringList flash(double at, double seconds, double late)
    {
        QStringList args;
        if (late > 0)
            args << "-itsoffset" << QString::number(late);
        return args << "-f" << "lavfi" << "-i"
                    << QStringLiteral("color=c=black:s=320x240:r=25:d=%1,geq=lum='if(between(T,%2,%3),235,16)':cb=128:cr=128")
                           .arg(seconds)
                           .arg(at)
                           .arg(at + 0.035);
    }
    static QStringList beep(double at, double seconds, double late)
    {
        const QString beep = QStringLiteral("if(between(t,%1,%2),0.8*sin(2*PI*1000*t),0)").arg(at).arg(at + 0.04);
        QStringList args;
        if (late > 0)
            args << "-itsoffset" << QString::number(late);
        return args << "-f" << "lavfi" << "-i"
                    << QStringLiteral("aevalsrc=exprs='%1|%1':s=48000:d=%2").arg(beep).arg(seconds);
    }
    // The presentation time of the first frame whose value passes the threshold.
    static double firstTime(const QString& graph, const QString& tag, double threshold)
    {
        const QString frames = QString::fromUtf8(
            runTool(QStringLiteral("ffprobe"),
                    {"-v", "error", "-f", "lavfi", "-i", graph, "-show_entries",
                     "frame=best_effort_timestamp_time:frame_tags=" + tag, "-of", "compact"})
                .output);
        static const QRegularExpression frame(QStringLiteral("^frame\\|best_effort_timestamp_time=([-0-9.]+)\\|tag:\\S+=([-0-9.]+)"),
                                              QRegularExpression::MultilineOption);
        for (auto m = frame.globalMatch(frames); m.hasNext();) {
            const auto match = m.next();
            if (match.captured(2).toDouble() > threshold)
                return match.captured(1).toDouble();
        }
        return -100;
    }
    // Milliseconds by which the beep follows the flash in a file (negative: early).
    static double beepAfterFlash(const QString& file)
    {
        const double flashAt = firstTime("movie=" + file + ",signalstats", "lavfi.signalstats.YAVG", 128);
        const double beepAt = firstTime("amovie=" + file + ",asetnsamples=n=240,astats=metadata=1:reset=1",
                                        "lavfi.astats.Overall.RMS_level", -30);
        return (beepAt - flashAt) * 1000;
    }
    // The same for the title multiplexed from the stages' two streams.
    double titleBeepAfterFlash()
    {
        const QString title = destination(QStringLiteral("title0.mpg"));
        const auto mplex = runTool(QStringLiteral("mplex"), {"-f", "8", "-o", title, destination("0.0.m2v"),
                                                             destination("0.0.0.ac3")});
        EXPECT_EQ(mplex.exitCode, 0) << mplex.errors.toStdString();
        return beepAfterFlash(title);
    }
};

struct Container {
    const char* name;
    QStringList codecs;
};
void PrintTo(const Container& container, std::ostream* out) { *out << container.name; }

// Each container in its own test, so that they run side by side.
class StageSyncOf : public StageSync, public ::testing::WithParamInterface<Container> {};

TEST_P(StageSyncOf, flashAndBeepStayTogetherThroughBothStagesAndTheMultiplexer)
{
    project->halfRes = 1;
    const Container& container = GetParam();
    const struct {
        const char* name;
        double audioLate, videoLate;
    } starts[] = {{"together", 0, 0}, {"audio 300 ms late", 0.3, 0}, {"video 300 ms late", 0, 0.3}};
    for (const auto& start : starts) {
        const QString file = media(QString::fromUtf8(container.name),
                                   flash(1 - start.videoLate, 2 - start.videoLate, start.videoLate) +
                                       beep(1 - start.audioLate, 2 - start.audioLate, start.audioLate) +
                                       container.codecs);
        // A picture lasts 40 ms, so a video that starts 300 ms late shows its flash up to a
        // picture off in the source already: the stages must keep the source's own offset.
        const double sourceOffset = beepAfterFlash(file);
        EXPECT_LE(std::abs(sourceOffset), 41) << container.name << ", " << start.name;
        // channelCount 1 makes the stereo AC-3 a mono re-encode; 0 keeps it, so it is copied.
        for (const int32_t channels : {1, 0}) {
            project->Titles.Clear();
            project->channelCount = channels;
            ASSERT_TRUE(addTitle(file));
            ASSERT_EQ(failure([] { modEncode::encodeVideo(); }), QString());
            ASSERT_EQ(failure([] { modEncode::EncodeAudio(); }), QString());
            const double offset = titleBeepAfterFlash() - sourceOffset;
            EXPECT_LE(std::abs(offset), 40) << container.name << ", " << start.name
                                            << (channels ? ", re-encoded: " : ", copied: ") << offset << " ms";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, StageSyncOf,
                         ::testing::Values(Container{"clip.mp4", {"-c:v", "mpeg4", "-c:a", "ac3"}},
                                           Container{"clip.mpg", {"-c:v", "mpeg2video", "-c:a", "ac3", "-f", "vob"}},
                                           Container{"clip.ts", {"-c:v", "mpeg2video", "-c:a", "ac3"}},
                                           Container{"clip.mkv", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "ac3"}},
                                           // A video that mkvextract cannot take out of the file.
                                           Container{"part2.mkv", {"-c:v", "mpeg4", "-c:a", "ac3"}}),
                         [](const auto& info) { return QString::fromUtf8(info.param.name).replace(u'.', u'_').toStdString(); });

} // namespace
