#include "encode/stageTestSupport.h"
#include "model/clsSubtitle.h"
#include "model/clsTitle.h"
#include "render/clsMenu.h"
#include "render/clsMenuButton.h"
#include "render/clsSubFile.h"
#include "render/modSubFacts.h"
#include "support/playerWalk.h"
#include "support/projectFixture.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

using testSupport::placeAfter;
using testSupport::walkDisc;

// Discs made by the whole encoding run with the program's menu templates, walked by dvdwalk (a
// player on Debian's libdvdnav) from first play as a viewer would: each case is two titles of
// three audio tracks and two subtitles, with both "show first" settings on.
namespace {

int languageIndex(const QString& code) { return static_cast<int>(langCodes->Keys().indexOf(code)); }

const QString mainMenu = testSupport::menuPlace("vmgm", 0, 1);
const QString titlePage = testSupport::menuPlace("vmgm", 0, 2);
QString audioMenu(int titleSet) { return testSupport::menuPlace("vtsm", titleSet, 1) + "entry 5 "; }
QString subtitleMenu(int titleSet) { return testSupport::menuPlace("vtsm", titleSet, 2) + "entry 4 "; }

class PlayerWalk : public stageTest::RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        project->loopPlayback = 0;
        project->keepFiles = 1;
        project->menuShowSubtitleFirst = 1;
        project->menuShowAudioFirst = 1;
    }

    void addSubtitle(clsTitle& title, const QString& name, const QString& code)
    {
        const QString file = media_.file(name);
        testSupport::writeBytes(file, "1\n00:00:00,200 --> 00:00:01,500\n" + code.toUtf8() + "\n\n");
        clsSubFile subFile;
        ASSERT_TRUE(subFile.openFrom(file, 65001));
        title.addSub(modSubFacts::of(subFile));
        title.Subtitles.Item(title.Subtitles.Count() - 1)->Language = languageIndex(code);
        title.Subtitles.Item(title.Subtitles.Count() - 1)->codePage = 65001;
    }

    // Two titles of two seconds, each with the tracks en, de, fr and the subtitles en, de, made into
    // a disc by the whole run with the template; the disc folder.
    QString makeDisc(const QString& templateName)
    {
        project->menuTemplateName = templateName;
        project->Title = QStringLiteral("Walk & Play");
        const QString clip = media("three.mp4", stageTest::picture("160x120", "25", 2) + stageTest::tone(2) +
                                                    QStringList{"-f", "lavfi", "-i", "sine=f=330:r=48000:duration=2", "-f",
                                                                "lavfi", "-i", "sine=f=550:r=48000:duration=2", "-map", "0",
                                                                "-map", "1", "-map", "2", "-map", "3", "-c:v", "mpeg4",
                                                                "-c:a", "aac"});
        for (const QString name : {"First", "Second"}) {
            const auto title = addTitle(clip);
            if (!title)
                return QString();
            title->Name = name;
            title->targetAspect = 0;
            EXPECT_EQ(title->audioTracks.Count(), 3);
            const QStringList codes = {"en", "de", "fr"};
            for (int i = 0; i < title->audioTracks.Count() && i < 3; ++i)
                title->audioTracks.Item(i)->Language = languageIndex(codes[i]);
            addSubtitle(*title, name + "_en.srt", "en");
            addSubtitle(*title, name + "_de.srt", "de");
        }
        project->destinationDir = run.folder() + "walk & disc";
        EXPECT_TRUE(QDir().mkpath(project->destinationDir));
        modEncode::encodeLog.reset();
        modEncode::encodeProject();
        if (modEncode::lastOutcome() != modEncode::runOutcome::finished) {
            ADD_FAILURE() << encodeLogText().toStdString();
            return QString();
        }
        return project->destinationDir + "/dvd";
    }

    // Writes the authoring file again from the project's settings and authors a fresh disc from the
    // title and menu files the run kept.
    void reauthor()
    {
        QDir(project->destinationDir + "/dvd").removeRecursively();
        QString log;
        ASSERT_TRUE(testSupport::authorProject(&log)) << log.toStdString();
    }

    // "press:<n>" for the button of the key on the project's menu, or on title t's (1-based) menu.
    static QString press(const QString& menu, const QString& key, int t = 0)
    {
        const Dictionary& menus = t == 0 ? *project->Menus : *project->Titles.Item(t - 1)->Menus;
        const qsizetype n = menus.Item(menu).objectAs<clsMenu>()->Buttons.Keys().indexOf(key);
        EXPECT_GE(n, 0) << key.toStdString();
        return QStringLiteral("press:") + QString::number(n + 1);
    }

    // Every check of the main road on one disc.
    void walkTheDisc(const QString& dvd)
    {
        // Every button of every menu leads somewhere: the menus and both titles are reached.
        const QStringList explored = testSupport::exploreDisc(dvd);
        QStringList reached;
        for (const QString& line : explored)
            reached << line.section(QStringLiteral(": "), 1).section(QStringLiteral(" entry"), 0, 0).section(QStringLiteral(" audio"), 0, 0);
        reached.removeDuplicates();
        reached.sort();
        EXPECT_EQ(reached.join(QStringLiteral(", ")), "menu vmgm vts 0 pgc 1, menu vmgm vts 0 pgc 2, menu vtsm vts 1 pgc 1, "
                                                      "menu vtsm vts 1 pgc 2, menu vtsm vts 2 pgc 1, menu vtsm vts 2 pgc 2, stop, "
                                                      "title 1 chapter 1, title 2 chapter 1")
            << explored.join(u'\n').toStdString();

        // First play reaches the main menu; each title button plays its title, whose subtitle and
        // then audio menu come first; their choices set the streams the title plays with.
        EXPECT_TRUE(placeAfter(dvd, {}).startsWith(mainMenu)) << placeAfter(dvd, {}).toStdString();
        const QString select = press("title", "buttonTitleSelect");
        for (int t = 1; t <= 2; ++t) {
            const QString thumb = press("titleselect_1", "Thumb" + QString::number(t));
            const QStringList places = walkDisc(dvd, {select, thumb, press("subtitle", "Sub2", t), press("audio", "Audio3", t)});
            ASSERT_EQ(places.size(), 5) << places.join(u'\n').toStdString();
            EXPECT_TRUE(places[1].startsWith(titlePage)) << places[1].toStdString();
            EXPECT_TRUE(places[2].startsWith(subtitleMenu(t))) << places[2].toStdString();
            EXPECT_TRUE(places[3].startsWith(audioMenu(t))) << places[3].toStdString();
            EXPECT_EQ(places[4], QStringLiteral("title %1 chapter 1 audio 2 en de fr sub 1 on en de").arg(t));
        }
        const QString thumb1 = press("titleselect_1", "Thumb1");
        for (int a = 1; a <= 3; ++a)
            for (int s = 1; s <= 2; ++s)
                EXPECT_EQ(placeAfter(dvd, {select, thumb1, press("subtitle", "Sub" + QString::number(s), 1),
                                           press("audio", "Audio" + QString::number(a), 1)}),
                          QStringLiteral("title 1 chapter 1 audio %1 en de fr sub %2 on en de").arg(a - 1).arg(s - 1));
        // "No subtitles" turns the display off on a stream the title has (its command sets the
        // subpicture stream to 0x80: stream 0, display off); "Play" keeps the title's.
        QStringList buttons;
        walkDisc(dvd, {select, thumb1}, &buttons);
        const QString noSubtitles = buttons.filter(QRegularExpression("^button 1 " + press("subtitle", "disableSubtitle", 1).mid(6) + " ")).value(0);
        EXPECT_EQ(noSubtitles.section(u' ', 7).mid(8, 2), "80") << noSubtitles.toStdString();
        const QStringList toAudio = {select, thumb1, press("subtitle", "disableSubtitle", 1)};
        EXPECT_EQ(placeAfter(dvd, toAudio + QStringList{press("audio", "buttonResume", 1)}),
                  "title 1 chapter 1 audio 0 en de fr sub 0 off en de");
        // MENU during a title reaches the main menu.
        const QStringList playing = {select, thumb1, press("subtitle", "Sub1", 1), press("audio", "Audio1", 1)};
        EXPECT_TRUE(placeAfter(dvd, playing + QStringList{"menu"}).startsWith(mainMenu))
            << placeAfter(dvd, playing + QStringList{"menu"}).toStdString();
    }

    // What follows the end of each title by whenPlayed and loopPlayback, each authored anew from
    // the files of the one disc; on the disc authored without menus, the MENU key.
    void endsOfTitles(const QString& dvd)
    {
        struct Case {
            int32_t whenPlayed;
            uint8_t loop;
            QString afterFirst, afterSecond;
        };
        // With both menus first, a title that starts shows its subtitle menu.
        const Case cases[] = {
            {0, 0, subtitleMenu(2), "stop"},
            {0, 1, subtitleMenu(2), subtitleMenu(1)},
            {1, 0, subtitleMenu(1), subtitleMenu(2)},
            {2, 0, "stop", "stop"},
            {3, 0, mainMenu, mainMenu},
            {4, 0, titlePage, titlePage},
        };
        const QString select = press("title", "buttonTitleSelect");
        for (const Case& c : cases) {
            project->whenPlayed = c.whenPlayed;
            project->loopPlayback = c.loop;
            reauthor();
            for (int t = 1; t <= 2; ++t) {
                const QString after = placeAfter(dvd, {select, press("titleselect_1", "Thumb" + QString::number(t)),
                                                       press("subtitle", "Sub1", t), press("audio", "Audio1", t), "end"});
                EXPECT_TRUE(after.startsWith(t == 1 ? c.afterFirst : c.afterSecond))
                    << "whenPlayed " << c.whenPlayed << " loop " << int(c.loop) << " title " << t << ": " << after.toStdString();
            }
        }

        // Without menus the disc starts with the first title; the player refuses MENU and plays on.
        project->menuTemplateName = "None";
        project->whenPlayed = 0;
        project->loopPlayback = 0;
        reauthor();
        const QStringList places = walkDisc(dvd, {"menu", "end"});
        ASSERT_EQ(places.size(), 3) << places.join(u'\n').toStdString();
        EXPECT_EQ(places[0], "title 1 chapter 1 audio 0 en de fr sub 0 off en de");
        EXPECT_EQ(places[1], "refused menu");
        EXPECT_TRUE(places[2].startsWith("title 2 chapter 1 ")) << places[2].toStdString();
    }
};

}

