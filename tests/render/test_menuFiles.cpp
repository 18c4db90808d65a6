/*
 * Checks what the menu code writes for a DVD at three depths: the XML text byte for byte, the
 * command lines given to outside tools, and a complete disc built from each template. A menu goes
 * through Render, Rescale and generateFiles in that order, and the resulting .mpg files are then
 * named in an authoring file. A menuProject stands behind each test, giving it the project
 * settings, the output folder and the messages shown. The disc test runs ffmpeg, dvdauthor, lsdvd
 * and ffprobe by name, so they have to be on the search path.
 */
#include "core/modPipes.h"
#include "core/modStrings.h"
#include "menuTestSupport.h"
#include "render/modRenderMenu.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace menuTest;

namespace {

// Runs a tool of the test; its standard output and error together.
QString run(const QString& program, const QStringList& args, int* exitCode, const QStringList& environment = {})
{
    // The program gets its arguments as a list, with no shell between, so blanks and quotes in the
    // paths need no quoting. A tool that crashed reports -1 as its exit code.
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Entries have the form name=value and are added to the inherited environment. The cut is at
    // the first "=", so "A=b=c" sets A to "b=c".
    for (const QString& entry : environment)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    tool.setProcessEnvironment(env);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, args);
    // Waits for at most two minutes, and before the output is collected, so that a finished tool's
    // output is whole.
    tool.waitForFinished(120000);
    *exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    return QString::fromUtf8(tool.readAll());
}

// The two lists are read with the same index, so actions needs at least as many items as keys.
std::shared_ptr<clsMenu> menuWithButtons(const QStringList& keys, const QStringList& actions)
{
    auto menu = std::make_shared<clsMenu>();
    for (int i = 0; i < keys.size(); ++i) {
        const auto b = addButton(*menu, keys[i], actions[i]);
        // The left and bottom edges differ from button to button, so a swapped or repeated
        // rectangle shows in the XML. Button 2 gets left 94 and bottom 106.
        b->Left = 92 + i;
        b->Top = 76;
        b->Right = 292;
        b->Bottom = 102 + 2 * i;
    }
    return menu;
}

} // namespace

TEST(menuFiles, buttonXmlAndAuthoringLinesByteForByte)
{
    // Has to come first, because baseName builds its paths in this project's folder. The folder's
    // name holds an ampersand and an apostrophe to test the escaping.
    menuProject p;
    // A title of -1 leaves the number out of the name, as the root menu belongs to no title.
    const QString B = clsMenu::baseName("root", -1);
    EXPECT_EQ(B, p.file("out & it's/rootmenu_"));
    EXPECT_EQ(clsMenu::baseName("title", 2), p.file("out & it's/titlemenu2_"));
    const QString escaped = modStrings::escapeXML(p.file("out & it's/"));
    // The expected XML below is built with the same escapeXML, so an escape that did nothing would
    // go unnoticed there. This line pins its result: the ampersand is replaced and the apostrophe
    // stays.
    ASSERT_TRUE(escaped.contains("out &amp; it's/"));

    const auto menu = menuWithButtons({"Thumb1", "buttonPlay", "buttonAudioMenu1&x"},
                                      {"g0 = 1; jump vmgm fpc;", "if (g0 == 0) { g0 = 1; jump vmgm fpc; } resume;",
                                       "jump titleset 1 menu entry audio;"});
    // The second argument is the menu's index and ends up in the names of the two pictures, here
    // h0 and s0. Lines end with CR LF, but nothing follows the last closing tag.
    EXPECT_EQ(menu->generateButtonsXML(B, 0),
              "<subpictures><stream><spu start=\"00:00:00.00\" highlight=\"" + escaped + "rootmenu_h0.png\" select=\"" +
                  escaped + "rootmenu_s0.png\" force=\"yes\" xoffset=\"0\" yoffset=\"0\">\r\n"
                  "<button name=\"Thumb1\" x0=\"92\" y0=\"76\" x1=\"292\" y1=\"102\" />\r\n"
                  "<button name=\"buttonPlay\" x0=\"93\" y0=\"76\" x1=\"292\" y1=\"104\" />\r\n"
                  "<button name=\"buttonAudioMenu1&amp;x\" x0=\"94\" y0=\"76\" x1=\"292\" y1=\"106\" />\r\n"
                  "</spu></stream></subpictures>");
    EXPECT_EQ(menu->generateAuthorData(),
              "<button name=\"Thumb1\">g0 = 1; jump vmgm fpc;</button>\r\n"
              "<button name=\"buttonPlay\">if (g0 == 0) { g0 = 1; jump vmgm fpc; } resume;</button>\r\n"
              "<button name=\"buttonAudioMenu1&amp;x\">jump titleset 1 menu entry audio;</button>\r\n");

    // A menu without buttons still gets the frame with its two pictures, while its authoring data
    // is an empty string.
    const auto empty = menuWithButtons({}, {});
    EXPECT_EQ(empty->generateButtonsXML(B, 3), "<subpictures><stream><spu start=\"00:00:00.00\" highlight=\"" + escaped +
                                                   "rootmenu_h3.png\" select=\"" + escaped +
                                                   "rootmenu_s3.png\" force=\"yes\" xoffset=\"0\" yoffset=\"0\">\r\n"
                                                   "</spu></stream></subpictures>");
    EXPECT_EQ(empty->generateAuthorData(), "");
    EXPECT_TRUE(p.logText().contains("Generating button XML data"));
    EXPECT_TRUE(p.logText().contains("Generating menu authoring data"));
}

