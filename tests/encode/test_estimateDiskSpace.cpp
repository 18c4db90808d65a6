#include "encode/modEstimateDiskSpace.h"
#include "platform/diskSpace.h"
#include "stageTestSupport.h"
#include "support/projectFixture.h"

namespace {

class fakeDisks : public diskSpace::Query {
public:
    QMap<QString, diskSpace::volume> byFolder;
    diskSpace::volume at(const QString& path) override
    {
        // The longest mount point that holds the path.
        diskSpace::volume found;
        for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it)
            if (path.startsWith(it.key()) && it.key().size() >= found.mountPoint.size())
                found = it.value();
        return found;
    }
    QList<diskSpace::volume> mounted() override { return byFolder.values(); }
};

// One title of 12.5 s: an MPEG-2 picture copied at 640 kbit/s (V 1000 KB) and AC-3 copied at
// 64 kbit/s (a 100 KB), no subtitles, no menus.
class Estimate : public stageTest::StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        project->menuTemplateName = "None";
        project->MPEG2Copy = 1;
        project->targetBitrate = 0;
        project->customSize = 4480;
        project->keepFiles = 0;
        project->createISO = 0;
        auto video = testSupport::videoStream("mpeg2video", 720, 576, 640, 25);
        auto audio = testSupport::audioStream("ac3", 2, 64);
        source = testSupport::recordedSource(run.folder() + "clip.mpg", 12.5f, {video, audio});
        ASSERT_TRUE(testSupport::addRecordedTitle({source}));
    }
    std::shared_ptr<clsSource> source;
};

}

TEST_F(Estimate, oneTitleWithKeptFilesAndAnImage)
{
    const auto& title = *project->Titles.Item(0);
    ASSERT_EQ(title.Videos.Item(0)->encodedSize(title.videoBitRate(0)), 1000);
    ASSERT_EQ(title.audioTracks.Item(0)->encodedSize(), 100);
    EXPECT_EQ(modEncode::estimateDiskSpace(), 3807);
    project->keepFiles = 1;
    EXPECT_EQ(modEncode::estimateDiskSpace(), 5072);
    project->keepFiles = 0;
    project->createISO = 1;
    EXPECT_EQ(modEncode::estimateDiskSpace(), 4985);
}

TEST_F(Estimate, theFiguresOfEachFileSystem)
{
    project->destinationDir = run.folder() + "not/made/yet";
    const qint64 need = modEncode::estimateDiskSpace();
    auto disks = std::make_unique<fakeDisks>();
    fakeDisks* fake = disks.get();
    diskSpace::setQuery(std::move(disks));
    // Destination and temporary folder on one file system: their needs are added.
    fake->byFolder["/"] = {"/", "", 2, "ext4", true, (need + 65536 - 1024) * 1024, 0, 0};
    auto figures = modEncode::diskSpaceFigures();
    ASSERT_EQ(figures.size(), 1);
    EXPECT_EQ(figures[0].neededKB, need + 65536);
    EXPECT_FALSE(figures[0].fits());
    // Apart: each its own, the destination judged by its nearest existing folder.
    fake->byFolder[tempPath] = {tempPath, "", 5, "tmpfs", true, 65536LL * 1024, 0, 0};
    const QString nearest = run.folder().chopped(1);
    fake->byFolder[nearest] = {nearest, "", 2, "ext4", true, need * 1024, 0, 0};
    figures = modEncode::diskSpaceFigures();
    diskSpace::setQuery(nullptr);
    ASSERT_EQ(figures.size(), 2);
    EXPECT_EQ(figures[0].mountPoint, nearest);
    EXPECT_TRUE(figures[0].fits());
    EXPECT_EQ(figures[1].neededKB, 65536);
    EXPECT_TRUE(figures[1].fits());
}

// A real PAL run that keeps every file and makes the image: the estimate lies above the size the
// destination reaches and not far beyond it.
TEST_F(Estimate, aRealRunThatKeepsEverythingStaysWithinTheEstimate)
{
    if (!langCodes)
        langCodes = modUtil::loadDictionary(testSupport::programDir() + "data/langcodes.txt");
    project->Titles.Clear();
    project->MPEG2Copy = 0;
    project->keepFiles = 1;
    project->createISO = 1;
    project->enableBurning = 0;
    project->AudioEncodeOnly = 0;
    ASSERT_TRUE(addTitle(media("clip.mpg", stageTest::picture("352x288", "25", 3) + stageTest::tone(3) +
                                                QStringList{"-c:v", "mpeg2video", "-c:a", "ac3"})));
    encodeTest::testRoutines routines;
    modEncode::runRoutines().budget = [] { return project->calculateSizes(); };
    const qint64 estimate = modEncode::estimateDiskSpace();
    modEncode::encodeLog.reset();
    modEncode::encodeProject();
    ASSERT_EQ(modEncode::lastOutcome(), modEncode::runOutcome::finished) << run.errorWindow.errors.join(" ").toStdString();
    const qint64 used = testSupport::folderBytes(project->destinationDir) / 1024;
    EXPECT_GT(estimate, used);
    EXPECT_LT(estimate, used * 3 / 2 + 2048);
}
