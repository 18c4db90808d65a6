/*
 * Makes encode runs fail or abort and reads back the errorlog.txt that modEncode::encodeProject
 * leaves in the destination folder. The fixture deletes the title's clip once it is added, points
 * HOME at the run's folder and plants tool logs, so the report has a failure to tell, a path to
 * shorten and files to choose from. Drives come from a fakeDisks handed to diskSpace::setQuery
 * before the run, or from the system where a test installs none. The last test checks the drive
 * type numbers without a run.
 */
#include "platform/diskSpace.h"
#include "stageTestSupport.h"
#include <QFileInfo>
#include <QStorageInfo>
#include <QRegularExpression>

namespace {

// File systems as the report's test wants them.
class fakeDisks : public diskSpace::Query {
public:
    QList<diskSpace::volume> volumes;
    // Every path gets the first volume, so volumes must be filled before the run: first() needs a
    // list that is not empty.
    diskSpace::volume at(const QString&) override { return volumes.first(); }
    QList<diskSpace::volume> mounted() override { return volumes; }
};

// A run of the real stages whose first source is gone, with the home folder the test's own.
class ErrorReport : public stageTest::StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        savedHome_ = qgetenv("HOME");
        // run.folder() ends in a slash, which HOME must not have. With it cut, the path written to
        // the mplex log below has to come out as ~/x.
        qputenv("HOME", QFile::encodeName(run.folder().chopped(1)));
        unattended = false;
        encodeWarnings = "NoFreeSpace | ";
        project->menuTemplateName = "None";
        project->createISO = 0;
        project->enableBurning = 0;
        const QString clip = media("clip.mkv", stageTest::picture("160x120", "25", 1) + stageTest::tone(1));
        ASSERT_TRUE(addTitle(clip));
        project->Titles.Item(0)->Name = "First";
        // The clip goes after addTitle has taken it: the project is complete, and the run fails in
        // its video stage.
        QFile::remove(clip);
        modEncode::encodeLog.reset();
        // Tool logs by the run's names: one short, one long; a user's text and a name that only
        // differs in case are no logs of the run.
        testSupport::writeBytes(destination("mplex_title9.txt"), "short " + QFile::encodeName(run.folder()) + "x");
        // 1448 bytes with another letter on each side of the cut, so a tail of the wrong length or
        // from the wrong end shows.
        testSupport::writeBytes(destination("ffmpeg_video_title9_source0.txt"), QByteArray(1000, 'a') + QByteArray(448, 'z'));
        testSupport::writeBytes(destination("notes.txt"), "the user's notes");
        testSupport::writeBytes(destination("ERRORLOG.TXT"), "capitals");
        testSupport::writeBytes(destination("errorlog.txt"), "the last run's report");
    }
    void TearDown() override
    {
        qputenv("HOME", savedHome_);
        diskSpace::setQuery(nullptr);
        encodeWarnings.clear();
        StageTest::TearDown();
    }
    QString report() const { return QString::fromUtf8(testSupport::readBytes(destination("errorlog.txt"))); }
    encodeTest::testRoutines routines;

private:
    QByteArray savedHome_;
};

}

