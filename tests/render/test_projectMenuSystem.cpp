/*
 * Checks a project's menus from the template to the finished disc. generateMenus turns a template
 * and the titles into clsMenu objects in project->Menus and in each title's Menus; renderMenus,
 * rescaleMenus and generateMenuFiles, in that order, prepare them for authorProject. The authored
 * disc is then read with lsdvd or walked by a player. project is global and comes with the
 * ProjectFixture, so a fixture has to exist before a test touches it, and loops make a new one for
 * each case.
 */
#include "core/clsError.h"
#include "core/modMain.h"
#include "model/clsProject.h"
#include "model/clsSubtitle.h"
#include "model/clsTitle.h"
#include "render/clsGDIImage.h"
#include "render/clsMenu.h"
#include "render/clsMenuButton.h"
#include "render/clsMenuObject.h"
#include "render/clsMenuTemplate.h"
#include "support/playerWalk.h"
#include "support/projectFixture.h"
#include <QDir>
#include <gtest/gtest.h>

using namespace testSupport;

namespace {

std::shared_ptr<clsSource> clip(float seconds)
{
    return recordedSource(QStringLiteral("/media/clip.mkv"), seconds, {videoStream(), audioStream()});
}

clsMenuTemplate programTemplate(const QString& name)
{
    clsMenuTemplate t;
    t.openFrom(appPath + QStringLiteral("templates/") + name + QStringLiteral("/template.cfg"));
    return t;
}

// The key must be present, since the result is dereferenced; several tests compare the list of
// keys with ASSERT before they fetch a menu.
clsMenu& menuOf(const Dictionary& menus, const QString& key) { return *menus.Item(key).objectAs<clsMenu>(); }

// The buttons of a menu as "key: action" lines.
QStringList buttonsOf(const clsMenu& menu)
{
    QStringList lines;
    // The lines keep the order in which the dictionary holds the buttons, so the tests check that
    // order too.
    for (const auto& [key, value] : menu.Buttons.entries())
        lines << key + QStringLiteral(": ") + value.objectAs<clsMenuButton>()->Action;
    return lines;
}

// A menu template of the test's own: its title menu written out, the others as small as they come.
clsMenuTemplate writtenTemplate(const TempFolder& folder, const QString& titleMenu)
{
    // generateMenus refuses a template that lacks a menu such as audioMenu, so the others are
    // written too, although the test using this looks at the title menu alone.
    writeBytes(folder.file("template.cfg"), ("mainMenu { buttonPlay { Text = \"Play\"; X = 10; Y = 10; } }\r\n"
                                             "titleMenu { " + titleMenu + " }\r\n"
                                             "audioMenu { audio1 { Type = \"text\"; audioID = 1; } }\r\n"
                                             "subtitleMenu { sub1 { Type = \"text\"; subID = 1; } }\r\n")
                                                .toUtf8());
    clsMenuTemplate t;
    t.openFrom(folder.file("template.cfg"));
    return t;
}

}

