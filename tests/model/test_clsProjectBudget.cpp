#include "core/modConvert.h"
#include "model/clsProject.h"
#include "model/clsTitle.h"
#include "support/projectFixture.h"
#include <gtest/gtest.h>

using namespace testSupport;

namespace {

struct budget {
    int32_t discSize, sizeUsed, avgBitRate;
    // Lets a test compare the three numbers in one expectation.
    bool operator==(const budget&) const = default;
};

budget sizes()
{
    const auto b = project->calculateSizes();
    EXPECT_EQ(b->Keys(), (QStringList{"discSize", "sizeUsed", "avgBitRate"}));
    return {b->Item("discSize").toLong(), b->Item("sizeUsed").toLong(), b->Item("avgBitRate").toLong()};
}

// Without this GoogleTest would print a failed budget as raw bytes.
std::ostream& operator<<(std::ostream& os, const budget& b)
{
    return os << b.discSize << " / " << b.sizeUsed << " / " << b.avgBitRate;
}

std::shared_ptr<clsSource> film(float seconds, const streamSpec& video = videoStream())
{
    return recordedSource(QStringLiteral("/media/film.avi"), seconds, {video, audioStream()});
}

}

TEST(clsProjectBudget, FittedAverageLeavesRoomForTheMultiplexing)
{
    struct Case {
        float seconds;
        int subtitles;
        const char* menus;
        int32_t customSize;
        budget expected;
        int32_t videoBitRate;   // the title's rate at the budget's average
    };
    const Case cases[] = {
        {7200, 0, "None", 4400, {4505600, 4405104, 4676}, 4676},
        {7200, 1, "Classic", 4400, {4505600, 4405880, 4611}, 4611},
        // The quotient is clamped, and the title's own cap (9300 less its audio and subtitles) holds.
        {3600, 0, "None", 4400, {4505600, 0, 9000}, 9000},
        {3600, 1, "None", 4400, {4505600, 0, 9000}, 9000},
        {3600, 40, "None", 4400, {4505600, 0, 7385}, 6908},
        // Each subtitle track reserves one rate: an hour with ten of them fits the default disc at
        // more than 8000 kbit/s (the reserve that grew with the square of the count left 2000).
        {3600, 10, "None", 4489, {4596736, 4208580, 9000}, 8558},
        // Raised to 2000 although the title then does not fit: the estimate says so.
        {7200, 0, "None", 1000, {1024000, 0, 2000}, 2000},
        {0.001f, 0, "None", 4400, {4505600, 0, 9000}, 9000},
    };
    for (const Case& c : cases) {
        ProjectFixture fixture;
        project->customSize = c.customSize;
        project->menuTemplateName = QString::fromLatin1(c.menus);
        const auto title = addRecordedTitle({film(c.seconds)}, 1, c.subtitles);
        budget got = sizes();
        if (c.expected.sizeUsed == 0) {
            // Only the rate is given: the estimate follows from it.
            const int32_t streams = project->getAudioSize() + project->getSubSize() + project->getVideoSize(got.avgBitRate);
            EXPECT_EQ(got.sizeUsed, streams + CLng(streams * 0.03) + project->getMenuSize()) << c.seconds;
        }
        EXPECT_EQ((budget{got.discSize, c.expected.sizeUsed ? got.sizeUsed : 0, got.avgBitRate}), c.expected) << c.seconds << " s, " << c.subtitles << " subtitles";
        EXPECT_EQ(title->videoBitRate(got.avgBitRate), c.videoBitRate) << c.seconds;
        if (c.customSize == 1000) {
            EXPECT_GT(got.sizeUsed, got.discSize);
        }
        if (c.subtitles == 10) {
            EXPECT_LE(got.sizeUsed, got.discSize);
            EXPECT_GE(got.avgBitRate, 8000);
        }
    }
}

TEST(clsProjectBudget, PartSizes)
{
    ProjectFixture fixture;
    EXPECT_EQ(sizes(), (budget{4489 * 1024, 0, 0})); // no titles: no duration, no menus
    project->menuTemplateName = QStringLiteral("none"); // not "None": its menus count
    EXPECT_EQ(sizes(), (budget{4489 * 1024, 2048, 0}));

    const auto plain = addRecordedTitle({film(100)}, 2, 0);
    const auto subtitled = addRecordedTitle({film(60), film(40)}, 1, 2);
    EXPECT_EQ(plain->subBitRate(), 0);
    EXPECT_EQ(subtitled->subBitRate(), 2 * subtitleTrackRate);
    EXPECT_EQ(plain->audioBitRate(), 384);
    EXPECT_EQ(project->Duration(), 200.0f);
    EXPECT_EQ(project->getMenuSize(), 2048 + 2 * 6144);
    // 100 x 47 + 100 x 23; the subtitled title's two tracks at 55 kbit/s each: 100 x nearest(13.4).
    EXPECT_EQ(project->getAudioSize(), 4700 + 2300);
    EXPECT_EQ(project->getSubSize(), 1300);
    EXPECT_EQ(project->getVideoSize(5000), 200 * 610);
}

TEST(clsProjectBudget, FixedAndCopiedRatesHaveNoCap)
{
    ProjectFixture fixture;
    project->MPEG2Copy = 1;
    const auto copied = addRecordedTitle({film(600, videoStream(QStringLiteral("mpeg2video"), 720, 576, 9800))});
    // Differs from the source above in width alone: 720 is copied at its own 9800, 704 is encoded
    // at the given rate.
    const auto encoded = addRecordedTitle({film(600, videoStream(QStringLiteral("mpeg2video"), 704, 576, 9800))});
    EXPECT_EQ(copied->videoBitRate(5000), 9800);
    EXPECT_EQ(encoded->videoBitRate(5000), 5000);

    project->targetBitrate = 8;
    // Above both the 9000 clamp and the 9300 cap, so either would show.
    project->customBitrate = 9500;
    EXPECT_EQ(sizes().avgBitRate, 9500);
    EXPECT_EQ(encoded->videoBitRate(9500), 9500);
    EXPECT_EQ(copied->videoBitRate(9500), 9800);
    // 9800 kbit/s is 1196 KiB/s and 9500 is 1160, after rounding.
    EXPECT_EQ(project->getVideoSize(9500), 600 * 1196 + 600 * 1160);
}
