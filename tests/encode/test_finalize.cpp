/*
 * Runs modEncode::Finalize, which builds the disc image, burns and verifies, without a real
 * burner. Shell scripts in a temporary program folder take the place of the tools and record their
 * arguments, a fake SCSI drive fills burnerList, and fakeMedium answers for the disc. A test sets
 * the project's switches and the fakes' answers, calls the stage through failure(), which yields
 * an empty text on success, and then compares the recorded runs, the files left and the ejects.
 * Records add up over several calls within a test, so loops clear them between cases. One test
 * uses the real genisoimage on an authored folder.
 */
#include "../core/fakeScsiTransport.h"
#include "core/clsBurnerDeviceEnum.h"
#include "encode/modEncodeFinalize.h"
#include "platform/opticalMedium.h"
#include "stageTestSupport.h"
#include "support/projectFixture.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <QRegularExpression>

namespace {

// A drive that answers from memory: its disc states in turn (the last one stays), its free room
// and its content; it records its ejects. Setting abortAt makes the state query that many times in
// act as the user's Abort.
class fakeMedium : public opticalMedium::Access {
public:
    QList<opticalMedium::mediumState> states = {opticalMedium::mediumState::ready};
    // With -1 the stage burns without a complaint about size; a real figure such as 4096 is
    // compared with the image.
    qint64 room = -1;
    QByteArray disc;
    int ejects = 0;
    int stateQueries = 0;
    // 0 leaves the abort off. Queries are counted over the whole test, so stateQueries must be
    // zeroed before this is set.
    int abortAt = 0;

