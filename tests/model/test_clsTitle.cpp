/*
 * Exercises a title from an empty object to a saved record: scanFile or addVideo fills it from a
 * source, encodeInfo derives the encode target from the project's settings and the first video,
 * and Serialize and unSerialize carry it to a record and back. Most sources are made up by
 * recordSource, so exact durations and rates can be chosen; a few tests read real media files. A
 * fake frame grabber notes the time of each grab, which shows when a thumbnail was requested.
 * Grabber, messages and project are shared within a test, so loops and later steps clear or set
 * them again.
 */
#include "model/clsTitle.h"
#include "modelTestSupport.h"
#include "render/clsGDIImage.h"
#include "render/modStreamThumbs.h"

using modelTest::audioStream;
using modelTest::ModelTest;
using modelTest::recordSource;
using modelTest::recordText;
using modelTest::videoStream;

namespace {

// Records the frame grabs and hands out a small picture; a grab can run a window event meanwhile.
struct RecordingGrabber : iFrameGrabber {
    QList<float> seconds;
    // Empty unless a test sets it; grabFrame then runs it in the middle of a grab, while the
    // caller is still waiting for its picture.
    std::function<void()> duringGrab;
    std::shared_ptr<clsGDIImage> grabFrame(const QString&, int32_t, int32_t, float at) override
    {
        // Noted before the callback runs, so a nested grab would appear after the outer one in the
        // list.
        seconds << at;
        if (duringGrab)
            duringGrab();
        // The picture is a real image object because scanFile takes a null thumbnail as a failed
        // grab and warns about it.
        auto image = std::make_shared<clsGDIImage>();
        image->createFromPicture(QImage(16, 16, QImage::Format_RGB32));
        return image;
    }
};

class Title : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The source class is handed the address of a fixture member. Each test gets its own
        // fixture, so the list of seconds starts empty every time.
        clsSource::installFrameGrabber(&grabber);
    }
    RecordingGrabber grabber;
};

TEST_F(Title, aNewTitleHasTheDefaults)
{
    clsTitle title;
    EXPECT_EQ(title.Name, "Unnamed title");
    EXPECT_EQ(title.chapterInterval, -1);
    EXPECT_EQ(title.chapterCount, -1);
    EXPECT_EQ(title.chapterOnSource, 1);
    EXPECT_EQ(title.targetAspect, 0);
    EXPECT_EQ(title.copyTS, 0);
    EXPECT_EQ(title.thumbTimeIndex(), 0);
    EXPECT_EQ(title.Videos.Count() + title.audioTracks.Count() + title.Subtitles.Count(), 0);
    EXPECT_EQ(title.Menus->Count(), 0);
}

TEST_F(Title, scanFileSetsTheAspectFromThePixelOrTheFrameAspect)
{
    // A pixel aspect other than 1 decides over the frame aspect: 1.25 with 1.7778 is wide, while
    // 1.7778 with 1.3333 is not. With a pixel aspect of 1 the frame aspect counts, and the limit
    // belongs to the wide side: 1.56 gives 1 and 1.5599 gives 0.
    const struct {
        float sourceAR, pixelAR;
        int32_t aspect;
    } cases[] = {{1.25f, 1, 0}, {1.25f, 1.7778f, 1}, {1.56f, 1, 1}, {1.5599f, 1, 0}, {1.7778f, 1.3333f, 0}};
    for (const auto& c : cases) {
        clsTitle title;
        ASSERT_TRUE(title.scanFile(recordSource(10, {videoStream(25, c.sourceAR, c.pixelAR)})));
        EXPECT_EQ(title.targetAspect, c.aspect) << c.sourceAR << " " << c.pixelAR;
    }
}

