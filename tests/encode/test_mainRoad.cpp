#include "encode/modEncode.h"
#include "encode/modEncodeStages.h"
#include "encode/muxTestMedia.h"
#include "encode/stageTestSupport.h"
#include "render/clsSubFile.h"
#include "render/modSubFacts.h"
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QThread>
#include <QRegularExpression>
#include <cmath>
#include <csignal>
#include <iostream>
#include <gtest/gtest.h>

// The main road: a project built and saved through the model, loaded again and encoded by the
// whole run into a fresh folder, its DVD read back as a player would.
namespace {

using muxTestMedia::probe;

// Tracks and subtitles hold their language as a position in the keys of langCodes, not as a code.
// The dictionary must be loaded first, which SetUp sees to; a code it lacks gives -1.
int languageIndex(const QString& code) { return static_cast<int>(langCodes->Keys().indexOf(code)); }

class MainRoad : public stageTest::RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        project->menuTemplateName = "None";
    }

    // Saves the project and loads it into a fresh one, as an unattended run starts; its destination
    // is a new folder of that name in the run's folder.
    void saveAndLoad(const QString& folder)
    {
        project->destinationDir = run.folder() + folder;
        ASSERT_TRUE(QDir().mkpath(project->destinationDir));
        const QString file = media_.file("road.vlproj");
        ASSERT_TRUE(project->Serialize(file));
        project = std::make_unique<clsProject>();
        ASSERT_TRUE(project->unSerialize(file));
        project->destinationDir = run.folder() + folder;
    }

    // The run log of the program's run so far; empty before the run made it.
    static QString programRunLog()
    {
        const QString file = project->destinationDir + "/vorlan.log";
        return QFileInfo::exists(file) ? QString::fromUtf8(testSupport::readBytes(file)) : QString();
    }

    // Starts the program on a saved project of one long title and waits until the video stage's
    // encoder runs; false when it did not within two minutes.
    bool startUntilTheEncoderRuns(QProcess& program, const testSupport::TempFolder& home,
                                  const testSupport::TempFolder& data, const testSupport::TempFolder& temp,
                                  const testSupport::TempFolder& out)
    {
        // Two minutes of picture and sound keep the encoder busy long enough for the poll below to
        // catch it and for a signal to arrive while it works.
        const QString clip = media("long.mp4", stageTest::picture("160x120", "25", 120) + stageTest::tone(120) +
                                                   QStringList{"-c:v", "mpeg4", "-c:a", "aac"});
        if (!addTitle(clip))
            return false;
        project->destinationDir = out.file("signalled disc");
        const QString file = media_.file("long.vlproj");
        if (!project->Serialize(file))
            return false;
        startUnattended(program, home, data, temp, file);
        QElapsedTimer waited;
        waited.start();
        // Gives up early when the program has ended, since no encoder can appear after that.
        while (waited.elapsed() < 120000 && program.state() != QProcess::NotRunning) {
            // The header in the log does not prove that the tool is up, so an ffmpeg process that
            // holds the destination folder is required too. On true the program is still running
            // and the caller has to end it.
            if (programRunLog().contains("Encoding video...") &&
                !testSupport::processesHolding(project->destinationDir).filter("ffmpeg").isEmpty())
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // Runs the whole encode; the log's lines without time stamps.
    QStringList encode()
    {
        // The log is global; dropping it keeps the lines of an earlier run out of the text read
        // below.
        modEncode::encodeLog.reset();
        modEncode::encodeProject();
        QStringList lines = encodeLogText().split("\r\n", Qt::SkipEmptyParts);
        // The stamp takes the first ten characters. Without it a line can be compared as it
        // stands, for example with "Finished.".
        for (QString& line : lines)
            line = line.mid(10);
        return lines;
    }

    // Title sets count from 1 and are padded to two digits, so 2 gives VTS_02_1.VOB. Part 1 is
    // where the title itself begins, while part 0 holds menus. Titles of a few seconds fit into
    // that one part.
    QString vob(int titleSet) const
    {
        return destination(QStringLiteral("dvd/VIDEO_TS/VTS_%1_1.VOB").arg(titleSet, 2, 10, QChar(u'0')));
    }

    // lsdvd's lines for the disc.
    QStringList lsdvd() const
    {
        // The status is not looked at: a failed lsdvd shows as missing lines in the checks on its
        // output.
        int status = 0;
        return muxTestMedia::run("lsdvd", {"-a", "-s", "-v", destination("dvd")}, {}, &status).split(u'\n');
    }

    // The lengths lsdvd gives the disc's titles, in seconds.
    QList<double> titleLengths() const
    {
        QList<double> lengths;
        static const QRegularExpression length("^Title: \\d+, Length: (\\d+):(\\d+):(\\d+\\.\\d+)",
                                               QRegularExpression::MultilineOption);
        for (auto m = length.globalMatch(lsdvd().join(u'\n')); m.hasNext();) {
            const auto match = m.next();
            lengths << match.captured(1).toDouble() * 3600 + match.captured(2).toDouble() * 60 + match.captured(3).toDouble();
        }
        return lengths;
    }

    // Every audio stream of the VOB ends within 40 ms of its video: start time plus counted frames
    // times the frame time. The decode of the whole VOB says nothing.
    void expectSoundEndsWithPicture(const QString& path, double frameSeconds)
    {
        // Two lines come back, the start time and the number of frames. The frames are counted by
        // reading the file, so a wrong length in a header cannot hide missing picture.
        const QStringList video = probe(path, "v:0", "start_time,nb_read_frames", true).split(u'\n');
        ASSERT_EQ(video.size(), 2);
        const double videoEnd = video[0].toDouble() + video[1].toDouble() * frameSeconds;
        const QStringList audio = probe(path, "a", "start_time,nb_read_frames", true).split(u'\n');
        ASSERT_GE(audio.size(), 2);
        // Two lines belong to each audio stream. An AC-3 frame has 1536 samples, which is 0.032 s
        // at 48 kHz. A PAL title of 7 s has 175 frames of 0.04 s; with equal start times, 219
        // audio frames end at 7.008 s and pass, while sound that stops half a second early fails.
        for (qsizetype i = 0; i + 1 < audio.size(); i += 2)
            EXPECT_NEAR(audio[i].toDouble() + audio[i + 1].toDouble() * 0.032, videoEnd, 0.040) << path.toStdString() << i / 2;
        int status = 0;
        QProcess decode;
        // ffmpeg can report damaged frames and still exit with 0, so its error output has to be
        // empty as well. Subpictures are not mapped and so are not decoded here.
        decode.start("ffmpeg", {"-nostdin", "-v", "error", "-i", path, "-map", "0:v", "-map", "0:a", "-f", "null", "-"});
        ASSERT_TRUE(decode.waitForFinished(120000));
        status = decode.exitCode();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(decode.readAllStandardError(), "") << path.toStdString();
        EXPECT_EQ(decode.readAllStandardOutput(), "");
    }

    // What the run left besides the kept files (the logs, the authoring and subpicture XML): no
    // intermediate file.
    QStringList leftOver() const
    {
        static const QRegularExpression kept(
            "^(vorlan\\.log|dvdauthor\\.(xml|txt)|.*\\.txt|(spumux_title\\d+_sub\\d+|rootmenu_\\d+|titlemenu\\d+_\\d+)\\.xml)$");
        QStringList left;
        // Looks at the files directly in the destination and does not enter the dvd folder. A
        // title0.mpg, for example, does not match the pattern and would be reported.
        for (const QString& name : QDir(run.destination()).entryList(QDir::Files))
            if (!kept.match(name).hasMatch())
                left << name;
        return left;
    }

    void addSubtitle(clsTitle& title, const QString& name, const QString& text, int language)
    {
        // The text is written as UTF-8 and opened with code page 65001, which is UTF-8 too. The
        // same number is stored on the new track, which is the last one because addSub appends.
        const QString file = media_.file(name);
        testSupport::writeBytes(file, text.toUtf8());
        clsSubFile subFile;
        ASSERT_TRUE(subFile.openFrom(file, 65001));
        title.addSub(modSubFacts::of(subFile));
        title.Subtitles.Item(title.Subtitles.Count() - 1)->Language = language;
        title.Subtitles.Item(title.Subtitles.Count() - 1)->codePage = 65001;
    }
};

// One header for each of the eight stages, in the order in which the run logs them. The test keeps
// the log's order when it picks them out, so a missing, repeated or misplaced header fails.
const QStringList allHeaders{"Encoding video...",    "Combining video sources...", "Encoding audio...",
                             "Combining audio sources...", "Combining sources...", "Adding subtitles...",
                             "Authoring DVD...",     "Finalizing..."};

}

