/*
 * Checks that the outcome of a spumux run is read correctly from its messages, both from a string
 * and from a log file.
 */
#include "render/modSpumux.h"
#include "support/testSupport.h"
#include <gtest/gtest.h>

using namespace modSpumux;

TEST(SubtitleSummary, readsTheLastLineOnly)
{
    // The summary counts only as the last line that holds text: an assertion after it means not
    // found, while blank lines at the end do no harm. A carriage return ends a line too, so a
    // progress message before the summary doesn't hide it.
    struct Case {
        const char* messages;
        bool found;
        int added;
        int skipped;
    } cases[] = {
        {"STAT: 0:00:00.200\rINFO: PNG had 3 colors\nINFO: 3 subtitles added, 0 subtitles skipped, stream: 32, offset: 0.54\n",
         true, 3, 0},
        {"ERR:  Too many colors in base picture\nINFO: 1 subtitles added, 1 subtitles skipped, stream: 33, offset: 0.54\n\n",
         true, 1, 1},
        {"INFO: 2 subtitles added, 0 subtitles skipped\nspumux: subgen.c:313: findmasterpal: Assertion failed.\n", false, 0, 0},
        {"STAT: 0:00:01.360\rINFO: 2 subtitles added, 0 subtitles skipped, stream: 32, offset: 0.54", true, 2, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const spumuxSummary s = readSpumuxSummary(QString::fromUtf8(c.messages));
        EXPECT_EQ(s.found, c.found) << c.messages;
        EXPECT_EQ(s.added, c.added) << c.messages;
        EXPECT_EQ(s.skipped, c.skipped) << c.messages;
    }
    // The first text has neither an error line nor a skipped subtitle; the second has both and is
    // refused.
    EXPECT_FALSE(readSpumuxSummary(QString::fromUtf8(cases[0].messages)).refused);
    EXPECT_TRUE(readSpumuxSummary(QString::fromUtf8(cases[1].messages)).refused);
    EXPECT_EQ(readSpumuxSummary("x\nINFO: 3 subtitles added, 0 subtitles skipped, stream: 32\n").line,
              "INFO: 3 subtitles added, 0 subtitles skipped, stream: 32");
}

TEST(SpumuxLog, readsTheFileAndFindsNoneWithoutIt)
{
    testSupport::TempFolder dir;
    testSupport::writeBytes(dir.file("spumux.txt"), "INFO: 4 subtitles added, 0 subtitles skipped, stream: 32, offset: 0.50\n");
    const spumuxSummary summary = readSpumuxLog(dir.file("spumux.txt"));
    EXPECT_TRUE(summary.found);
    EXPECT_EQ(summary.added, 4);
    // A file that isn't there reads as no summary instead of raising an error.
    EXPECT_FALSE(readSpumuxLog(dir.file("absent.txt")).found);
}
