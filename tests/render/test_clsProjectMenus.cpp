/*
 * Checks the dvdauthor XML that a project and its titles generate: the disc's start commands and
 * menu block, and for each title its streams, chapters and the commands before and after playback.
 * The parts work together through the register g0: a title's post command stores the number of the
 * title to play next and calls the disc's fpc, whose chain of comparisons jumps there. Most tests
 * compare text built from described clips. The last one writes real MPEG files, has the disc
 * authored and reads the result back with lsdvd. Each ProjectFixture gives a test or table row a
 * project of its own.
 */
#include "core/modMain.h"
#include "model/clsProject.h"
#include "model/clsSubtitle.h"
#include "model/clsTitle.h"
#include "support/projectFixture.h"
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using namespace testSupport;

namespace {

// The parameters are the facts that show up in the generated text: the length moves the chapters,
// the channels go into the audio element, and the frame rate can decide between pal and ntsc.
std::shared_ptr<clsSource> clip(float seconds, int channels = 2, float fps = 25)
{
    return recordedSource(QStringLiteral("/media/clip.mkv"), seconds,
                          {videoStream(QStringLiteral("mpeg4"), 720, 576, 5000, fps), audioStream(QStringLiteral("mp2"), channels)});
}

}

TEST(clsProjectMenus, TitlesetOfATitleWithoutMenus)
{
    ProjectFixture fixture;
    project->destinationDir = QStringLiteral("/DVD");
    addRecordedTitle({clip(95)});
    addRecordedTitle({clip(10)});
    // Two ways of counting meet here: the index and the file name start at 0, g0 and the jump
    // targets at 1. Title 0 plays title0.mpg and then sets g0 = 2 for the second title.
    EXPECT_EQ(project->Titles.Item(0)->generateAuthorData(0),
              "<titleset><titles><audio lang=\"en\" format=\"ac3\" channels=\"2\" /><video format=\"pal\" aspect=\"4:3\" />"
              "<pgc><pre></pre><vob file=\"/DVD/title0.mpg\" chapters=\"0:00\" /><post>g0 = 2; call vmgm fpc;</post></pgc>"
              "</titles></titleset>");
    // The last jump has no condition: it applies when the disc starts and g0 names no title yet.
    EXPECT_EQ(project->generateAuthorData(),
              "<vmgm><fpc>if (g0 == 1) { jump title 1; } if (g0 == 2) { jump title 2; } jump title 1;</fpc>"
              "<menus lang=\"en\"><video aspect=\"4:3\" format=\"pal\" /></menus></vmgm>");
}

TEST(clsProjectMenus, MenuSystemStartsWithTheMenuOrTheFirstTitle)
{
    struct Case {
        const char* menus;
        uint8_t autoPlay, wide;
        int32_t format;
        const char* text;
    };
    // The final jump goes to the menu only if a menu template is set and menuAutoPlay is on;
    // "None" with menuAutoPlay on still starts title 1. A wide menu also needs two subpicture
    // streams, one for widescreen and one for letterbox display.
    const Case cases[] = {
        {"Classic", 1, 1, 2,
         "<vmgm><fpc>if (g0 == 1) { jump title 1; } jump vmgm menu entry title;</fpc>"
         "<menus lang=\"en\"><video aspect=\"16:9\" widescreen=\"nopanscan\" format=\"ntsc\" /><subpicture><stream id=\"0\" "
         "mode=\"widescreen\" /><stream id=\"1\" mode=\"letterbox\" /></subpicture></menus></vmgm>"},
        {"Classic", 0, 0, 3,
         "<vmgm><fpc>if (g0 == 1) { jump title 1; } jump title 1;</fpc>"
         "<menus lang=\"en\"><video aspect=\"4:3\" format=\"pal\" /></menus></vmgm>"},
        {"None", 1, 0, 1,
         "<vmgm><fpc>if (g0 == 1) { jump title 1; } jump title 1;</fpc>"
         "<menus lang=\"en\"><video aspect=\"4:3\" format=\"ntsc\" /></menus></vmgm>"},
    };
    for (const Case& c : cases) {
        // Made inside the loop, so that no setting of one case reaches the next.
        ProjectFixture fixture;
        project->menuTemplateName = QString::fromLatin1(c.menus);
        project->menuAutoPlay = c.autoPlay;
        project->WideMenu = c.wide;
        project->targetFormat = c.format;
        addRecordedTitle({clip(30)});
        EXPECT_EQ(project->generateAuthorData(), QString::fromLatin1(c.text)) << c.menus << int(c.autoPlay);
    }
}