TEST_F(Title, scanFileTakesTheThumbnailAtATenth)
{
    // A tenth of the duration is rounded to whole seconds with halves going to the even number:
    // 105 gives 10.5 and so 10, 115 gives 11.5 and so 12. For 4 seconds, 0.4 becomes 0, the very
    // start.
    const struct {
        float duration;
        int32_t seconds;
    } cases[] = {{100, 10}, {105, 10}, {115, 12}, {4, 0}};
    for (const auto& c : cases) {
        clsTitle title;
        // The grabber outlives each title in this loop, so its list would otherwise still hold the
        // times of the earlier cases.
        grabber.seconds.clear();
        ASSERT_TRUE(title.scanFile(recordSource(c.duration, {videoStream(25)})));
        EXPECT_EQ(title.thumbTimeIndex(), c.seconds) << c.duration;
        // A list of exactly one entry also shows that the scan grabbed a single frame.
        EXPECT_EQ(grabber.seconds, QList<float>{float(c.seconds)}) << c.duration;
        EXPECT_TRUE(title.Videos.Item(0)->Thumbnail());
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Title, scanFileWarnsOfAMissingThumbnailAndStopsAtAnUnusableVideo)
{
    clsTitle title;
    // Two videos: the thumbnail is made for the first only, so the second has none; the second's
    // aspect decides.
    const auto source = recordSource(10, {videoStream(25), audioStream("ac3", 2, 48000), videoStream(25, 1.25f, 1.7778f)},
                                      "/videos/two.mkv");
    ASSERT_TRUE(title.scanFile(source));
    EXPECT_EQ(title.Videos.Count(), 2);
    EXPECT_EQ(title.audioTracks.Count(), 1);
    EXPECT_EQ(title.targetAspect, 1);
    // Both grabs are at second 1, a tenth of the 10 second source. Two were made for this scan
    // although one video ends up without a picture.
    EXPECT_EQ(grabber.seconds, (QList<float>{1, 1}));
    const QString warning = "No thumbnail could be generated for the file /videos/two.mkv. This usually means the file is "
                            "damaged or truncated.";
    EXPECT_EQ(messages, QStringList{warning});
    EXPECT_EQ(messageFlags, QList<int>{33});

    // No frame grabbed: the warning, and the title stays.
    clsSource::installFrameGrabber(nullptr);
    // Messages pile up over the whole test, so each part empties the list before comparing it with
    // its own expected text.
    messages.clear();
    clsTitle damaged;
    EXPECT_TRUE(damaged.scanFile(recordSource(10, {videoStream(25)}, "/videos/two.mkv")));
    EXPECT_EQ(messages, QStringList{warning});
    EXPECT_EQ(damaged.Videos.Count(), 1);

    messages.clear();
    clsTitle refused;
    // The unsupported video sits between two audio streams on purpose. Streams are taken in order
    // and the scan stops at the video, so the first track is already in the title and the second
    // is never reached. A false result therefore leaves a partly filled title behind, not an empty
    // one.
    EXPECT_FALSE(refused.scanFile(recordSource(10, {audioStream("ac3", 2, 48000), videoStream(25, 1.25f, 1, "RealVideo 4"),
                                                    audioStream("ac3", 2, 48000)})));
    EXPECT_EQ(messages, QStringList{"The video codec \"RealVideo 4\" is unsupported."});
    EXPECT_EQ(refused.Videos.Count(), 0);
    EXPECT_EQ(refused.audioTracks.Count(), 1);
}

TEST_F(Title, scanFileGivesTracksTheLanguageSetting)
{
    // Language 28 is the default, used both when nothing is stored and when the stored value is
    // text that does not convert to a number.
    const struct {
        const char* stored;
        int32_t language;
    } cases[] = {{"", 28}, {"titleAudioLanguage = 5;", 5}, {"titleAudioLanguage = \"English\";", 28}};
    for (const auto& c : cases) {
        settings(c.stored);
        clsTitle title;
        ASSERT_TRUE(title.scanFile(recordSource(10, {videoStream(25), audioStream("ac3", 2, 48000)})));
        ASSERT_EQ(title.audioTracks.Count(), 1);
        EXPECT_EQ(title.audioTracks.Item(0)->Language, c.language) << c.stored;
    }
    // The text value is the last case, so its complaint must be the newest line in the log.
    EXPECT_EQ(logLines().last(), "    Setting titleAudioLanguage is invalid; the default is used.");
}

TEST_F(Title, chapterSettingsGiveATitleMadeFromAFileItsChapters)
{
    clsTitle title;
    title.readChapterSettings();
    EXPECT_EQ(title.chapterCount, -1);
    EXPECT_EQ(title.chapterInterval, -1);
    EXPECT_EQ(title.chapterOnSource, 1);
    // The title exists before these values are stored, so they can reach it only through the next
    // call to readChapterSettings.
    settings("titleChapterCount = 12; titleChapterInterval = 5; titleChapterOnSource = 0;");
    title.readChapterSettings();
    EXPECT_EQ(title.chapterCount, 12);
    EXPECT_EQ(title.chapterInterval, 5);
    EXPECT_EQ(title.chapterOnSource, 0);
}

TEST_F(Title, aThumbnailTimeSetWhileTheGrabRunsIsIgnored)
{
    clsTitle title;
    // addVideo makes no grab by itself: the list checked below starts with the 30 of the first
    // time set.
    ASSERT_TRUE(title.addVideo(recordSource(100, {videoStream(25)}), 0));
    // This calls setThumbTimeIndex again from inside its own grab, as a window event could. If the
    // inner call were not ignored, 50 would replace 30 and its grab would run this callback once
    // more.
    grabber.duringGrab = [&] { title.setThumbTimeIndex(50); };
    title.setThumbTimeIndex(30);
    EXPECT_EQ(title.thumbTimeIndex(), 30);
    EXPECT_EQ(grabber.seconds, QList<float>{30});
    // Once the grab is over, a new time is taken again.
    grabber.duringGrab = nullptr;
    title.setThumbTimeIndex(40);
    EXPECT_EQ(title.thumbTimeIndex(), 40);
    EXPECT_EQ(grabber.seconds, (QList<float>{30, 40}));
}

// The encode target as text: Format, FPS (with its type), Height, GOP, Pulldown, Width.
QString targetText(const Dictionary& info)
{
    QStringList parts;
    // The entries are joined in the dictionary's own order, which makes key order part of the
    // comparison. The "d" marks a Double, so a rate of 25 stored as a Double would read "25d" and
    // fail against "25".
    for (const auto& [key, value] : info.entries())
        parts << key + "=" + value.toText() + (value.type() == Variant::Type::Double ? "d" : "");
    return parts.join(' ');
}

TEST_F(Title, encodeInfoFollowsTheTargetFormatAndTheFirstVideosRate)
{
    const QString pal = "Format=0 FPS=25 Height=576 GOP=12 Pulldown=0 Width=720";
    const QString ntsc = "Format=1 FPS=29.97d Height=480 GOP=15 Pulldown=0 Width=720";
    const QString film = "Format=1 FPS=23.976d Height=480 GOP=15 Pulldown=1 Width=720";
    // NTSC film is flagged for pulldown too: a 23.976 stream without the flags is no DVD-Video.
    const QString ntscFilm = "Format=2 FPS=23.976d Height=480 GOP=15 Pulldown=1 Width=720";
    // Formats 0 and 2 ignore both the rate and the pulldown flag. Format 1 gives the film target
    // only with pulldown on and a rate of 23.976; even 24 falls back to 29.97. Format 3 chooses by
    // rate: 24.01, 25 and 27 give PAL, while 24 and 27.01 do not. Up to 24, pulldown then decides
    // between film and plain NTSC, so 24 gives film here but not under format 1. Format 4 yields
    // nothing but a width.
    const struct {
        int32_t format;
        uint8_t pulldown;
        float fps;
        QString expected;
    } cases[] = {
        {0, 0, 25, pal},           {0, 1, 23.976f, pal},      {0, 0, 29.97f, pal},
        {1, 0, 25, ntsc},          {1, 1, 23.976f, film},     {1, 0, 23.976f, ntsc},
        {1, 1, 24, ntsc},          {1, 1, 29.97f, ntsc},      {2, 0, 25, ntscFilm},
        {2, 0, 29.97f, ntscFilm},  {3, 0, 25, pal},           {3, 0, 29.97f, ntsc},
        {3, 0, 27.01f, ntsc},      {3, 1, 27, pal},           {3, 1, 24.01f, pal},
        {3, 1, 24, film},          {3, 1, 23.976f, film},     {3, 1, 15, film},
        {3, 0, 23.976f, ntsc},     {3, 0, 24, ntsc},          {4, 1, 25, "Width=720"},
    };
    for (const auto& c : cases) {
        project->targetFormat = c.format;
        project->Pulldown = c.pulldown;
        clsTitle title;
        ASSERT_TRUE(title.addVideo(recordSource(10, {videoStream(c.fps)}), 0));
        EXPECT_EQ(targetText(*title.encodeInfo()), c.expected) << c.format << " " << int(c.pulldown) << " " << c.fps;
    }

    // The width: half resolution only for 4:3 menus.
    const struct {
        // Of the four combinations only halfRes without wideMenu gives 352; with a wide menu the
        // half resolution setting has no effect.
        uint8_t wideMenu, halfRes;
        int width;
    } widths[] = {{0, 0, 720}, {0, 1, 352}, {1, 0, 720}, {1, 1, 720}};
    // The loop above left format 4 in the project, and its record holds no Format or FPS, which
    // the last two checks need.
    project->targetFormat = 0;
    clsTitle title;
    ASSERT_TRUE(title.addVideo(recordSource(10, {videoStream(25)}), 0));
    for (const auto& w : widths) {
        // One title serves all four cases: encodeInfo reads the project at each call, so a change
        // shows without making the title again.
        project->WideMenu = w.wideMenu;
        project->halfRes = w.halfRes;
        const auto info = title.encodeInfo();
        EXPECT_EQ(info->Item("Width").toLong(), w.width);
        EXPECT_EQ(info->Item("Width").type(), Variant::Type::Integer);
    }
    // Format and FPS are both whole numbers here, yet are stored with different types, which
    // targetText does not tell apart.
    EXPECT_EQ(title.encodeInfo()->Item("Format").type(), Variant::Type::Long);
    EXPECT_EQ(title.encodeInfo()->Item("FPS").type(), Variant::Type::Integer);
}

TEST_F(Title, durationAddsTheVideosAndSubtitlesTakeTheFilesFacts)
{
    clsTitle title;
    EXPECT_EQ(title.Duration(), 0);
    ASSERT_TRUE(title.addVideo(recordSource(10.5f, {videoStream(29.97f)}), 0));
    // A different rate from the first video's, so that the subtitle check below can tell which of
    // the two was used.
    ASSERT_TRUE(title.addVideo(recordSource(20, {videoStream(25)}), 0));
    EXPECT_FLOAT_EQ(title.Duration(), 30.5f);

    // A rate of 0 means the file names none, and the subtitle then gets 29.97 from the first
    // video. The second file brings its own 23.976, which is kept.
    title.addSub({"/subs/film.srt", false, "SubRip", 0, 1252});
    title.addSub({"/subs/film.sub", true, "MicroDVD", 23.976f, 65001});
    ASSERT_EQ(title.Subtitles.Count(), 2);
    const auto& rip = *title.Subtitles.Item(0);
    EXPECT_EQ(rip.fileName, "/subs/film.srt");
    EXPECT_EQ(rip.frameBased, 0);
    EXPECT_EQ(rip.fileFormat, "SubRip");
    EXPECT_FLOAT_EQ(rip.FPS, 29.97f);   // the first video's rate
    EXPECT_EQ(rip.codePage, 1252);
    EXPECT_EQ(rip.Font, "Verdana");
    const auto& micro = *title.Subtitles.Item(1);
    EXPECT_EQ(micro.frameBased, 1);
    EXPECT_FLOAT_EQ(micro.FPS, 23.976f); // the file's own rate
    EXPECT_EQ(micro.codePage, 65001);
}

TEST_F(Title, aRealWidescreenFileMakesATitleWithTwoTracks)
{
    modStreamThumbs::install();
    const QString file = modelTest::media("wide.mkv");
    const auto source = project->getSource(file);
    ASSERT_TRUE(source);
    const auto title = project->addTitle();
    ASSERT_TRUE(title->scanFile(source));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(title->Videos.Count(), 1);
    EXPECT_EQ(title->targetAspect, 1);
    ASSERT_TRUE(title->Videos.Item(0)->Thumbnail());
    EXPECT_GT(title->Videos.Item(0)->Thumbnail()->Width(), 0);
    ASSERT_EQ(title->audioTracks.Count(), 2);

    const auto& surround = *title->audioTracks.Item(0);
    EXPECT_EQ(surround.targetChannels(), 6);
    // The expected rate is read from the source itself, so the check does not depend on the exact
    // bit rate of the test file.
    const int32_t rate = surround.Sources.Item(0)->streamInfo()->Item("bitRate").toLong();
    EXPECT_GT(rate, 0);
    // The six-channel track keeps the rate of its source, whereas the two-channel track below has
    // a target of 192.
    EXPECT_EQ(surround.targetBitrate(), rate);
    const auto& stereo = *title->audioTracks.Item(1);
    EXPECT_EQ(stereo.targetChannels(), 2);
    EXPECT_EQ(stereo.targetBitrate(), 192);
    EXPECT_NEAR(title->Duration(), 2, 0.1);

    // A 5.1 stream at 44.1 kHz is refused.
    const auto resampled = project->getSource(modelTest::media("surround44.ac3"));
    ASSERT_TRUE(resampled);
    clsTitle audioOnly;
    // A refused audio stream does not fail the scan, unlike an unsupported video: the result is
    // true, with no track added and one message shown.
    EXPECT_TRUE(audioOnly.scanFile(resampled));
    EXPECT_EQ(audioOnly.audioTracks.Count(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Cannot add audio track 1 from " + resampled->fileName() + ". "));
}

TEST_F(Title, realNtscFilesGiveTheirTargets)
{
    const struct {
        const char* file;
        int32_t format;
        QString expected;
    } cases[] = {
        {"film.mp4", 1, "Format=1 FPS=23.976d Height=480 GOP=15 Pulldown=1 Width=720"},
        {"ntsc.mp4", 1, "Format=1 FPS=29.97d Height=480 GOP=15 Pulldown=0 Width=720"},
        {"film.mp4", 3, "Format=1 FPS=23.976d Height=480 GOP=15 Pulldown=1 Width=720"},
        {"ntsc.mp4", 3, "Format=1 FPS=29.97d Height=480 GOP=15 Pulldown=0 Width=720"},
    };
    // With pulldown on for every case, the file's own rate must separate film from plain NTSC.
    // Formats 1 and 3 agree on both files.
    project->Pulldown = 1;
    for (const auto& c : cases) {
        project->targetFormat = c.format;
        clsTitle title;
        ASSERT_TRUE(title.scanFile(project->getSource(modelTest::media(c.file))));
        EXPECT_EQ(targetText(*title.encodeInfo()), c.expected) << c.file << " " << c.format;
    }
}

TEST_F(Title, recordsKeepTheirKeyOrderAndRoundTrip)
{
    const QString file = modelTest::media("wide.mkv");
    testSupport::writeBytes(data_.file("film.srt"), "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
    const auto title = project->addTitle();
    ASSERT_TRUE(title->scanFile(project->getSource(file)));
    title->Name = "Holiday";
    title->chapterCount = 4;
    title->copyTS = 1;
    title->addSub({data_.file("film.srt"), false, "SubRip", 0, 1252});
    const auto record = title->Serialize();
    // Keys are compared in order as well as by name, so a field moved within Serialize fails here.
    EXPECT_EQ(record->Keys(), (QStringList{"Name", "chapterInterval", "chapterCount", "chapterOnSource", "targetAspect",
                                           "copyTS", "thumbTimeIndex", "Videos", "audioTracks", "Subtitles"}));
    EXPECT_EQ(record->Item("Videos").dictionary()->Keys(), QStringList{"Video0"});
    EXPECT_EQ(record->Item("audioTracks").dictionary()->Keys(), (QStringList{"audioTrack0", "audioTrack1"}));
    EXPECT_EQ(record->Item("Subtitles").dictionary()->Keys(), QStringList{"Subtitle0"});

    // Scanning has already grabbed a frame. Clearing the list makes any later entry the work of
    // unSerialize.
    grabber.seconds.clear();
    clsTitle restored;
    ASSERT_TRUE(restored.unSerialize(record));
    EXPECT_EQ(recordText(*restored.Serialize()), recordText(*record));
    // The stored time is taken as it is: no new thumbnail.
    EXPECT_TRUE(grabber.seconds.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Title, aRecordWhoseVideosAreGoneIsNotRestoredAndItsTracksNotRead)
{
    const QString file = modelTest::media("wide.mkv");
    clsTitle title;
    // The source is made up, so the scan succeeds although no file has this path. Only reading the
    // record back looks for it.
    ASSERT_TRUE(title.scanFile(recordSource(10, {videoStream(25), audioStream("ac3", 2, 48000)}, file + ".gone")));
    auto record = title.Serialize();
    // The track refers to a real file: reading it would analyse that file.
    auto part = Dictionary::create();
    part->Add("sourceFile", file);
    part->Add("sourceStream", int32_t(1));
    // This replaces the track's first part, so the record now holds a missing video and a track
    // that could be loaded.
    record->Item("audioTracks").dictionary()->Item("audioTrack0").dictionary()->setItem("Audio0", part);

    clsTitle restored;
    EXPECT_FALSE(restored.unSerialize(record));
    EXPECT_EQ(restored.Videos.Count(), 0);
    EXPECT_EQ(restored.audioTracks.Count(), 0);
    // Loading a source writes a log line, so its absence shows that the videos are checked first
    // and the tracks left untouched.
    EXPECT_TRUE(logLines().filter("Loading source ").isEmpty());

    // With its video back the title is restored, and a track whose parts are all gone is left out.
    record->Item("Videos").dictionary()->Item("Video0").dictionary()->setItem("sourceFile", file);
    part->setItem("sourceFile", file + ".gone");
    // The same object is filled again after its failed attempt. Losing its only track does not
    // make the result false, whereas losing its only video did.
    ASSERT_TRUE(restored.unSerialize(record));
    EXPECT_EQ(restored.Videos.Count(), 1);
    EXPECT_EQ(restored.audioTracks.Count(), 0);
    EXPECT_EQ(restored.Subtitles.Count(), 0);
}

} // namespace