TEST_F(MainRoad, aPalProjectBecomesADiscWhoseSoundEndsWithItsPicture)
{
    // Title 1: two 4:3 sources, the first with 3.5 s of 44.1 kHz AAC under 4 s of picture.
    const QString first = media("first.mp4", stageTest::picture("320x240", "25", 4) +
                                                 QStringList{"-f", "lavfi", "-i", "sine=f=440:r=44100:duration=3.5", "-c:v",
                                                             "mpeg4", "-c:a", "aac", "-ac", "2"});
    const QString second = media("second.mp4", stageTest::picture("320x240", "25", 3) + stageTest::tone(3) +
                                                   QStringList{"-c:v", "mpeg4", "-c:a", "aac"});
    auto title1 = addTitle(first);
    ASSERT_TRUE(title1);
    ASSERT_TRUE(title1->addVideo(project->getSource(second), 0));
    ASSERT_EQ(title1->audioTracks.Count(), 1);
    ASSERT_TRUE(title1->audioTracks.Item(0)->addSource(project->getSource(second), 1));
    title1->targetAspect = 0;
    // Title 2: 16:9 with AC-3 5.1 and 44.1 kHz MP3 as tracks en and fr, and a subtitle in de.
    const QString wide = media("wide.mkv", stageTest::picture("320x180", "25", 3) + stageTest::tone(3, "5.1") +
                                               QStringList{"-f", "lavfi", "-i", "sine=f=220:r=44100:duration=3", "-map", "0",
                                                           "-map", "1", "-map", "2", "-c:v", "mpeg2video", "-aspect",
                                                           "16:9", "-c:a:0", "ac3", "-c:a:1", "libmp3lame", "-ac:a:1", "2"});
    auto title2 = addTitle(wide);
    ASSERT_TRUE(title2);
    ASSERT_EQ(title2->audioTracks.Count(), 2);
    title2->targetAspect = 1;
    title2->audioTracks.Item(0)->Language = languageIndex("en");
    title2->audioTracks.Item(1)->Language = languageIndex("fr");
    addSubtitle(*title2, "de.srt",
                "1\n00:00:00,300 --> 00:00:00,900\nEins\n\n2\n00:00:01,000 --> 00:00:01,700\nZwei\n\n"
                "3\n00:00:01,900 --> 00:00:02,600\nDrei\n\n",
                languageIndex("de"));
    ASSERT_NO_FATAL_FAILURE(saveAndLoad("road & disc"));

    const QStringList lines = encode();
    QStringList headers;
    for (const QString& line : lines)
        if (allHeaders.contains(line))
            headers << line;
    EXPECT_EQ(headers, allHeaders);
    EXPECT_EQ(lines.last(), "Finished.") << encodeLogText().toStdString();
    EXPECT_EQ(modEncode::lastOutcome(), modEncode::runOutcome::finished);

    const QStringList disc = lsdvd();
    const QString listing = disc.join(u'\n');
    EXPECT_EQ(disc.filter(QRegularExpression("^Title: ")).size(), 2) << listing.toStdString();
    const QStringList lengths = disc.filter(QRegularExpression("^Title: "));
    ASSERT_EQ(lengths.size(), 2);
    // Each title within a frame of its sources' frames over the rate.
    const auto seconds = [](const QString& line) {
        const QRegularExpressionMatch m = QRegularExpression("Length: (\\d+):(\\d+):(\\d+\\.\\d+)").match(line);
        return m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
    };
    EXPECT_NEAR(seconds(lengths[0]), 7.0, 0.041) << lengths[0].toStdString();
    EXPECT_NEAR(seconds(lengths[1]), 3.0, 0.041) << lengths[1].toStdString();
    EXPECT_TRUE(lengths[0].contains("Audio streams: 01, Subpictures: 00")) << lengths[0].toStdString();
    EXPECT_TRUE(lengths[1].contains("Audio streams: 02, Subpictures: 01")) << lengths[1].toStdString();
    EXPECT_TRUE(listing.contains("Aspect ratio: 4/3")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("Aspect ratio: 16/9")) << listing.toStdString();
    const QStringList audio = disc.filter(QRegularExpression("^\\s*Audio: \\d"));
    ASSERT_EQ(audio.size(), 3) << listing.toStdString();
    EXPECT_TRUE(audio[1].contains("Language: en") && audio[1].contains("Channels: 6")) << audio[1].toStdString();
    EXPECT_TRUE(audio[2].contains("Language: fr") && audio[2].contains("Channels: 2")) << audio[2].toStdString();
    for (const QString& a : audio)
        EXPECT_TRUE(a.contains("Frequency: 48000")) << a.toStdString();
    EXPECT_EQ(disc.filter(QRegularExpression("^\\s*Subtitle: 01, Language: de")).size(), 1) << listing.toStdString();

    EXPECT_EQ(probe(vob(1), "v", "display_aspect_ratio"), "4:3");
    EXPECT_EQ(probe(vob(2), "v", "display_aspect_ratio"), "16:9");
    EXPECT_EQ(probe(vob(2), "s", "codec_name"), "dvd_subtitle");
    EXPECT_EQ(probe(vob(2), "a", "sample_rate"), "48000\n48000");
    expectSoundEndsWithPicture(vob(1), 0.04);
    expectSoundEndsWithPicture(vob(2), 0.04);
    EXPECT_EQ(leftOver(), QStringList()) << listing.toStdString();
    if (qEnvironmentVariableIsSet("MAIN_ROAD_SHOW"))
        std::cout << listing.toStdString() << encodeLogText().toStdString();
}