TEST(projectMenuSystem, TitleSelectPagesTurnWithTheirButtons)
{
    struct Case {
        int titles;
        QList<QStringList> pages;   // the buttons of each page
    };
    // Plain has two slots a page, so 5 titles take 3 pages. The main menu is vmgm menu 1 and page
    // p is menu p + 1: page 2 goes back to menu 2 and on to menu 4. A button stores its title's
    // number in g0, counted through the pages, so Thumb1 on page 3 sets g0 = 5.
    const Case cases[] = {
        {0, {{}}},
        {2, {{"Thumb1: g0 = 1; jump vmgm fpc;", "Thumb2: g0 = 2; jump vmgm fpc;"}}},
        {3,
         {{"Thumb1: g0 = 1; jump vmgm fpc;", "Thumb2: g0 = 2; jump vmgm fpc;", "buttonNext: jump vmgm menu 3;"},
          {"Thumb1: g0 = 3; jump vmgm fpc;", "buttonPrevious: jump vmgm menu 2;"}}},
        {5,
         {{"Thumb1: g0 = 1; jump vmgm fpc;", "Thumb2: g0 = 2; jump vmgm fpc;", "buttonNext: jump vmgm menu 3;"},
          {"Thumb1: g0 = 3; jump vmgm fpc;", "Thumb2: g0 = 4; jump vmgm fpc;", "buttonPrevious: jump vmgm menu 2;",
           "buttonNext: jump vmgm menu 4;"},
          {"Thumb1: g0 = 5; jump vmgm fpc;", "buttonPrevious: jump vmgm menu 3;"}}},
    };
    for (const Case& c : cases) {
        ProjectFixture fixture;
        project->Title = QStringLiteral("My disc");
        project->menuTemplateName = QStringLiteral("Plain");
        for (int i = 0; i < c.titles; ++i)
            addRecordedTitle({clip(10)})->Name = QStringLiteral("Title %1").arg(i + 1);
        const clsMenuTemplate plain = programTemplate(QStringLiteral("Plain"));
        project->generateMenus(plain.Templates);

        QStringList keys = {"title"};
        for (int p = 1; p <= c.pages.size(); ++p)
            keys << QStringLiteral("titleselect_%1").arg(p);
        ASSERT_EQ(project->Menus->Keys(), keys) << c.titles;
        EXPECT_EQ(menuOf(*project->Menus, "title").object("heading")->Text, "My disc");
        for (int p = 0; p < c.pages.size(); ++p) {
            const clsMenu& page = menuOf(*project->Menus, keys[p + 1]);
            QStringList buttons = buttonsOf(page);
            // The button to the main menu isn't part of the expected lists, so it is taken out
            // first; the order of the rest is kept.
            buttons.removeAll("buttonMainMenu: jump vmgm menu 1;");
            EXPECT_EQ(buttons, c.pages[p]) << c.titles << " titles, page " << p + 1;
            EXPECT_EQ(bool(page.object("buttonPrevious")), p > 0);
            EXPECT_EQ(bool(page.object("buttonNext")), p + 1 < c.pages.size());
        }
        // The slots past the last title are blanked; the others name their titles.
        const clsMenu& last = menuOf(*project->Menus, keys.last());
        // Titles on the last page: 5 - 2 * (3 - 1) = 1, so title1 reads Title 5 and title2 has
        // thumbID 0. For 2 titles it is 2, and title1 reads Title 1.
        const int shown = c.titles - 2 * (int(c.pages.size()) - 1);
        EXPECT_EQ(last.object("title1")->Text, shown >= 1 ? QStringLiteral("Title %1").arg(c.titles - shown + 1) : QString());
        EXPECT_EQ(last.object("title2")->thumbID, shown >= 2 ? 2 : 0);
        // The root menu's chain and then one a page, each naming its menu file.
        const QString text = project->generateAuthorData();
        // Without the closing bracket the search also finds the root menu's chain, which has an
        // entry attribute. The count with the bracket, further down, is one less: the pages alone.
        EXPECT_EQ(text.count("<pgc"), keys.size());
        EXPECT_TRUE(text.contains("format=\"pal\" /><pgc entry=\"title\">\r\n") && text.contains("/rootmenu_0d.mpg\" pause=\"inf\" />\r\n</pgc>\r\n"));
        EXPECT_EQ(text.count("<pgc>\r\n"), keys.size() - 1);
        // With no titles there is nothing for g0 to choose, so first play goes straight to the
        // title menu.
        if (c.titles == 0) {
            EXPECT_TRUE(text.startsWith("<vmgm><fpc>jump vmgm menu entry title;</fpc>"));
        }
    }
}

TEST(projectMenuSystem, ATitleMenuThatCannotShowTheTitlesIsRefused)
{
    // With titles to show, the menu needs a slot that some title reaches and both paging buttons,
    // even if one page would do. A lone slot with thumbID 3 can't show either of 2 titles. One
    // slot for 3 titles is accepted, since they can spread over pages.
    const char* slot = "title1 { Type = \"text\"; thumbID = 1; } ";
    const char* paging = "buttonPrevious { Text = \"<\"; } buttonNext { Text = \">\"; } ";
    const struct {
        QString titleMenu;
        int titles;
        bool refused;
    } cases[] = {
        {QString(paging), 1, true},                       // no slot at all
        {QString(paging), 0, false},                      // nothing to show: one empty page
        {QStringLiteral("title3 { Type = \"text\"; thumbID = 3; } ") + paging, 2, true},   // only a slot beyond the titles
        {QString(slot) + "buttonNext { Text = \">\"; }", 1, true},
        {QString(slot) + "buttonPrevious { Text = \"<\"; }", 1, true},
        {QString(slot) + paging, 3, false},
    };
    for (const auto& c : cases) {
        ProjectFixture fixture;
        TempFolder folder;
        for (int i = 0; i < c.titles; ++i)
            addRecordedTitle({clip(10)});
        const clsMenuTemplate t = writtenTemplate(folder, c.titleMenu);
        try {
            project->generateMenus(t.Templates);
            EXPECT_FALSE(c.refused) << c.titleMenu.toStdString();
        } catch (const clsError& e) {
            EXPECT_TRUE(c.refused) << c.titleMenu.toStdString();
            EXPECT_EQ(e.message(), "-1 from generateMenus: The template's title menu cannot show the titles.");
        }
    }
}

