/*
 * Runs the audio stage, modEncode::EncodeAudio, on short generated sources and checks what it
 * leaves behind: the AC-3 file in the destination, the encode log and the progress reports. A test
 * builds its title, runs the stage through failure(), which hands back the text of an error, and
 * then compares. The first source of the first track of the first title comes out as 0.0.0.ac3, so
 * loops that run the stage repeatedly empty the title list and restart the log before each case.
 */
#include "stageTestSupport.h"

using namespace stageTest;
using testSupport::ffprobe;
using testSupport::readBytes;

namespace {

// Tests of sound alone build their title with audioOnlyTitle(); the test of sound beside a picture
// adds its own title and runs the video stage first.
class AudioStage : public StageTest {
protected:
    QString probeAudio(const QString& file)
    {
        // The answer for a file with one stream is one line. Without its line end it can be
        // compared whole, which checks codec, sample rate, channels and bit rate together.
        return ffprobe(file, {"-show_entries", "stream=codec_name,sample_rate,channels,bit_rate"}).trimmed();
    }
    // A title of a video file whose only track is the audio file's stream.
    std::shared_ptr<clsAudio> audioOnlyTitle(const QString& audioFile)
    {
        // With this set, EncodeAudio can run although no video has been encoded before it.
        project->AudioEncodeOnly = 1;
        // The clip is made without a tone, so the track added below is the title's first and its
        // output is 0.0.0.ac3.
        const auto title = addTitle(media(QStringLiteral("picture.mp4"), picture("320x240", "25", 1) +
                                                                             QStringList{"-c:v", "mpeg4"}));
        const auto track = title->addTrack(project->getSource(audioFile), 0);
        EXPECT_TRUE(track);
        // Null when the track was not added; callers assert on the result before they go on.
        return track ? track->Sources.Item(0) : nullptr;
    }
};

TEST_F(AudioStage, sevenPointOneFlacBecomesFivePointOneAc3)
{
    // Eight channels go in and six must come out; the probe and the log line both have to show 6
    // channels at 448 kbit/s.
    ASSERT_TRUE(audioOnlyTitle(media(QStringLiteral("music.flac"), tone(1, QStringLiteral("7.1")) +
                                                                      QStringList{"-c:a", "flac"})));
    ASSERT_EQ(failure([] { modEncode::EncodeAudio(); }), QString());
    EXPECT_EQ(probeAudio(destination(QStringLiteral("0.0.0.ac3"))),
              QStringLiteral("stream|codec_name=ac3|sample_rate=48000|channels=6|bit_rate=448000"));
    EXPECT_TRUE(encodeLogText().contains("Recompressing to 448 Kbit/s with 6 channel(s)"));
    EXPECT_EQ(run.progress.statuses.last(), QStringLiteral("Title 1 of 1, track 1 of 1, source 1 of 1"));
    EXPECT_EQ(run.progress.calls.last(), QStringLiteral("resetStatus"));
}

TEST_F(AudioStage, aFittingAc3StreamIsCopiedAndMovedByTheDelayInWholeFrames)
{
    // 2 s of stereo AC-3 at 192 kbit/s: 63 frames of 768 bytes, 32 ms each.
    const QString ac3 = media(QStringLiteral("speech.ac3"), tone() + QStringList{"-c:a", "ac3", "-b:a", "192k"});
    const QByteArray source = readBytes(ac3);
    const qsizetype frame = 768;
    struct Case {
        // The correction is delay + 160 ms, in frames of 32 ms. A delay of 0 gives 160 ms, so 5
        // frames are added; -224 gives -64 ms, so 2 frames are cut; -160 gives nothing to do.
        int32_t delay;
        uint8_t ignoreDelay;
        int frames; // added (positive) or cut (negative) at the start
        // Whether a correction ran at all, seen from the delaycut report and the log line.
        bool fixed;
    };
    const Case cases[] = {
        {-160, 0, 0, false}, // what the analysis gives every stream: nothing to correct
        {0, 0, 5, true},
        {-224, 0, -2, true},
        {0, 1, 0, false},
    };
    for (const Case& c : cases) {
        // Without this the next title would be the second one, and the checks on title 0 would
        // look at the previous case.
        project->Titles.Clear();
        // A report left by an earlier case would pass for one written by this case.
        QFile::remove(destination(QStringLiteral("delaycut_title0_track0_source0.txt")));
        // The last case expects no "Fixing delay of 160 ms", the very line the second case logs,
        // so the log has to start afresh.
        modEncode::encodeLog->Start(destination(QStringLiteral("vorlan.log")), false, false);
        const auto part = audioOnlyTitle(ac3);
        ASSERT_TRUE(part);
        part->setDelay(c.delay);
        project->Titles.Item(0)->audioTracks.Item(0)->ignoreDelay = c.ignoreDelay;
        ASSERT_EQ(failure([] { modEncode::EncodeAudio(); }), QString()) << c.delay;

        const QByteArray output = readBytes(destination(QStringLiteral("0.0.0.ac3")));
        // The source has 63 x 768 = 48384 bytes. Five frames more make 52224, two fewer make
        // 46848.
        EXPECT_EQ(output.size(), source.size() + c.frames * frame) << c.delay;
        // Where frames were added only the size is checked, since the content of the new frames is
        // not part of the source.
        if (c.frames <= 0) {
            EXPECT_EQ(output, source.mid(-c.frames * frame)) << c.delay; // a copy, byte for byte
        }
        EXPECT_EQ(QFile::exists(destination(QStringLiteral("delaycut_title0_track0_source0.txt"))), c.fixed) << c.delay;
        // The corrected stream must end up under the normal output name, with no intermediate file
        // left beside it.
        EXPECT_FALSE(QFile::exists(destination(QStringLiteral("0.0.0_fixed.ac3"))));
        EXPECT_FALSE(encodeLogText().contains("Recompressing")) << c.delay;
        EXPECT_EQ(encodeLogText().contains(QStringLiteral("Fixing delay of %1 ms").arg(c.delay + 160)), c.fixed);
    }
}

// DVD-Video allows AC-3 up to 448 kbit/s: a faster stream that would otherwise be copied is
// encoded at 448, and the log says why; one at 448 is still copied byte for byte.
TEST_F(AudioStage, ac3AboveTheDvdLimitIsEncodedAt448)
{
    struct Case {
        const char* rate;
        const char* layout;
        bool copied;
        const char* probed;
    };
    const Case cases[] = {
        {"640k", "5.1", false, "stream|codec_name=ac3|sample_rate=48000|channels=6|bit_rate=448000"},
        {"640k", "stereo", false, "stream|codec_name=ac3|sample_rate=48000|channels=2|bit_rate=448000"},
        {"448k", "5.1", true, "stream|codec_name=ac3|sample_rate=48000|channels=6|bit_rate=448000"},
    };
    for (const Case& c : cases) {
        project->Titles.Clear();
        modEncode::encodeLog->Start(destination(QStringLiteral("vorlan.log")), false, false);
        const QString ac3 = media(QStringLiteral("film%1%2.ac3").arg(c.rate, c.layout),
                                  tone(1, QString::fromLatin1(c.layout)) + QStringList{"-c:a", "ac3", "-b:a", c.rate});
        ASSERT_TRUE(audioOnlyTitle(ac3)) << c.rate;
        // The limit holds for the rate whatever the channel count, so stereo at 640 is also
        // brought to 448 and not to a lower rate.
        EXPECT_EQ(project->Titles.Item(0)->audioTracks.Item(0)->targetBitrate(), 448) << c.rate << c.layout;
        ASSERT_EQ(failure([] { modEncode::EncodeAudio(); }), QString()) << c.rate;
        const QString output = destination(QStringLiteral("0.0.0.ac3"));
        EXPECT_EQ(probeAudio(output), QString::fromLatin1(c.probed)) << c.rate << c.layout;
        // The probe cannot tell a copy from a new encoding, as the first and third cases probe
        // alike; only comparing the bytes can.
        EXPECT_EQ(readBytes(output) == readBytes(ac3), c.copied) << c.rate << c.layout;
        const QString log = encodeLogText();
        EXPECT_EQ(log.contains(QStringLiteral("The source's AC-3 at 640 Kbit/s is over DVD-Video's limit of 448 Kbit/s")),
                  !c.copied)
            << log.toStdString();
        EXPECT_EQ(log.contains(QStringLiteral("Recompressing to 448 Kbit/s")), !c.copied) << log.toStdString();
        EXPECT_EQ(log.contains(QStringLiteral("-acodec copy")), c.copied) << log.toStdString();
    }
}

TEST_F(AudioStage, aTitlesAudioIsEncodedBesideItsVideo)
{
    // 150 percent becomes the factor 384/256 = 1.5. A filter cannot act on a copied stream, so
    // this AC-3 source is encoded again.
    project->volumeMod = 150;
    const auto title = addTitle(media(QStringLiteral("clip.mp4"), picture("320x240", "25", 1) + tone(1) +
                                                                      QStringList{"-c:v", "mpeg4", "-c:a", "ac3"}));
    ASSERT_TRUE(title);
    // The video has to come first: the audio command reads the finished picture stream as its
    // second input, the 1:0 in the map below.
    ASSERT_EQ(failure([] { modEncode::encodeVideo(); }), QString());
    ASSERT_EQ(failure([] { modEncode::EncodeAudio(); }), QString());
    EXPECT_EQ(probeAudio(destination(QStringLiteral("0.0.0.ac3"))),
              QStringLiteral("stream|codec_name=ac3|sample_rate=48000|channels=2|bit_rate=192000"));
    const QString log = encodeLogText();
    EXPECT_TRUE(log.contains("-map 0:1,1:0")) << log.toStdString();
    EXPECT_TRUE(log.contains("-af volume=384/256")) << log.toStdString();
    EXPECT_TRUE(log.contains("-map 0:0 -c copy -f null -")) << log.toStdString(); // the same file's video
    EXPECT_TRUE(log.contains("-map 0:1 -c copy -f null -")) << log.toStdString(); // and its audio beside the video
}

TEST_F(AudioStage, aSourceGoneAfterTheAnalysisFailsTheStage)
{
    const QString ac3 = media(QStringLiteral("gone.ac3"), tone(1) + QStringList{"-c:a", "ac3"});
    ASSERT_TRUE(audioOnlyTitle(ac3));
    // Removed only after the title was built, so the project still holds the track and the failure
    // arises in the stage itself.
    QFile::remove(ac3);
    EXPECT_EQ(failure([] { modEncode::EncodeAudio(); }), QStringLiteral("-1 from EncodeAudio: Audio was not encoded."));
}

} // namespace
