#include "model/clsProject.h"
#include "model/clsTitle.h"
#include "support/projectFixture.h"
#include <QDir>
#include <cstdio>
#include <gtest/gtest.h>

using namespace testSupport;

namespace {

// A 60 s title with one 192 kbit/s track, fitted to a 40 MiB disc (or at a fixed rate), encoded at
// the title's rate as the video stage does, multiplexed and authored: what the dvd folder fills.
struct discFill {
    int32_t discSize = 0;   // KiB
    int32_t sizeUsed = 0;   // KiB, the estimate
    double folderKiB = 0;   // the authored dvd folder
};

discFill authorAt(const QString& picture, int32_t fixedRate)
{
    ProjectFixture fixture;
    TempFolder destination;
    project->destinationDir = destination.path() + QStringLiteral("disc");
    EXPECT_TRUE(QDir().mkpath(project->destinationDir));
    project->customSize = 40;
    if (fixedRate) {
        project->targetBitrate = 8;
        project->customBitrate = fixedRate;
    }
    const auto title = addRecordedTitle({recordedSource(QStringLiteral("/media/clip.mkv"), 60,
                                                        {videoStream(QStringLiteral("h264"), 352, 288), audioStream()})});
    EXPECT_EQ(title->audioBitRate(), 192);
    const auto budget = project->calculateSizes();
    const int32_t rate = title->videoBitRate(budget->Item("avgBitRate").toLong());
    EXPECT_TRUE(makeTitleFile(project->destinationDir + QStringLiteral("/title0.mpg"), picture, 60, rate, {2}));
    QString log;
    EXPECT_TRUE(authorProject(&log)) << log.toStdString();
    discFill fill{budget->Item("discSize").toLong(), budget->Item("sizeUsed").toLong(),
                  folderBytes(project->destinationDir + QStringLiteral("/dvd")) / 1024.0};
    std::printf("%s at %d kbit/s: dvd folder %.0f KiB of %d (%.1f %%), estimate %d KiB (%.1f %%)\n", qPrintable(picture), rate,
                fill.folderKiB, fill.discSize, 100 * fill.folderKiB / fill.discSize, fill.sizeUsed,
                100.0 * fill.sizeUsed / fill.discSize);
    return fill;
}

const QString smooth = QStringLiteral("testsrc2=size=352x288:rate=25");
const QString noise = QStringLiteral("nullsrc=size=352x288:rate=25,format=yuv420p,noise=alls=60:allf=t");

}

TEST(budgetOnDisc, AFittedTitleFitsTheDisc)
{
    for (const QString& picture : {smooth, noise}) {
        const discFill fill = authorAt(picture, 0);
        EXPECT_LE(fill.folderKiB, fill.discSize) << picture.toStdString();
        EXPECT_LE(fill.sizeUsed, fill.discSize);
        // The estimate is not far off what the disc holds.
        EXPECT_NEAR(fill.sizeUsed, fill.folderKiB, fill.discSize * 0.03) << picture.toStdString();
    }
}

TEST(budgetOnDisc, AFixedRateTooHighForTheDiscIsSaidToBe)
{
    const discFill fill = authorAt(noise, 5348);
    EXPECT_GT(fill.folderKiB, fill.discSize);
    EXPECT_GT(fill.sizeUsed, fill.discSize);
}