TEST_F(MainRoad, anNtscProjectWithTheDefaultMenusBecomesADisc)
{
    project->targetFormat = 1;
    project->menuTemplateName = "Default";
    project->Title = "Road & Disc";
    const QString normal = media("normal.mp4", stageTest::picture("320x240", "30000/1001", 2) + stageTest::tone(2) +
                                                   QStringList{"-c:v", "mpeg4", "-c:a", "aac"});
    const QString wide = media("wide.mp4", stageTest::picture("320x180", "30000/1001", 2) + stageTest::tone(2) +
                                               QStringList{"-c:v", "mpeg4", "-aspect", "16:9", "-c:a", "aac"});
    auto title1 = addTitle(normal);
    auto title2 = addTitle(wide);
    ASSERT_TRUE(title1 && title2);
    title1->targetAspect = 0;
    title2->targetAspect = 1;
    ASSERT_NO_FATAL_FAILURE(saveAndLoad("ntsc"));
    testSupport::writeBytes(destination("my_menud.mpg"), "the user's own");

    const QStringList lines = encode();
    EXPECT_EQ(lines.last(), "Finished.") << encodeLogText().toStdString();
    const QStringList disc = lsdvd();
    const QString listing = disc.join(u'\n');
    const QStringList titles = disc.filter(QRegularExpression("^Title: "));
    ASSERT_EQ(titles.size(), 2) << listing.toStdString();
    for (const QString& title : titles)
        EXPECT_TRUE(title.contains("Length: 00:00:02.0") || title.contains("Length: 00:00:01.9")) << title.toStdString();
    EXPECT_TRUE(listing.contains("Format: NTSC, Aspect ratio: 4/3, Width: 720, Height: 480")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("Format: NTSC, Aspect ratio: 16/9, Width: 720, Height: 480")) << listing.toStdString();
    EXPECT_TRUE(QFileInfo(destination("dvd/VIDEO_TS/VIDEO_TS.VOB")).size() > 0) << "the root menu";
    EXPECT_TRUE(QFileInfo(destination("dvd/VIDEO_TS/VTS_01_0.VOB")).size() > 0) << "the title's menus";
    EXPECT_EQ(testSupport::readBytes(destination("my_menud.mpg")), "the user's own");
    EXPECT_EQ(probe(vob(1), "v", "display_aspect_ratio"), "4:3");
    EXPECT_EQ(probe(vob(2), "v", "display_aspect_ratio"), "16:9");
    expectSoundEndsWithPicture(vob(1), 1001.0 / 30000.0);
    expectSoundEndsWithPicture(vob(2), 1001.0 / 30000.0);
    EXPECT_EQ(leftOver(), QStringList({"my_menud.mpg"})) << listing.toStdString();
}