    opticalMedium::mediumState state(const QString& node) override
    {
        EXPECT_EQ(node, "/dev/sr0");
        ++stateQueries;
        if (abortAt && stateQueries >= abortAt)
            modEncode::abortRequested = -1;
        // The list is used up while it is read and must not be empty. A test that needs the same
        // sequence again has to assign it again.
        return states.size() > 1 ? states.takeFirst() : states.first();
    }
    qint64 freeBytes(const QString&) override { return room; }
    bool read(const QString&, qint64 offset, qint64 length, QByteArray& data) override
    {
        data = disc.mid(offset, length);
        // A range that runs past the end fails even though data then holds the part that exists;
        // one that ends exactly at the last byte succeeds.
        return offset + length <= disc.size();
    }
    void eject(const QString&) override { ++ejects; }
};

// A fake tool of the test's program folder: it records its arguments, one a line, then "--", writes
// 6144 zero bytes to the file after "-o" (as an image build would), and exits with the status
// written beside it (0 without one).
void writeFakeTool(const QString& bin, const QString& name)
{
    const QString path = bin + name;
    // Arguments are appended, so several runs stay in one file, parted by the "--" lines. The
    // output file is written before the exit status is looked up, so a failing build still leaves
    // a file behind. Its 6144 bytes are three sectors of 2048.
    testSupport::writeBytes(path, "#!/bin/sh\n"
                                  "d=$(dirname \"$0\"); n=$(basename \"$0\")\n"
                                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$d/$n.args\"\n"
                                  "echo -- >> \"$d/$n.args\"\n"
                                  "o=; for a in \"$@\"; do [ \"$o\" = 1 ] && head -c 6144 /dev/zero > \"$a\"; o=; [ \"$a\" = -o ] && o=1; done\n"
                                  "exit $(cat \"$d/$n.status\" 2>/dev/null || echo 0)\n");
    // A freshly written file has no execute permission, and the stage could not start it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Sets up a burn of a small dvd folder that succeeds as it stands; each test changes just the
// settings it is about. The names d and bin_ are used throughout: the destination folder without a
// closing slash, and the tool folder with one.
class FinalizeStage : public stageTest::StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        savedAppPath_ = appPath;
        appPath = program_.path();
        bin_ = appPath + "bin/";
        QDir().mkpath(bin_);
        // genisoimage is not faked here, because one test needs the real one; the others write
        // their own fake first.
        writeFakeTool(bin_, "growisofs");
        writeFakeTool(bin_, "dvd+rw-format");
        auto drive = std::make_shared<fakeScsi::Drive>();
        drive->node = "/dev/sr0";
        QByteArray inquiry(36, '\0');
        inquiry[0] = 5;
        // The SCSI inquiry reply has fixed fields padded with blanks: 8 characters of vendor, 16
        // of product and 4 of revision, 28 from byte 8 on. The burner name below has the same
        // parts with single blanks, followed by the node.
        inquiry.replace(8, 28, "ACME    DVDRW DRIVE     1.00");
        drive->answer(0x12, inquiry);
        {
            // The fake drive is installed just for the scan; afterwards the stage works from what
            // burnerList has kept.
            fakeScsi::Installed installed({drive});
            burnerList = std::make_unique<clsBurnerDeviceEnum>();
            burnerList->scanDevices();
        }
        auto owned = std::make_unique<fakeMedium>();
        // The pointer is taken before ownership moves to opticalMedium. It only borrows the object
        // and must not be used once TearDown has replaced the access.
        medium = owned.get();
        opticalMedium::setAccess(std::move(owned));
        // Short waits keep the tests without a ready disc quick.
        modFinalize::waitTimes() = {20, 2000};

        d = project->destinationDir;
        project->discLabel = "DVD Video";
        project->burnerName = "ACME DVDRW DRIVE 1.00 (/dev/sr0)";
        project->burnSpeed = "8x";
        project->customSize = 4480;
        project->createISO = 0;
        project->enableBurning = 1;
        project->eraseRW = 0;
        project->verifyDisc = 0;
        project->deleteISO = 0;
        project->ejectTray = 0;
        QDir().mkpath(d + "/dvd/VIDEO_TS");
        // 5000 bytes are deliberately no whole number of sectors; the size check of the folder
        // burn relies on it.
        testSupport::writeBytes(d + "/dvd/VIDEO_TS/VIDEO_TS.IFO", QByteArray(5000, 'i'));
    }
    void TearDown() override
    {
        opticalMedium::setAccess(nullptr);
        burnerList.reset();
        // program_ is destroyed with the fixture, so appPath must stop pointing into it.
        appPath = savedAppPath_;
        StageTest::TearDown();
    }
    // Each run of the fake tool: its arguments.
    QList<QStringList> runsOf(const QString& tool) const
    {
        QList<QStringList> runs;
        QStringList current;
        QFile args(bin_ + tool + ".args");
        if (!args.open(QIODevice::ReadOnly))
            return runs;
        for (const QString& line : QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts)) {
            if (line == "--") {
                // A run counts once its closing "--" is there. Since empty lines are skipped, an
                // empty argument would not show up in the list.
                runs << current;
                current.clear();
            } else {
                current << line;
            }
        }
        return runs;
    }
    void toolExits(const QString& tool, int status) { testSupport::writeBytes(bin_ + tool + ".status", QByteArray::number(status)); }
    // An image as genisoimage would have left it.
    void imageInPlace(const QByteArray& bytes) { testSupport::writeBytes(d + "/dvd.iso", bytes); }

    fakeMedium* medium = nullptr;
    QString d, bin_;

private:
    testSupport::TempFolder program_;
    QString savedAppPath_;
};

}

TEST(FinalizePieces, labelsAndSpeeds)
{
    using modFinalize::volumeLabel;
    EXPECT_EQ(volumeLabel("My \"best\" DVD"), "My best DVD");
    EXPECT_EQ(volumeLabel(""), "");
    EXPECT_EQ(volumeLabel(QString(40, 'a')), QString(32, 'a'));
    // Cut on a character boundary: "é" is two bytes, so 16 of them fill the 32.
    EXPECT_EQ(volumeLabel(QString(20, QChar(0xE9))), QString(16, QChar(0xE9)));
    // The limit counts UTF-8 bytes: one for "a" and two for each of 15 letters make 31, and a
    // sixteenth would need 33.
    EXPECT_EQ(volumeLabel("a" + QString(20, QChar(0xE9))).toUtf8().size(), 31);
    // A text outside the known speeds falls back to 4, and so does "8" without its x.
    const QList<std::pair<QString, int>> speeds = {{"1x", 1}, {"8x", 8}, {"16x", 16}, {"5x", 4}, {"", 4}, {"8", 4}, {"32x", 4}};
    for (const auto& [text, speed] : speeds)
        EXPECT_EQ(modFinalize::speedNumber(text), speed) << text.toStdString();
}

