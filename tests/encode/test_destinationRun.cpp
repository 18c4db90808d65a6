#include "core/modDestinationFiles.h"
#include "encode/muxTestMedia.h"
#include "encode/stageTestSupport.h"
#include "platform/fileLock.h"
#include "render/clsSubFile.h"
#include "render/modSubFacts.h"
#include <QDirIterator>
#include <gtest/gtest.h>

// The real program, unattended, on a destination that is busy or hostile, and on projects that
// cannot be encoded whole: it ends with failure and says why on the main log and on standard
// error, or it makes its disc without writing anything outside its own files.
namespace {

class UnattendedRun : public stageTest::StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        if (!langCodes)
            langCodes = modUtil::loadDictionary(testSupport::programDir() + "data/langcodes.txt");
        project->menuTemplateName = "None";
        project->targetBitrate = 8;
        project->customBitrate = 3000;
        project->customSize = 4480;
        project->createISO = 0;
        project->enableBurning = 0;
        project->destinationDir = out.file("disc");
        clip = media("clip.mp4", stageTest::picture("320x240", "25", 2) + stageTest::tone(2) +
                                     QStringList{"-c:v", "mpeg4", "-c:a", "aac"});
    }

    struct ended {
        int exitCode = -1;
        QString errors, mainLog;
    };
    // Saves the project and runs the program on it to its end.
    ended runProgram()
    {
        const QString file = media_.file("project.vlproj");
        EXPECT_TRUE(project->Serialize(file));
        QProcess program;
        startUnattended(program, home, data, temp, file);
        ended result;
        if (!program.waitForFinished(300000)) {
            ADD_FAILURE() << "the program did not end by itself";
            program.kill();
            program.waitForFinished();
            return result;
        }
        result.exitCode = program.exitCode();
        result.errors = QString::fromLocal8Bit(program.readAllStandardError());
        result.mainLog = QString::fromUtf8(testSupport::readBytes(data.file("vorlan.log")));
        return result;
    }
    QString D(const QString& name) const { return project->destinationDir + u'/' + name; }

    testSupport::TempFolder home, data, temp, out, outside;
    QString clip;
};

// Every file under the folder by its path below it, links included.
QStringList filesUnder(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

}

// A title, an audio track or a subtitle that the project names but that cannot be loaded ends
// the run before anything is encoded: one line for each on the main log and standard error.
TEST_F(UnattendedRun, aProjectThatCannotBeLoadedWholeIsNotEncoded)
{
    const QString sound = media("sound.mp4", stageTest::tone(2) + QStringList{"-c:a", "aac"});
    const auto title = addTitle(clip);
    ASSERT_TRUE(title);
    title->Name = "Film";
    ASSERT_TRUE(title->addTrack(project->getSource(sound), 0));
    const QString subtitle = media_.file("film.srt");
    testSupport::writeBytes(subtitle, "1\n00:00:00,500 --> 00:00:01,500\nHallo\n\n");
    clsSubFile subFile;
    ASSERT_TRUE(subFile.openFrom(subtitle, 65001));
    title->addSub(modSubFacts::of(subFile));
    const QString file = media_.file("project.vlproj");
    ASSERT_TRUE(project->Serialize(file));
    QFile::remove(sound);
    QFile::remove(subtitle);

    QProcess program;
    startUnattended(program, home, data, temp, file);
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    const QString mainLog = QString::fromUtf8(testSupport::readBytes(data.file("vorlan.log")));
    EXPECT_EQ(program.exitCode(), 1);
    for (const QString& line : QStringList{"Not loaded: Audio track 2 of title \"Film\" could not be added.",
                                           "Not loaded: Unable to find the subtitle file " + subtitle + ".",
                                           "The project was not loaded whole, so nothing was encoded."}) {
        EXPECT_TRUE(errors.contains(line + "\n")) << errors.toStdString();
        EXPECT_TRUE(mainLog.contains(line + "\r\n")) << mainLog.toStdString();
    }
    EXPECT_FALSE(mainLog.contains("Running in unattended mode, starting encoding.")) << mainLog.toStdString();
    EXPECT_FALSE(QFileInfo::exists(D("vorlan.log")));
}

// The reason of a failure reaches whoever started the run: here the encode log cannot be made.
TEST_F(UnattendedRun, theFailureMessageGoesToTheMainLogAndStandardError)
{
    ASSERT_TRUE(addTitle(clip));
    QDir().mkpath(D("vorlan.log"));
    const ended run = runProgram();
    EXPECT_EQ(run.exitCode, 1);
    const QString message = "-1 from clsLog: Unable to create text file. " + D("vorlan.log");
    EXPECT_TRUE(run.errors.contains(message + "\n")) << run.errors.toStdString();
    EXPECT_TRUE(run.mainLog.contains(message + "\r\n")) << run.mainLog.toStdString();
}