// The pieces of a title's text between its fixed parts: the pre commands, the chapters and the
// post commands.
TEST(clsProjectMenus, PlaybackSubtitlesAndChaptersOfATitle)
{
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int32_t title;
        const char* pre;
        const char* chapters;
        const char* post;
    };
    // Gives the first title two subtitles and marks one as shown by default; -1 marks neither.
    const auto subtitles = [](int defaultOne) {
        for (int i = 0; i < 2; ++i)
            project->Titles.Item(0)->Subtitles.Add(std::make_shared<clsSubtitle>());
        if (defaultOne >= 0)
            project->Titles.Item(0)->Subtitles.Item(defaultOne)->displayDefault = 1;
    };
    // A function rather than a stored title, because the project is made anew for each case and
    // does not exist yet when the table is built.
    const auto first = [] { return project->Titles.Item(0); };
    // The values follow from titles of 95, 30 and 30 s. An interval of 1 minute puts a chapter at
    // 1:00, a count of 2 puts one at 95 / 2 = 47.5 s, and a second clip joined to the first starts
    // one at 1:35. A subtitle is switched on with 64 plus its index, so the second gives 65.
    // "again" runs on title 1 and sets g0 = 2, its own number, where going on would set 3.
    const Case cases[] = {
        {"next title", [] {}, 0, "", "0:00", "g0 = 2; call vmgm fpc;"},
        {"last title, no loop", [] { project->loopPlayback = 0; }, 2, "", "0:00", ""},
        {"last title, loop", [] { project->loopPlayback = 1; }, 2, "", "0:00", "g0 = 1; call vmgm fpc;"},
        {"again", [] { project->whenPlayed = 1; }, 1, "", "0:00", "g0 = 2; call vmgm fpc;"},
        {"stop", [] { project->whenPlayed = 2; }, 0, "", "0:00", ""},
        {"menu", [] { project->whenPlayed = 3; }, 0, "", "0:00", "call vmgm menu;"},
        {"title menu", [] { project->whenPlayed = 4; }, 0, "", "0:00", "call vmgm menu 2; "},
        {"no subtitle on", [&] { subtitles(-1); }, 0, "", "0:00", "g0 = 2; call vmgm fpc;"},
        {"first subtitle always", [&] { subtitles(-1); project->enableFirstSub = 1; }, 0, "subtitle=64;", "0:00",
         "g0 = 2; call vmgm fpc;"},
        {"second by default", [&] { subtitles(1); }, 0, "subtitle = 65;", "0:00", "g0 = 2; call vmgm fpc;"},
        {"menus first", [&] {
             // With both settings on, just the subtitle menu is called from the pre commands.
             subtitles(-1);
             project->menuTemplateName = QStringLiteral("Classic");
             project->menuShowSubtitleFirst = 1;
             project->menuShowAudioFirst = 1;
         }, 0, "call menu entry subtitle;", "0:00", "g0 = 2; call vmgm fpc;"},
        {"audio menu first", [&] {
             project->menuTemplateName = QStringLiteral("Classic");
             project->menuShowAudioFirst = 1;
         }, 0, "call menu entry audio;", "0:00", "g0 = 2; call vmgm fpc;"},
        {"audio menu first, one track", [&] {
             // This case looks at title 1, which has a single audio track and so nothing to choose
             // from; the setting has no effect there.
             project->menuTemplateName = QStringLiteral("Classic");
             project->menuShowAudioFirst = 1;
         }, 1, "", "0:00", "g0 = 3; call vmgm fpc;"},
        {"menus first, no menus", [&] {
             // No template is chosen, so there is no menu to call and both settings are passed
             // over.
             subtitles(-1);
             project->menuShowSubtitleFirst = 1;
             project->menuShowAudioFirst = 1;
         }, 0, "", "0:00", "g0 = 2; call vmgm fpc;"},
        {"interval", [&] { first()->chapterInterval = 1; }, 0, "", "0:00, 1:00.00", "g0 = 2; call vmgm fpc;"},
        {"count", [&] { first()->chapterCount = 2; }, 0, "", "0:00, 0:47.50", "g0 = 2; call vmgm fpc;"},
        {"rules of 0", [&] { first()->chapterCount = 0; first()->chapterInterval = 0; }, 0, "", "0:00", "g0 = 2; call vmgm fpc;"},
        {"rules of -5", [&] { first()->chapterCount = -5; first()->chapterInterval = -5; }, 0, "", "0:00",
         "g0 = 2; call vmgm fpc;"},
        {"joins", [&] { first()->addVideo(clip(30), 0); }, 0, "", "0:00, 1:35.00", "g0 = 2; call vmgm fpc;"},
    };
    for (const Case& c : cases) {
        ProjectFixture fixture;
        project->destinationDir = QStringLiteral("/DVD");
        // Title 0 has two tracks, the others one.
        addRecordedTitle({clip(95)}, 2);
        addRecordedTitle({clip(30)});
        addRecordedTitle({clip(30)});
        // Runs after the titles exist, since many cases change title 0 or add to it.
        c.setUp();
        const auto title = project->Titles.Item(c.title);
        const QString text = title->generateAuthorData(c.title);
        // The title's own chain, after the menus'.
        const QString pre = text.section(QStringLiteral("<titles>"), 1).section(QStringLiteral("<pre>"), 1).section(QStringLiteral("</pre>"), 0, 0);
        // Takes what stands between the opening quote of the attribute and the next quote.
        const QString chapters = text.section(QStringLiteral("chapters=\""), 1).section(u'"', 0, 0);
        const QString post = text.section(QStringLiteral("<post>"), 1).section(QStringLiteral("</post>"), 0, 0);
        EXPECT_EQ(pre, QString::fromLatin1(c.pre)) << c.what;
        EXPECT_EQ(chapters, QString::fromLatin1(c.chapters)) << c.what;
        EXPECT_EQ(post, QString::fromLatin1(c.post)) << c.what;
        EXPECT_EQ(text.section(QStringLiteral("<vob file=\""), 1).section(u'"', 0, 0),
                  QStringLiteral("/DVD/title") + QString::number(c.title) + QStringLiteral(".mpg"));
    }
}