TEST(projectMenuSystem, ATemplateWithoutATitlesMenuIsRefused)
{
    ProjectFixture fixture;
    TempFolder folder;
    addRecordedTitle({clip(10)});
    // The title menu here has a slot and both paging buttons, so that the missing audioMenu is
    // what gets refused.
    writeBytes(folder.file("template.cfg"), "mainMenu { buttonPlay { Text = \"Play\"; } }\r\n"
                                            "titleMenu { t { thumbID = 1; } buttonPrevious { } buttonNext { } }\r\n"
                                            "subtitleMenu { sub1 { subID = 1; } }\r\n");
    clsMenuTemplate t;
    t.openFrom(folder.file("template.cfg"));
    try {
        project->generateMenus(t.Templates);
        ADD_FAILURE() << "a template without an audio menu was taken";
    } catch (const clsError& e) {
        EXPECT_EQ(e.message(), "-1 from generateMenus: The template has no menu audioMenu.");
    }
}

TEST(projectMenuSystem, TitleMenusHaveAButtonForEachTrackAndSubtitle)
{
    ProjectFixture fixture;
    const auto title = addRecordedTitle({clip(10)}, 2, 1);
    title->Name = QStringLiteral("The film");
    // Language holds a position in langCodes, not the code itself, so the code has to be looked up
    // among the keys.
    title->audioTracks.Item(1)->Language = int32_t(langCodes->Keys().indexOf("de"));
    project->generateMenus(programTemplate(QStringLiteral("Plain")).Templates);
    ASSERT_EQ(title->Menus->Keys(), (QStringList{"audio", "subtitle"}));
    const clsMenu& audio = menuOf(*title->Menus, "audio");
    // The labels count from 1 but the disc's audio streams from 0. mid(0, 2) leaves out the
    // buttons that follow the tracks.
    EXPECT_EQ(buttonsOf(audio).mid(0, 2), (QStringList{"Audio1: audio = 0; resume;", "Audio2: audio = 1; resume;"}));
    EXPECT_EQ(audio.object("audio1")->Text, "English");
    EXPECT_EQ(audio.object("audio2")->Text, "German");
    // A slot past the last track stays in the menu as an object, but with its number set to 0.
    EXPECT_EQ(audio.object("audio3")->audioID, 0);
    EXPECT_EQ(audio.object("heading")->Text, "The film");
    const clsMenu& subtitle = menuOf(*title->Menus, "subtitle");
    // On a DVD the subtitle register holds the stream number plus 64 when subtitles are to be
    // shown, so stream 0 is set as 64.
    EXPECT_EQ(buttonsOf(subtitle).first(), "Sub1: subtitle = 64; resume;");
    EXPECT_EQ(subtitle.object("sub2")->subID, 0);
}