TEST_F(ErrorReport, aFailedRunIsReportedInItsFrameAndOrder)
{
    auto disks = std::make_unique<fakeDisks>();
    // Bytes go in and units of 1024 * 1024 come out: 3LL << 30 is reported as 3072. The false of
    // the second volume makes it a single "not ready" line without figures.
    disks->volumes = {{"/", "system", 2, "ext4", true, 3LL << 30, 4LL << 30, 10LL << 30},
                      {"/media/cdrom", "", 4, "iso9660", false, 0, 0, 0}};
    diskSpace::setQuery(std::move(disks));
    modEncode::encodeProject();
    ASSERT_EQ(run.errorWindow.errors.size(), 1);
    EXPECT_TRUE(run.errorWindow.errors[0].startsWith("-1 from encodeVideo: ")) << run.errorWindow.errors[0].toStdString();

    const QString text = report();
    const QStringList lines = text.split("\r\n");
    EXPECT_EQ(lines.first(), "[code]");
    EXPECT_EQ(lines[1], "Vorlan error log");
    EXPECT_TRUE(text.endsWith("[/code]\r\n"));
    // The sections in their order.
    qsizetype at = 0;
    const QStringList sections = {"*** Project info", "EncodeProf ", "WhenPlayed ", "*** Warnings given\r\nNoFreeSpace | \r\n",
                                "*** Titles\r\n0 - First\r\n    ChaptCount ", "*** Project sources\r\n    /",
                                "    Stream 0 (2)", "*** vorlan.log", "Encoding video...",
                                run.errorWindow.errors[0], "*** ffmpeg_video_title9_source0.txt\r\n" "zzzz",
                                "*** mplex_title9.txt\r\nshort ~/x   ", "*** Project destination folder",
                                "    errorlog.txt\t", "    ffmpeg_video_title9_source0.txt\t1448\r\n", "    notes.txt\t",
                                "*** Drives\r\n    / - system - 2\r\n    FS ext4\r\n    AvailSpace 3072\r\n"
                                "    FreeSpace 4096\r\n    TotalSize 10240\r\n/media/cdrom - not ready\r\n[/code]"};
    for (const QString& section : sections) {
        // Searching from the previous hit proves the order: a section that stands too early is not
        // found and gives -1. A miss leaves the position alone, so the later sections are still
        // judged.
        const qsizetype next = text.indexOf(section, at);
        EXPECT_GE(next, at) << section.toStdString();
        if (next >= 0)
            at = next;
    }
    // A tail is the last 448 bytes, padded to 1024 characters; the report itself is never tailed.
    const QString longTail = "*** ffmpeg_video_title9_source0.txt\r\n";
    const qsizetype tail = text.indexOf(longTail) + longTail.size();
    // 448 letters and 576 spaces make the 1024 characters, and the line end brings the compared
    // piece to 1026.
    EXPECT_EQ(text.mid(tail, 1026), QString(448, 'z') + QString(576, ' ') + "\r\n");
    // The leading stars matter: the same names may stand in the folder listing, but must not head
    // a quoted log.
    EXPECT_FALSE(text.contains("*** errorlog.txt"));
    EXPECT_FALSE(text.contains("*** ERRORLOG.TXT"));
    EXPECT_FALSE(text.contains("*** notes.txt"));
    EXPECT_FALSE(text.contains("the last run's report"));
    EXPECT_FALSE(text.contains(run.folder().chopped(1)));
}

TEST_F(ErrorReport, anAbortedRunHasNoMessageLineAndAnUnattendedOneNoWindow)
{
    unattended = true;
    // The abort comes from the first stage itself, so the run has started and logged its header
    // but has no error message to show.
    modEncode::runRoutines().stages[0].routine = [] { modEncode::abortRequested = -1; };
    modEncode::encodeProject();
    unattended = false;
    EXPECT_TRUE(run.errorWindow.errors.isEmpty());
    EXPECT_EQ(run.errorWindow.shown, 0);
    const QString text = report();
    // The planted errorlog.txt lacks this line, so finding it also proves that the report was
    // written anew.
    EXPECT_TRUE(text.contains("Encoding video...\r\n"));
    EXPECT_FALSE(text.contains("Aborted by user."));
    EXPECT_FALSE(text.contains(" from "));
}

// The system's own drives: mount points and sizes, never a device or a mount source.
TEST_F(ErrorReport, theSystemsDrivesNameNoDevice)
{
    modEncode::encodeProject();
    const QString text = report();
    // Drives is the report's last section, so everything from its heading on belongs to it.
    const QString drives = text.mid(text.indexOf("*** Drives"));
    EXPECT_TRUE(drives.contains(QRegularExpression("\r\n    / - [^\r\n]* - \\d\r\n    FS "))) << drives.toStdString();
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        const QString device = QString::fromUtf8(storage.device());
        if (device.startsWith("/dev/") && device != storage.rootPath()) {
            // The character after the name keeps /dev/sda1 from matching inside /dev/sda10.
            EXPECT_FALSE(drives.contains(device + "\r\n") || drives.contains(device + " ")) << device.toStdString();
        }
    }
}

TEST(DriveTypes, byFileSystem)
{
    // The optical file systems give 4 whatever the removable flag says: iso9660 is tried with
    // true, udf with false.
    const QList<std::tuple<QString, bool, int>> cases = {{"ext4", false, 2}, {"vfat", true, 1}, {"nfs4", false, 3},
                                                          {"cifs", false, 3}, {"tmpfs", false, 5}, {"iso9660", true, 4},
                                                          {"udf", false, 4}};
    for (const auto& [fs, removable, type] : cases)
        EXPECT_EQ(diskSpace::driveTypeOf(fs, removable), type) << fs.toStdString();
}