TEST(clsProjectMenus, StreamsOfATitle)
{
    ProjectFixture fixture;
    // Quotes, ampersands and angle brackets would break the XML if the path were written as it is;
    // the vob check below expects them escaped.
    project->destinationDir = QStringLiteral("/my \"DVDs\" & <more>");
    project->targetFormat = 3; // mixed: each title by its own rate
    // A rate of 29.97 makes this title ntsc under the mixed format. It gets two audio tracks and
    // two subtitles, so each of them has to appear as its own element, in order.
    const auto title = addRecordedTitle({clip(20, 6, 29.97f)}, 2, 2);
    title->targetAspect = 1;
    title->audioTracks.Item(1)->Language = 184;           // beyond the list: the default
    // A negative language falls back to "en", just as one beyond the end does.
    title->Subtitles.Item(0)->Language = -1;
    title->Subtitles.Item(1)->Language = 40;
    title->chapterCount = 500;                             // read as 200
    const QString text = title->generateAuthorData(0);
    EXPECT_EQ(text.section(QStringLiteral("</pre>"), 0, 0).toStdString(),
              "<titleset><titles><audio lang=\"en\" format=\"ac3\" channels=\"6\" /><audio lang=\"en\" format=\"ac3\" channels=\"6\" />"
              "<subpicture lang=\"en\" /><subpicture lang=\"de\" /><video format=\"ntsc\" aspect=\"16:9\" /><pgc><pre>");
    EXPECT_TRUE(text.contains(QStringLiteral("<vob file=\"/my &quot;DVDs&quot; &amp; &lt;more&gt;/title0.mpg\"")));
    // 200 parts of 0.1 s, not 500: the text holds those more than a second before the end (19.0 s is
    // not, in single-precision steps), after "0:00".
    EXPECT_EQ(text.section(QStringLiteral("chapters=\""), 1).section(u'"', 0, 0).count(u','), 189);
}