TEST(FinalizePieces, aVolumeIsSizedByItsPrimaryDescriptor)
{
    QByteArray pvd(2048, '\0');
    pvd[0] = 1;
    pvd.replace(1, 5, "CD001");
    // The sector count is stored low byte first from byte 80 on: 0x34, 0x12 is 0x1234, or 4660
    // sectors of 2048 bytes.
    pvd[80] = char(0x34);
    pvd[81] = char(0x12);
    EXPECT_EQ(modFinalize::volumeBytes(pvd), 0x1234 * 2048LL);
    EXPECT_EQ(modFinalize::volumeBytes(QByteArray(2048, '\0')), 0);
}

TEST_F(FinalizeStage, theGrowisofsArgumentsOfEachKindOfBurn)
{
    struct Case {
        const char* name;
        uint8_t createISO, eraseRW;
        QString speed;
        QStringList growisofs;
    };
    const QString iso = d + "/dvd.iso";
    const QList<Case> cases = {
        {"image", 1, 0, "8x", {"-dvd-compat", "-speed=8", "-Z", "/dev/sr0=" + iso}},
        {"folder", 0, 0, "8x", {"-dvd-compat", "-speed=8", "-Z", "/dev/sr0", "-dvd-video", "-udf", "-V", "DVD Video", d + "/dvd"}},
        {"5x", 0, 0, "5x", {"-dvd-compat", "-speed=4", "-Z", "/dev/sr0", "-dvd-video", "-udf", "-V", "DVD Video", d + "/dvd"}},
        {"erase", 1, 1, "16x", {"-dvd-compat", "-speed=16", "-use-the-force-luke=tty", "-Z", "/dev/sr0=" + iso}},
    };
    for (const Case& c : cases) {
        // The fakes append to these files, so the runs of the previous case would be counted
        // again.
        QFile::remove(bin_ + "growisofs.args");
        QFile::remove(bin_ + "dvd+rw-format.args");
        project->createISO = c.createISO;
        project->eraseRW = c.eraseRW;
        project->burnSpeed = c.speed;
        // The image build is the real genisoimage's matter, tested below; here a fake makes it.
        writeFakeTool(bin_, "genisoimage");
        EXPECT_EQ(failure(modEncode::Finalize), "") << c.name;
        EXPECT_EQ(runsOf("growisofs"), QList<QStringList>{c.growisofs}) << c.name;
        const QList<QStringList> erased = {{"-blank", "/dev/sr0"}};
        // Erasing is a separate tool run before the burn, and the burn itself then gets one more
        // argument.
        EXPECT_EQ(runsOf("dvd+rw-format"), c.eraseRW ? erased : QList<QStringList>{}) << c.name;
        const QList<QStringList> built = {{"-dvd-video", "-udf", "-V", "DVD Video", "-o", iso, d + "/dvd"}};
        EXPECT_EQ(runsOf("genisoimage"), c.createISO ? built : QList<QStringList>{}) << c.name;
        // Without this the folder case, which builds no image, would still find the build of the
        // image case before it.
        QFile::remove(bin_ + "genisoimage.args");
    }
    for (const char* log : {"growisofs_isowrite.txt", "growisofs_write.txt", "dvd+rw-format.txt", "genisoimage_isobuild.txt"})
        EXPECT_TRUE(QFileInfo::exists(d + "/" + log)) << log;
    EXPECT_EQ(run.progress.status, "Finalizing");
    EXPECT_TRUE(run.progress.calls.contains("resetStatus"));
}