TEST_F(PlayerWalk, aDiscWithTheDefaultMenusPlaysAsItsMenusSay)
{
    const QString dvd = makeDisc("Default");
    ASSERT_FALSE(dvd.isEmpty());
    walkTheDisc(dvd);
    endsOfTitles(dvd);
}

TEST_F(PlayerWalk, aDiscWithTheThumbnailGridMenusPlaysAsItsMenusSay)
{
    const QString dvd = makeDisc("Thumbnail Grid");
    ASSERT_FALSE(dvd.isEmpty());
    walkTheDisc(dvd);
}

// A 16:9 menu on a 4:3 television is shown letterboxed, its buttons with it: the letterbox group
// holds the wide rectangles squeezed into the picture between the bands, and pan-scan, which would
// cut the sides off, is not allowed.
TEST_F(PlayerWalk, aWideMenuHasLetterboxButtonsOfItsOwnAndNoPanScan)
{
    project->WideMenu = 1;
    const QString dvd = makeDisc("Default");
    ASSERT_FALSE(dvd.isEmpty());
    QStringList buttons;
    const QString menu = placeAfter(dvd, {});
    walkDisc(dvd, {}, &buttons);
    // Aspect 16:9; of the scale permission bits, pan-scan denied.
    EXPECT_TRUE(menu.startsWith(mainMenu) && menu.endsWith(" groups 2 aspect 3 permitted 2")) << menu.toStdString();
    const clsMenu& main = *project->Menus->Item("title").objectAs<clsMenu>();
    ASSERT_EQ(buttons.size(), 2 + 2 * main.Buttons.Count()) << buttons.join(u'\n').toStdString();
    EXPECT_EQ(buttons[0], "group 1 type 1");
    EXPECT_EQ(buttons[main.Buttons.Count() + 1], "group 2 type 2");
    for (int i = 0; i < main.Buttons.Count(); ++i) {
        const clsMenuButton& b = *main.Buttons.entries()[i].second.objectAs<clsMenuButton>();
        const QStringList wide = buttons[1 + i].split(u' ');
        const QStringList letterbox = buttons[2 + main.Buttons.Count() + i].split(u' ');
        // Edges as spumux keeps them: within a pixel of the rectangle.
        const auto near = [](const QString& edge, double expected) { return std::abs(edge.toInt() - expected) <= 1; };
        EXPECT_TRUE(near(wide[3], b.Left) && near(wide[4], b.Top) && near(wide[5], b.Right) && near(wide[6], b.Bottom))
            << buttons[1 + i].toStdString();
        EXPECT_TRUE(near(letterbox[3], b.Left) && near(letterbox[4], 72 + b.Top * 0.75) && near(letterbox[5], b.Right) &&
                    near(letterbox[6], 72 + b.Bottom * 0.75))
            << buttons[2 + main.Buttons.Count() + i].toStdString() << " from " << b.Top << ".." << b.Bottom;
        EXPECT_EQ(wide[7], letterbox[7]) << "the same command";
    }
}