// Two titles authored by dvdauthor from the texts, read back with lsdvd: the chapters (none a stub),
// the tracks' languages and channels, the subpicture.
TEST(clsProjectMenus, DvdauthorTakesTheTextsOfADiscWithoutMenus)
{
    ProjectFixture fixture;
    TempFolder destination;
    // The folder name holds characters that XML escapes, so dvdauthor has to turn the escaped path
    // back into the real one to find the files.
    project->destinationDir = destination.path() + QStringLiteral("a & <b>");
    ASSERT_TRUE(QDir().mkpath(project->destinationDir));
    // A language is stored as a position among the keys of langCodes. A code that is not there
    // would give -1 and end up as the default.
    const auto language = [](const char* code) { return int32_t(langCodes->Keys().indexOf(QString::fromLatin1(code))); };

    const auto first = project->addTitle();
    // The stream order matters for the tracks below: 0 is the video, 1 the stereo track and 2 the
    // one with six channels.
    const auto film = recordedSource(QStringLiteral("/media/film.mkv"), 12,
                                     {videoStream(), audioStream(QStringLiteral("mp2"), 2), audioStream(QStringLiteral("ac3"), 6, 448)});
    first->addVideo(film, 0);
    first->addTrack(film, 1);
    first->addTrack(film, 2)->Language = language("de");
    first->Subtitles.Add(std::make_shared<clsSubtitle>());
    first->Subtitles.Item(0)->Language = language("fr");
    // Three chapters over 12 s start at 0, 4 and 8 s.
    first->chapterCount = 3;
    // The second title joins two sources of 5 s.
    addRecordedTitle({clip(5), clip(5)});
    // The generated text names title0.mpg and title1.mpg, so both must exist before authoring.
    // Their lengths and channels match the described titles: 12 s with tracks of 2 and 6 channels,
    // then 5 + 5 = 10 s with one of 2.
    ASSERT_TRUE(makeTitleFile(project->destinationDir + QStringLiteral("/title0.mpg"), QStringLiteral("testsrc2=size=352x288:rate=25"),
                              12, 3000, {2, 6}));
    ASSERT_TRUE(makeTitleFile(project->destinationDir + QStringLiteral("/title1.mpg"), QStringLiteral("testsrc2=size=352x288:rate=25"),
                              10, 3000, {2}));
    // A subpicture stream for the first title, as the subtitle stage adds one.
    QImage picture(200, 40, QImage::Format_Indexed8);
    // Index 0 is fully transparent and index 1 opaque white. The table has to be set before the
    // drawing, because setPixel on an indexed image takes an index that must lie within it.
    picture.setColorTable({qRgba(0, 0, 0, 0), qRgb(255, 255, 255)});
    // A new QImage holds undefined pixels, so the background is cleared first.
    picture.fill(0);
    for (int x = 20; x < 180; ++x)
        picture.setPixel(x, 20, 1);
    ASSERT_TRUE(picture.save(destination.file("sub.png")));
    writeBytes(destination.file("sub.xml"), "<subpictures><stream><spu start=\"00:00:01.00\" end=\"00:00:03.00\" image=\"" +
                                                destination.file("sub.png").toUtf8() + "\" /></stream></subpictures>");
    QString spumux;
    // A shell is needed for the redirections. The paths are passed as arguments and used as "$1"
    // to "$3", so the shell does not interpret the spaces, "&" and "<" in them. spumux cannot
    // write to the file it reads, hence the third file, which replaces title0.mpg only if spumux
    // succeeded.
    runTool(QStringLiteral("/bin/sh"), {"-c", "spumux -s 0 \"$1\" < \"$2\" > \"$3\" && mv \"$3\" \"$2\"", "sh", destination.file("sub.xml"),
                                        project->destinationDir + QStringLiteral("/title0.mpg"), destination.file("subbed.mpg")},
            {QStringLiteral("VIDEO_FORMAT=PAL")}, &spumux);
    // The printed count is checked because the authored disc could show a subpicture only if one
    // was really added.
    ASSERT_TRUE(spumux.contains(QStringLiteral("1 subtitles added, 0 subtitles skipped"))) << spumux.toStdString();

    QString log;
    ASSERT_TRUE(authorProject(&log)) << log.toStdString();
    QString listing;
    ASSERT_EQ(runTool(QStringLiteral("lsdvd"), {"-a", "-s", "-c", project->destinationDir + QStringLiteral("/dvd")}, {}, &listing), 0)
        << listing.toStdString();
    const QStringList lines = listing.split(u'\n');
    // Lines are trimmed before the comparison, so lsdvd's indentation does not matter, and the
    // text must stand at the start of the line.
    const auto linesWith = [&](const char* start) {
        QStringList found;
        for (const QString& line : lines)
            if (line.trimmed().startsWith(QString::fromLatin1(start)))
                found << line.trimmed();
        return found;
    };
    const QStringList titles = linesWith("Title: ");
    // An ASSERT, since the entries are read by index right after it.
    ASSERT_EQ(titles.size(), 2) << listing.toStdString();
    EXPECT_TRUE(titles[0].contains(QStringLiteral("Chapters: 03")) && titles[0].contains(QStringLiteral("Audio streams: 02")) &&
                titles[0].contains(QStringLiteral("Subpictures: 01")))
        << titles[0].toStdString();
    EXPECT_TRUE(titles[1].contains(QStringLiteral("Chapters: 02")) && titles[1].contains(QStringLiteral("Audio streams: 01")))
        << titles[1].toStdString();

    const QStringList audio = linesWith("Audio: ");
    // Two tracks of the first title and one of the second, in that order. The first was given no
    // language and comes out as "en".
    ASSERT_EQ(audio.size(), 3);
    EXPECT_TRUE(audio[0].contains(QStringLiteral("Language: en")) && audio[0].contains(QStringLiteral("Channels: 2"))) << audio[0].toStdString();
    EXPECT_TRUE(audio[1].contains(QStringLiteral("Language: de")) && audio[1].contains(QStringLiteral("Channels: 6"))) << audio[1].toStdString();
    const QStringList subtitles = linesWith("Subtitle: ");
    ASSERT_EQ(subtitles.size(), 1);
    EXPECT_TRUE(subtitles[0].contains(QStringLiteral("Language: fr")));

    // Every chapter lasts seconds: none is a stub of the last VOBU.
    const QStringList chapters = linesWith("Chapter: ");
    // Three chapters from the count in the first title and two in the second, where the joined
    // clip starts its own at 5 s.
    ASSERT_EQ(chapters.size(), 5);
    for (const QString& chapter : chapters) {
        const QString length = chapter.section(QStringLiteral("Length: "), 1).section(u',', 0, 0);   // 00:00:03.840
        // The third field is the seconds, so 00:00:03.840 reads as 3.84. The chapters are planned
        // at 4 and 5 s; the bound of 3 leaves room for cuts that fall a little beside the planned
        // time.
        EXPECT_GT(length.section(u':', 2).toDouble(), 3.0) << chapter.toStdString();
    }
}