TEST_F(FinalizeStage, eachBurnIsJudged)
{
    struct Case {
        const char* name;
        uint8_t verify, deleteISO;
        int status;
        bool discMatches;
        qint64 room;
        QString error;
        bool burned, imageStays;
    };
    // Equal to what the fake genisoimage writes, so a disc with these bytes passes the
    // verification.
    const QByteArray image(3 * 2048, '\0');
    const QList<Case> cases = {
        {"good, verified, image deleted", 1, 1, 0, true, -1, "", true, false},
        {"good, image kept", 0, 0, 0, false, -1, "", true, true},
        {"exit 1", 1, 1, 1, true, -1, "-1 from Finalize: Disc was not burned.", true, true},
        {"verify mismatch", 1, 1, 0, false, -1, "-1 from Finalize: Disc verification failed.", true, true},
        {"image too large for the disc", 0, 1, 0, true, 4096, "-1 from Finalize: The DVD (1 MB) is larger than the disc (0 MB).",
         false, true},
    };
    project->createISO = 1;
    project->ejectTray = 1;
    writeFakeTool(bin_, "genisoimage");
    for (const Case& c : cases) {
        QFile::remove(bin_ + "growisofs.args");
        project->verifyDisc = c.verify;
        project->deleteISO = c.deleteISO;
        toolExits("growisofs", c.status);
        // The wrong disc has the right length, so the verification has to notice the content. The
        // second case has the wrong disc too and passes, because it does not verify.
        medium->disc = c.discMatches ? image : QByteArray(image.size(), 'w');
        medium->room = c.room;
        medium->ejects = 0;
        EXPECT_EQ(failure(modEncode::Finalize), c.error) << c.name;
        EXPECT_EQ(runsOf("growisofs").size(), c.burned ? 1 : 0) << c.name;
        // The image is deleted after a good burn alone: a failed, unverified or refused one keeps
        // it, although deleteISO is set.
        EXPECT_EQ(QFileInfo::exists(d + "/dvd.iso"), c.imageStays) << c.name;
        // The tray opens after a failed burn as well, but not when the image was refused before
        // growisofs started. There 6144 bytes meet 4096 free ones, shown as 1 MB and 0 MB.
        EXPECT_EQ(medium->ejects, c.burned ? 1 : 0) << c.name;
    }
}

TEST_F(FinalizeStage, aFolderBurnIsVerifiedByItsWholeVolume)
{
    project->verifyDisc = 1;
    QByteArray volume(20 * 2048, 'f');
    QByteArray pvd(2048, '\0');
    pvd[0] = 1;
    pvd.replace(1, 5, "CD001");
    // The volume claims 20 sectors, which is exactly what the disc holds. Its descriptor lies in
    // sector 16, as ISO 9660 has it.
    pvd[80] = 20;
    volume.replace(16 * 2048, 2048, pvd);
    medium->disc = volume;
    EXPECT_EQ(failure(modEncode::Finalize), "");
    // One sector short of the claimed 20, so the read at the end fails. The filling has nothing to
    // do with the folder's files, so the pass above rests on the volume being readable, not on a
    // comparison with them.
    medium->disc = volume.left(19 * 2048);
    EXPECT_EQ(failure(modEncode::Finalize), "-1 from Finalize: Disc verification failed.");
    // The folder's files in whole sectors and 1 MiB: 5000 bytes take three sectors.
    EXPECT_EQ(modFinalize::folderBurnBytes(d + "/dvd"), (1 << 20) + 3 * 2048);
}

TEST_F(FinalizeStage, theDriveAndTheDisc)
{
    // A drive not found at start-up.
    project->burnerName = "ACME DVDRW DRIVE 1.00 (/dev/sr1)";
    EXPECT_EQ(failure(modEncode::Finalize), "-1 from Finalize: Could not find burner drive.");
    project->burnerName = "ACME DVDRW DRIVE 1.00";
    // A name without a node in brackets finds no drive either, even though the rest of it fits.
    EXPECT_EQ(failure(modEncode::Finalize), "-1 from Finalize: Could not find burner drive.");
    EXPECT_TRUE(runsOf("growisofs").isEmpty());

    // No disc, then a disc.
    project->burnerName = "ACME DVDRW DRIVE 1.00 (/dev/sr0)";
    // Both "no disc" and "not ready" must be waited through before the burn starts.
    medium->states = {opticalMedium::mediumState::noDisc, opticalMedium::mediumState::notReady, opticalMedium::mediumState::ready};
    EXPECT_EQ(failure(modEncode::Finalize), "");
    EXPECT_TRUE(run.progress.subStatuses.contains("Waiting for a disc in /dev/sr0..."));
    EXPECT_EQ(runsOf("growisofs").size(), 1);

    // No disc at all.
    medium->states = {opticalMedium::mediumState::noDisc};
    modFinalize::waitTimes() = {20, 200};
    EXPECT_EQ(failure(modEncode::Finalize), "-1 from Finalize: No disc in the burner drive.");
    // Still the one burn from before: the record is not cleared in this test, so a further run
    // would make it two.
    EXPECT_EQ(runsOf("growisofs").size(), 1);

    // Abort while waiting: the stage returns, nothing is burned.
    medium->stateQueries = 0;
    // The disc state is still noDisc, so the stage is waiting when the third query raises the
    // abort. It must end without an error text, unlike a wait that runs out.
    medium->abortAt = 3;
    EXPECT_EQ(failure(modEncode::Finalize), "");
    EXPECT_EQ(modEncode::abortRequested, -1);
    EXPECT_EQ(runsOf("growisofs").size(), 1);
}