TEST(menuFiles, theToolLinesFollowTheTargetFormat)
{
    const struct {
        int32_t targetFormat;
        uint8_t wide;
        const char* frame;
        const char* rate;
        const char* aspect;
        const char* videoFormat;
    } cases[] = {{2, 0, "720x480", "29.97", "4:3", "NTSC"}, {3, 1, "720x576", "25", "16:9", "PAL"}};
    for (const auto& c : cases) {
        menuProject p;
        project->targetFormat = c.targetFormat;
        project->WideMenu = c.wide;
        // The template has to match the menu's shape, so the same flag picks the file and sets
        // WideMenu.
        clsMenuTemplate t;
        t.openFrom(modRenderMenu::templateFile("Plain", c.wide));
        const auto menu = copyOf(t, "titleMenu");
        menu->generateButtons();
        ASSERT_TRUE(menu->Render(t));
        // The vertical factor turns the 576 lines of the template into the height of the target: a
        // height of 480 gives 0.8333, and 576 gives 1. It comes after Render and before the files
        // are written.
        menu->Rescale(0.9375f, project->menuHeight() / 576.0f);
        // Menu 1 of title 2. The pictures and streams are named titlemenu2_1, while the logs put
        // the menu first: menu1_2.
        ASSERT_TRUE(menu->generateFiles("title", 1, 2)) << p.box.shown.join('\n').toStdString();

        const QString D = project->destinationDir;
        const QString B = D + "/titlemenu2_";
        // The first line of the log is the command line, so the options can be checked there.
        const QString ffmpegLine = QString::fromUtf8(testSupport::readBytes(D + "/ffmpeg_menu1_2.txt")).section("\r\n", 0, 0);
        EXPECT_TRUE(ffmpegLine.contains(QString(" -s %1 -r %2 ").arg(c.frame, c.rate))) << ffmpegLine.toStdString();
        EXPECT_TRUE(ffmpegLine.contains(QString(" -aspect %1 ").arg(c.aspect))) << ffmpegLine.toStdString();
        EXPECT_TRUE(QFileInfo::exists(D + "/mplex_menu1_2.txt"));
        // Quotes a word for the shell. An apostrophe closes the quotes, is added escaped and opens
        // them again, so it's becomes 'it'\''s'. The folder name needs this.
        const auto q = [](const QString& word) { return "'" + QString(word).replace("'", "'\\''") + "'"; };
        // A wide menu's letterbox stream is added to the file with its own buttons.
        const QString spumux = QString("VIDEO_FORMAT='") + c.videoFormat + "' " + q(modPipes::toolPath("spumux")) + " '-m' 'dvd' ";
        // A wide menu takes two runs: the first turns 1.mpg into 1w.mpg with the buttons of 1.xml,
        // the second adds those of 1l.xml as stream 1 and writes 1d.mpg. A 4:3 menu goes from
        // 1.mpg to 1d.mpg in one run.
        EXPECT_EQ(QString::fromUtf8(testSupport::readBytes(D + "/spumux.sh")),
                  c.wide ? spumux + q(B + "1.xml") + " < " + q(B + "1.mpg") + " 1> " + q(B + "1w.mpg") + " 2> " +
                               q(D + "/spumux_menu1_2.txt") + "\n" + spumux + "'-s' '1' " + q(B + "1l.xml") + " < " +
                               q(B + "1w.mpg") + " 1> " + q(B + "1d.mpg") + " 2> " + q(D + "/spumux_letterbox_menu1_2.txt")
                         : spumux + q(B + "1.xml") + " < " + q(B + "1.mpg") + " 1> " + q(B + "1d.mpg") + " 2> " +
                               q(D + "/spumux_menu1_2.txt"));
        EXPECT_GT(QFileInfo(B + "1d.mpg").size(), 0);
        // The streams between the steps are removed; the one ending in d is what the authoring
        // file names.
        EXPECT_FALSE(QFileInfo::exists(B + "1.mpg"));
        EXPECT_FALSE(QFileInfo::exists(B + "1w.mpg"));
    }
}