// A disc with menus: the menus rendered and written, authored by dvdauthor and read back.
TEST(projectMenuSystem, AMenuDiscIsAuthored)
{
    ProjectFixture fixture;
    noThumbnailImage = std::make_unique<clsGDIImage>();
    noThumbnailImage->openFrom(appPath + QStringLiteral("data/nothumbnail.bmp"));
    TempFolder destination;
    // The blank and the ampersand test that the path survives both the XML given to dvdauthor and
    // the calls of the tools.
    project->destinationDir = destination.path() + QStringLiteral("menu & disc");
    ASSERT_TRUE(QDir().mkpath(project->destinationDir));
    project->menuTemplateName = QStringLiteral("Thumbnail Grid");
    project->menuShowAudioFirst = 1;
    // Two tracks and two chapters; the title file below is made with two audio entries to match,
    // and lsdvd has to report both counts from the finished disc.
    const auto title = addRecordedTitle({clip(6)}, 2);
    title->chapterCount = 2;
    // The recorded clip is not encoded here. The disc's video comes from title0.mpg, which has to
    // be in the destination folder before authoring.
    ASSERT_TRUE(makeTitleFile(project->destinationDir + QStringLiteral("/title0.mpg"), QStringLiteral("testsrc2=size=352x288:rate=25"),
                              6, 3000, {2, 2}));
    // A picture that was there before the menus. After generateMenuFiles it has to be the one PNG
    // in the folder: no working picture of the menus may stay, and this one may not go.
    writeBytes(project->destinationDir + QStringLiteral("/mine.png"), "the user's picture");

    clsMenuTemplate grid = programTemplate(QStringLiteral("Thumbnail Grid"));
    project->generateMenus(grid.Templates);
    project->renderMenus(grid);
    project->rescaleMenus();
    ASSERT_TRUE(project->generateMenuFiles());
    EXPECT_EQ(QDir(project->destinationDir).entryList({"*.png"}), QStringList{"mine.png"});

    QString log;
    ASSERT_TRUE(authorProject(&log)) << log.toStdString();
    // The log is searched too, so that an error reported without a failed run is caught.
    EXPECT_FALSE(log.contains("ERR:")) << log.toStdString();
    QString listing;
    ASSERT_EQ(runTool(QStringLiteral("lsdvd"), {"-a", "-c", project->destinationDir + QStringLiteral("/dvd")}, {}, &listing), 0);
    EXPECT_TRUE(listing.contains("Chapters: 02") && listing.contains("Audio streams: 02")) << listing.toStdString();
    // The menus are on the disc: the manager's menu file and the title set's.
    EXPECT_TRUE(QFileInfo(project->destinationDir + QStringLiteral("/dvd/VIDEO_TS/VIDEO_TS.VOB")).size() > 0);
    EXPECT_TRUE(QFileInfo(project->destinationDir + QStringLiteral("/dvd/VIDEO_TS/VTS_01_0.VOB")).size() > 0);
    noThumbnailImage.reset();
}