TEST_F(FinalizeStage, nothingAskedRunsNothing)
{
    project->enableBurning = 0;
    EXPECT_EQ(failure(modEncode::Finalize), "");
    EXPECT_TRUE(runsOf("growisofs").isEmpty());
    EXPECT_EQ(encodeLogText(), "");
    EXPECT_EQ(run.progress.statuses, QStringList{"Finalizing"});
}

// The real genisoimage on a dvd folder that dvdauthor made from a two-second PAL title.
TEST_F(FinalizeStage, theImageOfARealDvdFolderReadsBack)
{
    if (!langCodes)
        langCodes = modUtil::loadDictionary(testSupport::programDir() + "data/langcodes.txt");
    project->enableBurning = 0;
    project->createISO = 1;
    project->menuTemplateName = "None";
    ASSERT_TRUE(addTitle(media("clip.mpg", stageTest::picture("352x288", "25") + stageTest::tone() +
                                                QStringList{"-c:v", "mpeg2video", "-c:a", "ac3"})));
    ASSERT_TRUE(testSupport::makeTitleFile(d + "/title0.mpg", "testsrc2=size=352x288:rate=25", 2, 3000, {2}));
    // The fixture's made-up VIDEO_TS must go first, so that the folder holds just what dvdauthor
    // writes.
    QDir(d + "/dvd").removeRecursively();
    QString log;
    ASSERT_TRUE(testSupport::authorProject(&log)) << log.toStdString();
    // A stale image is never taken for this run's.
    imageInPlace("old");
    // Longer than the 32 characters the volume id can take; isoinfo below must show the cut label.
    project->discLabel = QString(40, 'L');
    ASSERT_EQ(failure(modEncode::Finalize), "");
    QString listing;
    EXPECT_EQ(testSupport::runTool("lsdvd", {d + "/dvd.iso"}, {}, &listing), 0) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QRegularExpression("Title: 01"))) << listing.toStdString();
    QString info;
    EXPECT_EQ(testSupport::runTool("isoinfo", {"-d", "-i", d + "/dvd.iso"}, {}, &info), 0);
    EXPECT_TRUE(info.contains("Volume id: " + QString(32, 'L') + "\n")) << info.toStdString();

    // genisoimage fails without its folder: no image, and the old one is gone.
    QDir(d + "/dvd").removeRecursively();
    EXPECT_EQ(failure(modEncode::Finalize), "-1 from Finalize: ISO image was not created.");
    // The good image of the first call was still there, so the stage must have removed it before
    // or after the failed build.
    EXPECT_FALSE(QFileInfo::exists(d + "/dvd.iso"));
    EXPECT_TRUE(encodeLogText().contains("genisoimage"));
}

// An image build that fails part-way (a full disk) leaves no cut image that could be burned.
TEST_F(FinalizeStage, aFailedImageBuildLeavesNoImage)
{
    project->createISO = 1;
    project->enableBurning = 0;
    writeFakeTool(bin_, "genisoimage");
    // The fake has already written its 6144 bytes when it exits with 1, so there is a file that
    // the stage has to remove.
    toolExits("genisoimage", 1);
    EXPECT_EQ(failure(modEncode::Finalize), "-1 from Finalize: ISO image was not created.");
    EXPECT_EQ(runsOf("genisoimage").size(), 1);
    EXPECT_FALSE(QFileInfo::exists(d + "/dvd.iso"));
}

// The image build of the stage on the dvd folder under $VORLAN_BENCH_DIR, for
// scripts/benchmark_image.sh; prints the seconds it took.
TEST_F(FinalizeStage, DISABLED_benchmarkTheImageBuild)
{
    const QString bench = qEnvironmentVariable("VORLAN_BENCH_DIR");
    // Stops here when the variable is missing, before the stage could work on an empty destination
    // path. GoogleTest skips the test by its DISABLED_ prefix unless told to run such tests.
    ASSERT_FALSE(bench.isEmpty());
    project->destinationDir = bench;
    project->createISO = 1;
    project->enableBurning = 0;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failure(modEncode::Finalize), "");
    std::printf("program seconds: %.4f\n", clock.nsecsElapsed() / 1e9);
}