// The program itself, as a script or a scheduler would start it: a saved project, no window, no
// person; the run makes a disc and only then ends with success.
TEST_F(MainRoad, theProgramMakesADiscUnattendedFromASavedProject)
{
    const QString clip = media("clip.mp4", stageTest::picture("320x240", "25", 3) + stageTest::tone(3) +
                                              QStringList{"-c:v", "mpeg4", "-c:a", "aac"});
    ASSERT_TRUE(addTitle(clip));
    testSupport::TempFolder home, data, temp, out;
    project->destinationDir = out.file("unattended disc");
    const QString file = media_.file("unattended.vlproj");
    ASSERT_TRUE(project->Serialize(file));

    // Declared after the folders and so destroyed before them: when an assertion fails, QProcess
    // kills the program first, and the folders go afterwards.
    QProcess program;
    startUnattended(program, home, data, temp, file);
    // Five minutes is a limit, not an expected time. A program that waited for somebody to answer
    // a dialog would run into it.
    ASSERT_TRUE(program.waitForFinished(300000)) << "the program did not end by itself";
    const QString mainLog = QString::fromUtf8(testSupport::readBytes(data.file("vorlan.log")));
    const QString runLog = QString::fromUtf8(testSupport::readBytes(project->destinationDir + "/vorlan.log"));
    // The exit code is valid because the program has ended by now. Both logs are printed, since a
    // failure before the encode began would show in the main log.
    ASSERT_EQ(program.exitCode(), 0) << mainLog.toStdString() << runLog.toStdString();
    EXPECT_TRUE(runLog.endsWith("Finished.\r\n")) << runLog.toStdString();

    int status = 0;
    const QString disc = muxTestMedia::run("lsdvd", {"-a", "-s", project->destinationDir + "/dvd"}, {}, &status);
    EXPECT_EQ(QStringList(disc.split(u'\n').filter(QRegularExpression("^Title: "))).size(), 1) << disc.toStdString();
    // 75 frames at 25 a second are exactly 3 s.
    EXPECT_TRUE(disc.contains("Length: 00:00:03.00")) << disc.toStdString();
    expectSoundEndsWithPicture(project->destinationDir + "/dvd/VIDEO_TS/VTS_01_1.VOB", 0.04);
}