// The fixed actions of menu objects, each on a button of one small main menu, authored by dvdauthor
// and pressed on the disc by a player.
TEST(projectMenuSystem, TheFixedActionsOfAMenuDoWhatTheyNameOnADisc)
{
    ProjectFixture fixture;
    TempFolder destination;
    project->destinationDir = destination.path() + QStringLiteral("fixed");
    ASSERT_TRUE(QDir().mkpath(project->destinationDir));
    project->menuTemplateName = QStringLiteral("Fixed");
    project->loopPlayback = 0;
    addRecordedTitle({clip(2)}, 1);
    ASSERT_TRUE(makeTitleFile(project->destinationDir + QStringLiteral("/title0.mpg"), QStringLiteral("testsrc2=size=352x288:rate=25"),
                              2, 3000, {2}));

    TempFolder folder;
    ASSERT_TRUE(QFile::copy(appPath + QStringLiteral("templates/Plain/background.bmp"), folder.file("background.bmp")));
    // Opens the menu's brace and holds what the four menus share; the brace is closed by each
    // menu's own text or by play. The objects take font, colour and size from base.
    const QByteArray head = "{ backgroundImage = \"background.bmp\"; highlightColor = \"160, 40, 20\"; selectColor = \"40, 90, 160\";\r\n"
                            "base { Parent = 1; Type = \"text\"; Font = \"Liberation Serif\"; fontSize = 28; textColor = \"60, 40, 24\"; "
                            "selectMethod = \"text\"; Width = 300; Height = 40; }\r\n";
    const QByteArray play = "buttonResume { Inherit = \"base\"; Text = \"Play\"; X = 400; Y = 400; } }\r\n";
    // The objects' names choose the actions, not their Text. The title menu needs its slot and
    // both paging buttons, or generateMenus would refuse the template.
    writeBytes(folder.file("template.cfg"),
               "mainMenu " + head +
                   "buttonMainMenu { Inherit = \"base\"; Text = \"Main\"; X = 40; Y = 40; }\r\n"
                   "buttonTitleMenu { Inherit = \"base\"; Text = \"Titles\"; X = 40; Y = 100; }\r\n"
                   "buttonPlay { Inherit = \"base\"; Text = \"Play\"; X = 40; Y = 160; }\r\n"
                   "buttonResume { Inherit = \"base\"; Text = \"Resume\"; X = 40; Y = 220; }\r\n"
                   "buttonTitleSelect { Inherit = \"base\"; Text = \"Select\"; X = 40; Y = 280; }\r\n"
                   "disableSubtitle { Inherit = \"base\"; Text = \"No subtitles\"; X = 40; Y = 340; }\r\n"
                   "buttonAudioMenu1 { Inherit = \"base\"; Text = \"Audio\"; X = 400; Y = 40; }\r\n"
                   "buttonSubtitleMenu1 { Inherit = \"base\"; Text = \"Subtitles\"; X = 400; Y = 100; } }\r\n"
                   "titleMenu " + head +
                   "title1 { Inherit = \"base\"; thumbID = 1; X = 40; Y = 40; }\r\n"
                   "buttonPrevious { Inherit = \"base\"; Text = \"<\"; X = 40; Y = 400; }\r\n"
                   "buttonNext { Inherit = \"base\"; Text = \">\"; X = 400; Y = 400; } }\r\n"
                   "audioMenu " + head + "audio1 { Inherit = \"base\"; audioID = 1; X = 40; Y = 40; }\r\n" + play +
                   "subtitleMenu " + head + "sub1 { Inherit = \"base\"; subID = 1; X = 40; Y = 40; }\r\n" + play);
    clsMenuTemplate fixed;
    fixed.openFrom(folder.file("template.cfg"));
    project->generateMenus(fixed.Templates);
    project->renderMenus(fixed);
    project->rescaleMenus();
    ASSERT_TRUE(project->generateMenuFiles());
    QString log;
    ASSERT_TRUE(authorProject(&log)) << log.toStdString();

    const QString dvd = project->destinationDir + QStringLiteral("/dvd");
    const QStringList keys = menuOf(*project->Menus, "title").Buttons.Keys();
    // Buttons are numbered from 1 in the order of the Buttons dictionary, so the first key gives
    // press:1. A key that isn't there gives press:0.
    const auto press = [&](const char* key) { return QStringLiteral("press:") + QString::number(keys.indexOf(key) + 1); };
    const QString mainMenu = menuPlace("vmgm", 0, 1);
    const QString title = QStringLiteral("title 1 chapter 1 audio 0 en ");
    // The steps of a case start at the main menu. buttonTitleMenu and buttonTitleSelect lead to
    // the same place, the first page of titles. disableSubtitle also returns to the title, so
    // after play and the menu key it ends where buttonResume does.
    const struct {
        QStringList steps;
        QString place;
    } cases[] = {
        {{press("buttonMainMenu")}, mainMenu},
        {{press("buttonTitleMenu")}, menuPlace("vmgm", 0, 2)},
        {{press("buttonPlay")}, title},
        {{press("buttonTitleSelect")}, menuPlace("vmgm", 0, 2)},
        {{press("buttonAudioMenu1")}, menuPlace("vtsm", 1, 1) + "entry 5 "},
        {{press("buttonSubtitleMenu1")}, menuPlace("vtsm", 1, 2) + "entry 4 "},
        // Before a title has played there is nothing to resume: libdvdnav stops.
        {{press("buttonResume")}, "stop"},
        {{press("buttonPlay"), "menu", press("buttonResume")}, title},
        {{press("buttonPlay"), "menu", press("disableSubtitle")}, title},
    };
    ASSERT_TRUE(placeAfter(dvd, {}).startsWith(mainMenu));
    for (const auto& c : cases) {
        const QString place = placeAfter(dvd, c.steps);
        EXPECT_TRUE(place.startsWith(c.place)) << c.steps.join(u' ').toStdString() << ": " << place.toStdString();
    }
}

// A disc of many titles plays every one of them: the first-play program that starts title g0
// stays within what a player reads, however many titles the disc has. Played through from
// first play, each title's end starting the next.
TEST(projectMenuSystem, EveryTitleOfADiscWithManyTitlesPlays)
{
    for (const int count : {48, 49, int(clsProject::maxTitles)}) {
        ProjectFixture fixture;
        TempFolder destination;
        project->destinationDir = destination.path() + QStringLiteral("many");
        ASSERT_TRUE(QDir().mkpath(project->destinationDir));
        // Without menus a title is reached from the end of the one before it, and with
        // loopPlayback 0 the last one ends the disc.
        project->menuTemplateName = QStringLiteral("None");
        project->whenPlayed = 0;
        project->loopPlayback = 0;
        const QString first = project->destinationDir + QStringLiteral("/title0.mpg");
        // One second of video is encoded once and copied for the other titles, so the encoding
        // time doesn't grow with their number.
        ASSERT_TRUE(makeTitleFile(first, QStringLiteral("testsrc2=size=352x288:rate=25"), 1, 1000, {2}));
        for (int t = 0; t < count; ++t) {
            addRecordedTitle({clip(1)}, 1);
            if (t > 0) {
                ASSERT_TRUE(QFile::copy(first, project->destinationDir + QStringLiteral("/title%1.mpg").arg(t)));
            }
        }
        QString log;
        ASSERT_TRUE(authorProject(&log)) << log.toStdString();

        // The walk gives the place before the first step and one after each step, so count steps
        // give count + 1 places. With 48 titles places[0] is title 1, places[47] is title 48 and
        // places[48] is stop.
        const QStringList places = walkDisc(project->destinationDir + QStringLiteral("/dvd"), QStringList(count, QStringLiteral("end")));
        ASSERT_EQ(places.size(), count + 1) << count << " titles: " << places.join(u'\n').toStdString();
        for (int t = 1; t <= count; ++t)
            EXPECT_TRUE(places[t - 1].startsWith(QStringLiteral("title %1 chapter 1 ").arg(t))) << places[t - 1].toStdString();
        EXPECT_EQ(places.last(), "stop");
    }
}