// A Matroska video that mkvextract cannot write out (here its output name is a folder) ends the
// run with failure, and the reason reaches the main log and standard error.
TEST_F(UnattendedRun, aMatroskaVideoThatCannotBeExtractedEndsTheRunWithItsReason)
{
    ASSERT_TRUE(addTitle(media("clip.mkv", stageTest::picture("320x240", "25", 2) + stageTest::tone(2) +
                                               QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "ac3"})));
    ASSERT_TRUE(QDir().mkpath(D("mkvtemp")));
    const ended run = runProgram();
    EXPECT_EQ(run.exitCode, 1);
    const QString message = "-1 from encodeVideo: Could not extract stream from Matroska file.";
    EXPECT_TRUE(run.errors.contains(message + "\n")) << run.errors.toStdString();
    EXPECT_TRUE(run.mainLog.contains(message + "\r\n")) << run.mainLog.toStdString();
    EXPECT_FALSE(QFileInfo::exists(D("dvd/VIDEO_TS/VIDEO_TS.IFO")));
}

// A second run on a destination that another run holds is refused before it touches anything.
TEST_F(UnattendedRun, aDestinationInUseByAnotherRunIsRefused)
{
    ASSERT_TRUE(addTitle(clip));
    QDir().mkpath(project->destinationDir);
    testSupport::writeBytes(D("vorlan.log"), "the other run's log");
    fileLock other;
    ASSERT_EQ(other.acquire(D(modDestinationFiles::lockFileName())), fileLock::state::held);
    const ended run = runProgram();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.mainLog.contains("Message: The destination folder " + project->destinationDir +
                                     " is in use by another run.\r\n"))
        << run.mainLog.toStdString();
    EXPECT_EQ(testSupport::readBytes(D("vorlan.log")), "the other run's log");
    EXPECT_EQ(filesUnder(project->destinationDir), QStringList({"vorlan.lock", "vorlan.log"}));
}

// Every work name of a run made a link to a file elsewhere: the next run replaces the links with
// its own files and leaves every target as it was; the lock file an earlier run left blocks nothing.
TEST_F(UnattendedRun, noFileIsWrittenThroughALink)
{
    const auto title = addTitle(clip);
    ASSERT_TRUE(title);
    const QString subtitle = media_.file("film.srt");
    testSupport::writeBytes(subtitle, "1\n00:00:00,500 --> 00:00:01,500\nHallo\n\n");
    clsSubFile subFile;
    ASSERT_TRUE(subFile.openFrom(subtitle, 65001));
    title->addSub(modSubFacts::of(subFile));
    title->Subtitles.Item(0)->codePage = 65001;
    project->keepFiles = 1;
    project->createISO = 1;
    ended run = runProgram();
    ASSERT_EQ(run.exitCode, 0) << run.mainLog.toStdString() << run.errors.toStdString();

    // The names the run made, in the destination and in the temporary folder.
    QStringList made;
    for (const QString& name : filesUnder(project->destinationDir))
        if (name != modDestinationFiles::lockFileName())
            made << D(name);
    for (const QString& name : filesUnder(temp.path()))
        made << temp.file(name);
    // Those it made and removed again.
    made << D("spumux.sh") << D("title0.temp");
    for (const char* name : {"0.0.m2v", "title0.mpg", "spu0_0_0.png", "dvdauthor.xml", "vorlan.log", "dvd.iso",
                                "dvd/VIDEO_TS/VTS_01_1.VOB"})
        EXPECT_TRUE(made.contains(D(name))) << name;
    QMap<QString, QByteArray> targets;
    for (qsizetype i = 0; i < made.size(); ++i) {
        const QString target = outside.file(QString::number(i));
        targets.insert(target, "outside " + QByteArray::number(i));
        testSupport::writeBytes(target, targets.value(target));
        QFile::remove(made[i]);
        ASSERT_TRUE(QFile::link(target, made[i])) << made[i].toStdString();
    }

    run = runProgram();
    ASSERT_EQ(run.exitCode, 0) << run.mainLog.toStdString() << run.errors.toStdString();
    for (auto it = targets.cbegin(); it != targets.cend(); ++it)
        EXPECT_EQ(testSupport::readBytes(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(filesUnder(outside.path()).size(), made.size());
    for (const QString& name : made)
        EXPECT_FALSE(QFileInfo(name).isSymLink()) << name.toStdString();
    int status = 0;
    const QString disc = muxTestMedia::run("lsdvd", {"-a", "-s", D("dvd")}, {}, &status);
    EXPECT_TRUE(disc.contains("Title: 01")) << disc.toStdString();
}
