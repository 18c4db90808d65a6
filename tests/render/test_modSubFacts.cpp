/*
 * Parses one MicroDVD and one SubRip file and hands the facts taken from each to a title that
 * holds a 25 fps video. The title's subtitles are then read back in the order in which they were
 * added. The global configuration is set before the files are opened and dropped at the end.
 */
#include "core/clsConfiguration.h"
#include "model/clsProject.h"
#include "render/clsSubFile.h"
#include "render/modSubFacts.h"
#include "support/testSupport.h"
#include <gtest/gtest.h>

namespace {

// A video of the given rate, from a record without a file.
std::shared_ptr<clsSource> videoSource(float fps)
{
    auto stream = Dictionary::create();
    stream->Add("Type", int32_t(2));
    stream->Add("FPS", fps);
    auto record = Dictionary::create();
    record->Add("fileName", "/videos/film.mkv");
    record->Add("Stream0", stream);
    auto source = std::make_shared<clsSource>();
    source->unSerialize(record);
    return source;
}

TEST(modSubFacts, aTitleTakesTheParsedFilesFacts)
{
    configuration = std::make_unique<clsConfiguration>();
    testSupport::TempFolder folder;
    // The {1}{1}23.976 line states the file's own rate, which must win over the video's 25. SubRip
    // gives times instead of frames, and its entry ends up with 25.
    testSupport::writeBytes(folder.file("film.sub"), "{1}{1}23.976\n{0}{25}Hello\n");
    testSupport::writeBytes(folder.file("film.srt"), "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
    clsSubFile micro, rip;
    ASSERT_TRUE(micro.openFrom(folder.file("film.sub"), -1));
    ASSERT_TRUE(rip.openFrom(folder.file("film.srt"), 1252));

    clsTitle title;
    ASSERT_TRUE(title.addVideo(videoSource(25), 0));
    title.addSub(modSubFacts::of(micro));
    title.addSub(modSubFacts::of(rip));
    const clsSubtitle& first = *title.Subtitles.Item(0);
    EXPECT_EQ(first.fileName, folder.file("film.sub"));
    EXPECT_EQ(first.fileFormat, "MicroDVD");
    EXPECT_EQ(first.frameBased, 1);
    EXPECT_FLOAT_EQ(first.FPS, 23.976f);
    EXPECT_EQ(first.codePage, micro.codePage());
    const clsSubtitle& second = *title.Subtitles.Item(1);
    EXPECT_EQ(second.fileFormat, "SubRip");
    EXPECT_EQ(second.frameBased, 0);
    EXPECT_FLOAT_EQ(second.FPS, 25);
    configuration.reset();
}

} // namespace