// On a title menu whose slots are only texts, every title's button shows something to highlight:
// a title whose name is blank is shown as a new title is named.
TEST(projectMenuSystem, ATitleWithABlankNameHasAButtonThatCanBeSeen)
{
    ProjectFixture fixture;
    project->menuTemplateName = QStringLiteral("Plain");
    // Empty, blanks alone and a line break alone count as no name; a text button made of these
    // would have nothing to light up.
    const QStringList names = {"", "   ", "\r\n", "Named"};
    for (const QString& name : names)
        addRecordedTitle({clip(10)})->Name = name;
    clsMenuTemplate plain = programTemplate(QStringLiteral("Plain"));
    project->generateMenus(plain.Templates);
    project->renderMenus(plain);
    for (int t = 0; t < names.size(); ++t) {
        // Two titles a page: t = 2 is Thumb1 on titleselect_2, since 2 / 2 + 1 = 2 and 2 % 2 + 1 =
        // 1.
        const clsMenu& page = menuOf(*project->Menus, QStringLiteral("titleselect_%1").arg(t / 2 + 1));
        const clsMenuButton& b = *page.button(QStringLiteral("Thumb%1").arg(t % 2 + 1));
        int marked = 0;
        // The button's box is clipped to 768 x 576, the size of the picture while rescaleMenus
        // hasn't run, because pixelIndex must stay in range.
        for (int y = std::max(b.Top, 0); y < std::min(b.Bottom, 576); ++y)
            for (int x = std::max(b.Left, 0); x < std::min(b.Right, 768); ++x)
                marked += page.imgHighlight->hDC().pixelIndex(x, y) == 1;
        EXPECT_GT(marked, 0) << "title " << t + 1;
        EXPECT_EQ(page.object(QStringLiteral("title%1").arg(t % 2 + 1))->Text, t < 3 ? clsTitle::unnamed : names[t]);
    }
}

// The template's placeholders are filled before the names of the titles go in: a name that holds
// a placeholder is shown as it was typed, on the title page and on the title's own menus.
TEST(projectMenuSystem, ANameHoldingAPlaceholderIsShownAsTyped)
{
    ProjectFixture fixture;
    project->menuTemplateName = QStringLiteral("Default");
    // The disc's name and the titles' names hold each other's placeholders. If the names went in
    // first, a later replacement would turn Best of %projectTitle% into Best of Disc of
    // %titleTitle%, which could then be replaced once more.
    project->Title = QStringLiteral("Disc of %titleTitle%");
    const QStringList names = {"Best of %projectTitle%", "%titleTitle%", "%projectTitle%%projectTitle%"};
    for (const QString& name : names)
        addRecordedTitle({clip(10)})->Name = name;
    const clsMenuTemplate defaults = programTemplate(QStringLiteral("Default"));
    project->generateMenus(defaults.Templates);
    EXPECT_EQ(menuOf(*project->Menus, "title").object("heading")->Text, "Disc of %titleTitle%");
    const clsMenu& page = menuOf(*project->Menus, "titleselect_1");
    for (int t = 0; t < names.size(); ++t) {
        EXPECT_EQ(page.object(QStringLiteral("label%1").arg(t + 1))->Text, names[t]);
        // The title's own menus show the name in their heading, apart from the page's labels, so
        // both places are checked.
        for (const char* menu : {"audio", "subtitle"})
            EXPECT_EQ(menuOf(*project->Titles.Item(t)->Menus, menu).object("heading")->Text, names[t]) << menu;
    }
}
