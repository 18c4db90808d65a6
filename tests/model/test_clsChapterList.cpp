#include "model/clsChapterList.h"
#include <gtest/gtest.h>

namespace {

// A list built the way a title builds its chapter text: the end mark, the rules, the joins.
clsChapterList chapters(float duration, float interval, int32_t count, std::initializer_list<float> joins = {})
{
    clsChapterList list;
    list.setDuration(duration);
    list.addEntry(duration);
    if (interval > 0)
        list.addByInterval(interval);
    if (count != -1)
        list.addByCount(count);
    for (const float join : joins)
        list.addEntry(join);
    list.Sort();
    list.removeDuplicates();
    return list;
}

QStringList formatted(const clsChapterList& list)
{
    QStringList marks;
    for (const float entry : list.Entries())
        marks << clsChapterList::formatTime(entry);
    return marks;
}

TEST(clsChapterList, RulesGiveTheirMarksAndTheTextLeavesOutTheEnd)
{
    struct Case {
        float duration, interval;
        int32_t count;
        std::initializer_list<float> joins;
        QStringList entries;
        const char* text;
    };
    const Case cases[] = {
        {95, 60, -1, {}, {"1:00.00", "1:35.00"}, "0:00, 1:00.00"},
        {95, 0, 2, {}, {"0:47.50", "1:35.00"}, "0:00, 0:47.50"},
        {70, 0, -1, {30}, {"0:30.00", "1:10.00"}, "0:00, 0:30.00"},
        // The single-precision steps stop just short of the end mark, so both stay in the list.
        {3600, 0, 7, {},
         {"8:34.28", "17:08.57", "25:42.85", "34:17.14", "42:51.42", "51:25.71", "59:59.99", "60:00.00"},
         "0:00, 8:34.28, 17:08.57, 25:42.85, 34:17.14, 42:51.42, 51:25.71"},
        // An interval mark that falls on a join appears once.
        {200, 60, -1, {60, 150}, {"1:00.00", "2:00.00", "2:30.00", "3:00.00", "3:20.00"},
         "0:00, 1:00.00, 2:00.00, 2:30.00, 3:00.00"},
        // A 10 s title: its end mark would make a stub chapter, so the text has only the start.
        {10, 0, -1, {}, {"0:10.00"}, "0:00"},
        {10, 0, 2, {}, {"0:05.00", "0:10.00"}, "0:00, 0:05.00"},
    };
    for (const Case& c : cases) {
        const clsChapterList list = chapters(c.duration, c.interval, c.count, c.joins);
        EXPECT_EQ(formatted(list), c.entries) << c.duration << " " << c.interval << " " << c.count;
        EXPECT_EQ(list.getAuthorString(), QString::fromLatin1(c.text)) << c.duration;
    }
}

TEST(clsChapterList, TimesAreCutFromTheSingleValue)
{
    EXPECT_EQ(clsChapterList::formatTime(12.29f), "0:12.28");
    EXPECT_EQ(clsChapterList::formatTime(3725.5f), "62:05.50");
    EXPECT_EQ(clsChapterList::formatTime(0), "0:00.00");
    EXPECT_EQ(clsChapterList::formatTime(59.999f), "0:59.99");
    EXPECT_EQ(clsChapterList::formatTime(600), "10:00.00");
}

TEST(clsChapterList, RulesThatCannotStepAddNothingAndNeverLoop)
{
    for (const float interval : {0.0f, -300.0f}) {
        clsChapterList list;
        list.setDuration(100);
        list.addByInterval(interval);
        EXPECT_TRUE(list.Entries().isEmpty()) << interval;
    }
    for (const int32_t count : {0, -5}) {
        clsChapterList list;
        list.setDuration(100);
        list.addByCount(count);
        EXPECT_TRUE(list.Entries().isEmpty()) << count;
    }
    // An endless duration, as a damaged project file may give: the first step is endless too, and
    // a mark that no longer grows ends the rule.
    clsChapterList endless;
    endless.setDuration(std::numeric_limits<float>::infinity());
    endless.addByCount(200);
    EXPECT_EQ(endless.Entries().size(), 1);
}

TEST(clsChapterList, SortAndDuplicates)
{
    clsChapterList list;
    list.setDuration(100);
    for (const float t : {50.0f, 10.0f, 50.0f, 30.0f, 10.0f, 10.0f})
        list.addEntry(t);
    list.Sort();
    list.removeDuplicates();
    EXPECT_EQ(list.Entries(), (QList<float>{10, 30, 50}));
}

}