// Each of our templates, PAL 4:3 and NTSC 16:9, through the whole menu pipeline and the real tools
// onto a disc that the authoring tool accepts and the disc readers read.
class ourTemplates : public testing::TestWithParam<std::tuple<const char*, bool>> {};

TEST_P(ourTemplates, giveMenusThatAuthorAndPlay)
{
    const auto [name, ntscWide] = GetParam();
    menuProject p;
    project->targetFormat = ntscWide ? 1 : 0;
    project->WideMenu = ntscWide ? 1 : 0;
    const QString D = project->destinationDir;
    const QString format = ntscWide ? "ntsc" : "pal";
    const QString aspect = ntscWide ? "16:9" : "4:3";

    clsMenuTemplate t;
    t.openFrom(modRenderMenu::templateFile(name, ntscWide));
    // The number of titles also sets how many jump commands and title sets the authoring file
    // below gets. The ampersand in the first one sends a special character through the pipeline.
    const QStringList titles = {"First & best", "Second", "Third"};
    builtMenus built = buildMenus(t, titles, "English", QStringLiteral("Français"));

    // Render, rescale and write every menu; the pipeline's order.
    const auto everyMenu = [&](const std::function<void(clsMenu&, const QString&, int, int)>& f) {
        for (int i = 0; i < built.root.Count(); ++i)
            f(*built.root.entries()[i].second.objectAs<clsMenu>(), "root", i, -1);
        // In this loop t is the index of a title and hides the template of the same name. The
        // lambdas passed in still see the template.
        for (int t = 0; t < built.titles.size(); ++t)
            for (int m = 0; m < built.titles[t]->Count(); ++m)
                f(*built.titles[t]->entries()[m].second.objectAs<clsMenu>(), "title", m, t);
    };
    everyMenu([&](clsMenu& menu, const QString&, int, int) { ASSERT_TRUE(menu.Render(t)); });
    everyMenu([&](clsMenu& menu, const QString&, int, int) {
        menu.Rescale(0.9375f, project->menuHeight() / 576.0f);
        ASSERT_LE(menu.Buttons.Count(), 36) << "dvdauthor's limit";
    });
    everyMenu([&](clsMenu& menu, const QString& preFix, int i, int title) {
        // An ASSERT inside a lambda leaves only the lambda, so the loop over the menus would go on
        // after a failure. Once a message has been shown, the other menus are skipped.
        if (!p.box.shown.isEmpty())
            return; // the first failure says it all
        ASSERT_TRUE(menu.generateFiles(preFix, i, title)) << p.box.shown.join('\n').toStdString();
        const QString B = clsMenu::baseName(preFix, title);
        const QString I = QString::number(i);
        EXPECT_GT(QFileInfo(B + I + "d.mpg").size(), 0);
        // The button XML and the PNG pictures stay in the folder, while the bitmaps and the raw
        // streams below are removed after use.
        for (const QString& left : {B + I + ".xml", B + "b" + I + ".png", B + "h" + I + ".png", B + "s" + I + ".png"})
            EXPECT_TRUE(QFileInfo::exists(left)) << left.toStdString();
        for (const QString& gone : {B + I + ".m2v", B + I + ".mpg", B + "b" + I + ".bmp", B + "h" + I + ".bmp"})
            EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
        // Each path that writtenFiles lists has to lie inside the project's folder.
        for (const QString& written : clsMenu::writtenFiles(preFix, i, title))
            EXPECT_TRUE(written.startsWith(D + "/")) << written.toStdString();
    });
    EXPECT_TRUE(p.box.shown.isEmpty());
    for (const char* log : {"ffmpeg_menu0_-1.txt", "mplex_menu0_-1.txt", "spumux_menu0_-1.txt", "spumux_menu1_2.txt"})
        EXPECT_TRUE(QFileInfo::exists(D + "/" + log)) << log;
    EXPECT_TRUE(QFileInfo::exists(D + "/titlemenu2_1d.mpg"));
    // With this variable set, the PNG pictures are copied out for a look by eye. QFile::copy does
    // not overwrite, so a folder used before keeps its old pictures.
    if (qEnvironmentVariableIsSet("VORLAN_KEEP_MENUS")) {
        const QString keep = qEnvironmentVariable("VORLAN_KEEP_MENUS") + "/" + name + (ntscWide ? " wide" : "") + "/";
        QDir().mkpath(keep);
        for (const QString& png : QDir(D).entryList({"*.png"}))
            QFile::copy(D + "/" + png, keep + png);
    }

    // One short title of lavfi pictures and tone for each title of the menus.
    int exitCode = 0;
    const QString title = D + "/title.mpg";
    // The NTSC rate is given as the exact fraction 30000/1001, not as the rounded 29.97.
    run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=rate=" + QString(ntscWide ? "30000/1001" : "25"),
                   "-f", "lavfi", "-i", "sine", "-t", "1", "-target", format + "-dvd", "-aspect", aspect, title},
        &exitCode);
    ASSERT_EQ(exitCode, 0);

    // The authoring file as the project's and the titles' writers make it.
    const QString d = modStrings::escapeXML(D);
    // Inside the XML the escaped path d is used; D is the plain path for files and arguments.
    QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvdauthor dest=\"" + d + "/dvd\">\r\n<vmgm><fpc>";
    // The first thing the disc plays: g0 holds the number of the title to start, counted from 1.
    // With any other value, the jump to the title menu after this loop is taken.
    for (int n = 1; n <= titles.size(); ++n)
        xml += QString("if (g0 == %1) { jump title %1; } ").arg(n);
    // A wide menu: letterbox allowed with its own subpicture stream, pan-scan not.
    const QString menuVideo = ntscWide ? "<video aspect=\"16:9\" widescreen=\"nopanscan\" format=\"ntsc\" /><subpicture><stream id=\"0\" "
                                         "mode=\"widescreen\" /><stream id=\"1\" mode=\"letterbox\" /></subpicture>"
                                       : "<video aspect=\"4:3\" format=\"pal\" />";
    xml += "jump vmgm menu entry title;</fpc><menus lang=\"en\">" + menuVideo;
    for (int i = 0; i < built.root.Count(); ++i) {
        // The first root menu carries the entry "title", which the jump in the first-play commands
        // needs as its target.
        xml += i == 0 ? "<pgc entry=\"title\">\r\n" : "<pgc>\r\n";
        // The button commands come from the code under test, so dvdauthor also checks that their
        // syntax is valid.
        xml += built.root.entries()[i].second.objectAs<clsMenu>()->generateAuthorData();
        xml += "<vob file=\"" + d + "/rootmenu_" + QString::number(i) + "d.mpg\" pause=\"inf\" />\r\n</pgc>\r\n";
    }
    xml += "</menus></vmgm>";
    for (int t = 0; t < titles.size(); ++t) {
        xml += "<titleset><menus>" + menuVideo;
        for (int m = 0; m < built.titles[t]->Count(); ++m) {
            // The key of each title menu serves as its entry name, so it has to be one that
            // dvdauthor knows.
            const auto& [key, menu] = built.titles[t]->entries()[m];
            xml += "<pgc entry=\"" + key + "\">\r\n" + menu.objectAs<clsMenu>()->generateAuthorData() + "<vob file=\"" + d +
                   "/titlemenu" + QString::number(t) + "_" + QString::number(m) + "d.mpg\" pause=\"inf\" />\r\n</pgc>\r\n";
        }
        xml += "</menus><titles><audio lang=\"en\" format=\"ac3\" channels=\"2\" /><subpicture lang=\"fr\" /><video format=\"" +
               format + "\" aspect=\"" + aspect + "\" /><pgc><pre></pre><vob file=\"" + d +
               "/title.mpg\" chapters=\"0:00\" /><post>call vmgm menu;</post></pgc></titles></titleset>";
    }
    xml += "</dvdauthor>\r\n";
    testSupport::writeBytes(D + "/dvdauthor.xml", xml.toUtf8());
    // dvdauthor gets the video format in its environment, in capitals: PAL or NTSC.
    const QString authored = run("dvdauthor", {"-x", D + "/dvdauthor.xml"}, &exitCode,
                                 {"VIDEO_FORMAT=" + format.toUpper()});
    ASSERT_EQ(exitCode, 0) << authored.toStdString();
    ASSERT_TRUE(QFileInfo::exists(D + "/dvd/VIDEO_TS/VIDEO_TS.IFO")) << authored.toStdString();

    const QString listing = run("lsdvd", {D + "/dvd"}, &exitCode);
    EXPECT_EQ(exitCode, 0) << listing.toStdString();
    // Three title sets with one title each must be listed as three titles, so number 03 proves
    // that the last one arrived.
    EXPECT_TRUE(listing.contains("Title: 03")) << listing.toStdString();
    // VIDEO_TS.VOB holds the root menus. It has to contain both the picture and the subpicture
    // stream that draws the button highlights.
    const QString streams = run("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0",
                                            D + "/dvd/VIDEO_TS/VIDEO_TS.VOB"},
                                &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(streams.contains("mpeg2video")) << streams.toStdString();
    EXPECT_TRUE(streams.contains("dvd_subtitle")) << streams.toStdString();
}

// Three templates times two formats give six runs, each with a whole disc of its own.
INSTANTIATE_TEST_SUITE_P(palAndNtscWide, ourTemplates,
                         testing::Combine(testing::Values("Default", "Plain", "Thumbnail Grid"), testing::Bool()),
                         [](const auto& info) {
                             // GoogleTest does not accept blanks in a test name, so "Thumbnail
                             // Grid" becomes ThumbnailGridPal or ThumbnailGridNtscWide.
                             QString n = QString(std::get<0>(info.param)).remove(' ');
                             return (n + (std::get<1>(info.param) ? "NtscWide" : "Pal")).toStdString();
                         });