// Stopped by the system (a shutdown, a scheduler) during the video encode, the program ends the
// encoder and itself soon, in order, and reports no success; killed outright, it leaves no tool
// behind either.
TEST_F(MainRoad, theProgramStoppedDuringTheEncodeEndsSoonWithFailureAndLeavesNoTool)
{
    testSupport::TempFolder home, data, temp, out;
    QProcess program;
    ASSERT_TRUE(startUntilTheEncoderRuns(program, home, data, temp, out))
        << programRunLog().toStdString();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    // Generous on a loaded machine; the program takes well under a second here.
    ASSERT_TRUE(program.waitForFinished(10000)) << "the program did not end after SIGTERM";
    // Death by an unhandled SIGTERM would count as CrashExit. A normal exit with code 1 shows that
    // the program caught the signal, ended by itself and reported failure.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(testSupport::processesHolding(project->destinationDir), QStringList());
    EXPECT_EQ(testSupport::processesHolding(data.path()), QStringList());
    const QString runLog = programRunLog();
    EXPECT_FALSE(runLog.endsWith("Finished.\r\n")) << runLog.toStdString();
    // The header of a later stage would show that the run went on after the signal instead of
    // stopping in the video encode.
    EXPECT_FALSE(runLog.contains("Encoding audio...")) << runLog.toStdString();
    EXPECT_TRUE(QFileInfo::exists(project->destinationDir + "/errorlog.txt"));
    // The closing line of the main log shows that the program got to the end of its orderly
    // shutdown.
    const QString mainLog = QString::fromUtf8(testSupport::readBytes(data.file("vorlan.log")));
    EXPECT_TRUE(mainLog.endsWith("Bye-bye.\r\n")) << mainLog.toStdString();
}

TEST_F(MainRoad, theProgramKilledDuringTheEncodeLeavesNoTool)
{
    testSupport::TempFolder home, data, temp, out;
    QProcess program;
    ASSERT_TRUE(startUntilTheEncoderRuns(program, home, data, temp, out))
        << programRunLog().toStdString();
    // On Unix this sends SIGKILL, which no handler can catch, so the program gets no chance to
    // stop the encoder itself.
    program.kill();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    // The encoder dies with its parent; the kernel may take a moment to deliver it.
    QElapsedTimer waited;
    waited.start();
    QStringList left = testSupport::processesHolding(project->destinationDir);
    // An empty list ends the wait at once; after ten seconds the processes still found make the
    // check below fail and are named in its message.
    while (!left.isEmpty() && waited.elapsed() < 10000) {
        QThread::msleep(100);
        left = testSupport::processesHolding(project->destinationDir);
    }
    EXPECT_EQ(left, QStringList());
}

// Grainy pictures: a first picture so large that mplex's own run-in let it arrive late. Both
// titles multiplex without an under-run at the automatic rate and at 3000 kbit/s, the authoring
// tool takes them, and every picture reaches the disc.
class GrainyRoad : public MainRoad, public ::testing::WithParamInterface<int> {};

TEST_P(GrainyRoad, grainySdAndHdTitlesBecomeADiscWithEveryPicture)
{
    project->targetBitrate = GetParam() == 0 ? 0 : 8;
    project->customBitrate = GetParam();
    const QStringList grain{"-c:v", "mpeg4", "-q:v", "8", "-c:a", "aac"};
    const QString sd = media("grain-sd.mp4", stageTest::picture("720x576", "25", 8) + stageTest::tone(8) +
                                                 QStringList{"-vf", "noise=alls=20:allf=t"} + grain);
    const QString hd = media("grain-hd.mp4", stageTest::picture("1280x720", "25", 8) + stageTest::tone(8) +
                                                 QStringList{"-vf", "noise=alls=25:allf=t"} + grain);
    auto title1 = addTitle(sd);
    auto title2 = addTitle(hd);
    ASSERT_TRUE(title1 && title2);
    title1->targetAspect = 0;
    title2->targetAspect = 1;
    project->destinationDir = run.folder() + "grain";
    ASSERT_TRUE(QDir().mkpath(project->destinationDir));

    const QStringList lines = encode();
    ASSERT_EQ(lines.last(), "Finished.") << encodeLogText().toStdString();
    const QString rate = QString::number(GetParam() == 0 ? 9000 : GetParam());
    EXPECT_EQ(lines.filter("Target BitRate : " + rate + " Kbit/s").size(), 2) << encodeLogText().toStdString();
    for (int t = 0; t < 2; ++t) {
        const QString mplex = QString::fromUtf8(testSupport::readBytes(destination(QStringLiteral("mplex_title%1.txt").arg(t))));
        EXPECT_TRUE(mplex.contains("MUX STATUS: no under-runs detected.")) << mplex.toStdString();
        EXPECT_FALSE(mplex.contains("too late")) << mplex.toStdString();
    }
    const QString author = QString::fromUtf8(testSupport::readBytes(destination("dvdauthor.txt")));
    EXPECT_FALSE(author.contains("ERR:")) << author.toStdString();
    EXPECT_EQ(titleLengths(), QList<double>({8.0, 8.0})) << lsdvd().join(u'\n').toStdString();
    for (int titleSet = 1; titleSet <= 2; ++titleSet) {
        EXPECT_EQ(probe(vob(titleSet), "v", "nb_read_frames", true), "200") << titleSet;
        expectSoundEndsWithPicture(vob(titleSet), 0.04);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, GrainyRoad, ::testing::Values(0, 3000),
                         [](const ::testing::TestParamInfo<int>& rate) {
                             return rate.param == 0 ? std::string("auto") : std::to_string(rate.param) + "kbits";
                         });

// Sound from a file of its own, longer or shorter than the picture it plays under: every track
// ends with its title's video, the longer cut, the shorter padded with silence.
TEST_F(MainRoad, separateSoundFilesEndWithTheirTitlesPicture)
{
    const QString silent = media("silent.mp4", stageTest::picture("320x240", "25", 4) + QStringList{"-c:v", "mpeg4"});
    const QString voiced = media("voiced.mp4", stageTest::picture("320x240", "25", 3) + stageTest::tone(3) +
                                                   QStringList{"-c:v", "mpeg4", "-c:a", "aac"});
    const QString longer = media("longer.mp3", QStringList{"-f", "lavfi", "-i", "sine=f=330:r=44100:duration=7", "-c:a", "libmp3lame"});
    const QString shorter = media("shorter.wav", stageTest::tone(1.3));
    auto title1 = addTitle(silent);
    auto title2 = addTitle(voiced);
    ASSERT_TRUE(title1 && title2);
    ASSERT_EQ(title1->audioTracks.Count(), 0);
    ASSERT_TRUE(title1->addTrack(project->getSource(longer), 0));
    ASSERT_TRUE(title2->addTrack(project->getSource(shorter), 0));
    ASSERT_TRUE(title2->addTrack(project->getSource(longer), 0));
    ASSERT_NO_FATAL_FAILURE(saveAndLoad("separate"));

    const QStringList lines = encode();
    ASSERT_EQ(lines.last(), "Finished.") << encodeLogText().toStdString();
    EXPECT_EQ(titleLengths(), QList<double>({4.0, 3.0})) << lsdvd().join(u'\n').toStdString();
    EXPECT_EQ(lsdvd().filter(QRegularExpression("^\\s*Audio: \\d")).size(), 4);
    expectSoundEndsWithPicture(vob(1), 0.04);
    expectSoundEndsWithPicture(vob(2), 0.04);
}

// A film title of two parts of 121 and 100 pictures, flagged for 2:3 pulldown: on the disc the
// field order runs on unbroken over the join, no picture is lost, and the sound ends with them.
TEST_F(MainRoad, aTwoPartFilmKeepsItsFieldOrderOverTheJoin)
{
    project->targetFormat = 2;
    project->halfRes = 1;
    const auto film = [this](const QString& name, int pictures) {
        const double seconds = pictures * 1001.0 / 24000;
        return media(name, stageTest::picture("320x240", "24000/1001", 10) + stageTest::tone(seconds) +
                               QStringList{"-frames:v", QString::number(pictures), "-c:v", "mpeg4", "-c:a", "aac"});
    };
    auto title = addTitle(film("reel1.mp4", 121));
    ASSERT_TRUE(title);
    ASSERT_TRUE(title->addVideo(project->getSource(film("reel2.mp4", 100)), 0));
    ASSERT_EQ(title->audioTracks.Count(), 1);
    ASSERT_TRUE(title->audioTracks.Item(0)->addSource(project->getSource(media_.file("reel2.mp4")), 1));
    ASSERT_NO_FATAL_FAILURE(saveAndLoad("film"));

    const QStringList lines = encode();
    ASSERT_EQ(lines.last(), "Finished.") << encodeLogText().toStdString();
    const QList<double> lengths = titleLengths();
    ASSERT_EQ(lengths.size(), 1) << lsdvd().join(u'\n').toStdString();
    EXPECT_NEAR(lengths[0], 221 * 1001.0 / 24000, 0.041);
    const auto flags = testSupport::pulldownFlags(vob(1));
    EXPECT_EQ(flags.size(), 221);
    EXPECT_EQ(testSupport::fieldOrderBreaks(flags), QList<qsizetype>());
    expectSoundEndsWithPicture(vob(1), 1001.0 / 24000);
}

// MPEG-4 Part 2 in Matroska, which mkvextract does not take out of the file: the encoder reads
// the file itself, and the disc's sound ends with its picture.
TEST_F(MainRoad, anMpeg4PartTwoMatroskaVideoBecomesADisc)
{
    const QString clip = media("part2.mkv", stageTest::picture("640x480", "25", 3) + stageTest::tone(3) +
                                                QStringList{"-c:v", "mpeg4", "-c:a", "ac3"});
    ASSERT_TRUE(addTitle(clip));
    ASSERT_NO_FATAL_FAILURE(saveAndLoad("part2"));

    const QStringList lines = encode();
    ASSERT_EQ(lines.last(), "Finished.") << encodeLogText().toStdString();
    EXPECT_FALSE(encodeLogText().contains("mkvextract")) << encodeLogText().toStdString();
    EXPECT_EQ(titleLengths(), QList<double>({3.0})) << lsdvd().join(u'\n').toStdString();
    expectSoundEndsWithPicture(vob(1), 0.04);
    EXPECT_EQ(leftOver(), QStringList());
}
