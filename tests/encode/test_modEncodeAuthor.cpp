/*
 * Checks DVD authoring at two levels, first through the helper functions and then through the
 * whole stage, modEncode::AuthorDVD. Both levels run the real dvdauthor on a title0.mpg that must
 * already lie in the destination, because the XML names it. Results are judged by what is on disk:
 * the titles lsdvd lists, the files left under dvd, the XML and the log. Folder names with "&" run
 * through the tests, so that a path must be escaped inside the XML yet stay as it is everywhere
 * else.
 */
#include "core/modPipes.h"
#include "core/modStrings.h"
#include "encode/modEncodeAuthor.h"
#include "encode/muxTestMedia.h"
#include "encode/stageTestSupport.h"
#include "support/testSupport.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace modAuthorDVD;
using namespace muxTestMedia;

namespace {

// dvdauthor on an XML of one title without menus, run as the stage runs it; its exit status.
int author(const QString& d)
{
    // The path is escaped here because it lands in an attribute; a raw "&" from a folder such as
    // "A & B" would make the XML malformed.
    const QString xml = xmlHead(d) + "<vmgm><fpc>jump title 1;</fpc><menus lang=\"en\"><video aspect=\"4:3\" format=\"pal\" />"
                                     "</menus></vmgm><titleset><titles><audio lang=\"en\" format=\"ac3\" channels=\"2\" />"
                                     "<video format=\"pal\" aspect=\"4:3\" /><pgc><pre></pre><vob file=\"" +
                        modStrings::escapeXML(d) + "/title0.mpg\" chapters=\"0:00\" /><post></post></pgc></titles></titleset>" +
                        xmlTail();
    testSupport::writeBytes(d + "/dvdauthor.xml", xml.toUtf8());
    // Starts nonzero, so a status that was never filled in cannot pass for success.
    int status = -2;
    modPipes::runPiped(modPipes::toolPath("dvdauthor"), dvdauthorArguments(d + "/dvdauthor.xml"), d + "/dvdauthor.txt", 0, 1,
                       {}, {"VIDEO_FORMAT=PAL"}, &status);
    return status;
}

int titleCount(const QString& d)
{
    // A listing that fails or comes back empty counts as 0 titles, so a check for 1 still catches
    // it.
    int status = 0;
    const QString listing = run(QStringLiteral("lsdvd"), {d + "/dvd"}, {}, &status);
    int titles = 0;
    // Only the start of a line counts: lsdvd also prints a "Disc Title: " line, which a search
    // anywhere in the line would add as a second title.
    for (const QString& line : listing.split(u'\n'))
        titles += line.startsWith(QStringLiteral("Title: "));
    return titles;
}

}

TEST(AuthoringXml, frameLinesWithTheEscapedDestination)
{
    EXPECT_EQ(xmlHead("/home/a&b"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvdauthor dest=\"/home/a&amp;b/dvd\">\r\n");
    EXPECT_EQ(xmlTail(), "</dvdauthor>\r\n");
    EXPECT_EQ(dvdauthorArguments("/x/dvdauthor.xml"), QStringList({"-x", "/x/dvdauthor.xml"}));
}

// A second run into the same folder gives one title, not two, and leaves the user's note.
TEST(AuthoringDvd, aStaleDvdFolderGivesOneTitleAndKeepsWhatIsNotDvdauthors)
{
    testSupport::ProgramFolders folders;
    testSupport::TempFolder dir;
    const QString d = dir.path() + "A & B";
    ASSERT_TRUE(QDir().mkpath(d));
    titleFile(d + "/title0.mpg");
    ASSERT_EQ(author(d), 0);
    ASSERT_TRUE(authored(d, 0));
    EXPECT_EQ(titleCount(d), 1);
    // Three names probe what is deleted: a plain note stays, a DVD name in lower case goes, and a
    // name that merely begins like a DVD file but ends in .txt stays.
    testSupport::writeBytes(d + "/dvd/VIDEO_TS/notes.txt", "mine");
    testSupport::writeBytes(d + "/dvd/VIDEO_TS/vts_02_1.vob", "stale, in lower case");
    testSupport::writeBytes(d + "/dvd/VIDEO_TS/VTS_01_1.VOB.txt", "mine too");
    ASSERT_TRUE(prepareDvdFolder(d));
    // The status passed is 0, so the refusal must come from the files missing in the folder.
    EXPECT_FALSE(authored(d, 0));
    QStringList left = QDir(d + "/dvd/VIDEO_TS").entryList(QDir::Files);
    // Sorted by character code, which puts "V" before "n"; the order QDir returns ignores case and
    // would differ.
    left.sort();
    EXPECT_EQ(left, QStringList({"VTS_01_1.VOB.txt", "notes.txt"}));
    ASSERT_EQ(author(d), 0);
    EXPECT_EQ(titleCount(d), 1);
    EXPECT_TRUE(QFile::exists(d + "/dvd/VIDEO_TS/notes.txt"));
    // dvdauthor adds a title set to a DVD it finds in the folder, so leftovers of the first run
    // would push the new title to number 02.
    EXPECT_FALSE(QFile::exists(d + "/dvd/VIDEO_TS/VTS_02_1.VOB"));
    // Without its input dvdauthor fails, and is judged so.
    ASSERT_TRUE(prepareDvdFolder(d));
    ASSERT_TRUE(QFile::remove(d + "/title0.mpg"));
    const int status = author(d);
    EXPECT_NE(status, 0);
    EXPECT_FALSE(authored(d, status));
}

TEST(AuthoringDvd, aDvdOrVideoTsThatIsALinkOrNoFolderIsRefusedUntouched)
{
    testSupport::TempFolder dir;
    const QString target = dir.path() + "elsewhere";
    ASSERT_TRUE(QDir().mkpath(target + "/VIDEO_TS"));
    testSupport::writeBytes(target + "/VIDEO_TS/VIDEO_TS.IFO", "someone else's");
    // Each case puts a different obstacle where the dvd folder belongs. The two links to a real
    // folder share one target, whose file must survive. The broken link matters because
    // QFile::exists follows links and reports it as absent.
    struct Case {
        const char* name;
        // A failed ASSERT inside one of these leaves only the lambda, not the test.
        std::function<void(const QString&)> make;
    } cases[] = {
        {"dvd a link", [&](const QString& d) { ASSERT_TRUE(QFile::link(target, d + "/dvd")); }},
        {"VIDEO_TS a link",
         [&](const QString& d) {
             ASSERT_TRUE(QDir().mkpath(d + "/dvd"));
             ASSERT_TRUE(QFile::link(target + "/VIDEO_TS", d + "/dvd/VIDEO_TS"));
         }},
        {"dvd a file", [&](const QString& d) { testSupport::writeBytes(d + "/dvd", "x"); }},
        {"dvd a broken link", [&](const QString& d) { ASSERT_TRUE(QFile::link(d + "/nothing", d + "/dvd")); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A folder of its own for each case, "0" to "3", keeps one obstacle from causing the
        // refusal of the next.
        const QString d = dir.path() + QString::number(n++);
        ASSERT_TRUE(QDir().mkpath(d));
        c.make(d);
        EXPECT_FALSE(prepareDvdFolder(d)) << c.name;
        EXPECT_TRUE(QFile::exists(target + "/VIDEO_TS/VIDEO_TS.IFO")) << c.name;
    }
    // The counterpart: a folder with no dvd in it is accepted, so the refusals above come from the
    // obstacles.
    const QString fresh = dir.path() + "fresh";
    ASSERT_TRUE(QDir().mkpath(fresh));
    EXPECT_TRUE(prepareDvdFolder(fresh));
}

namespace {

// The authoring stage on a title made from a clip, its multiplexed file in place, in a destination
// whose name holds "&".
class AuthorStage : public stageTest::StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        if (!langCodes)
            langCodes = modUtil::loadDictionary(testSupport::programDir() + "data/langcodes.txt");
        ASSERT_TRUE(addTitle(media("clip.mkv", stageTest::picture("320x240", "25") + stageTest::tone() +
                                                   QStringList{"-c:v", "mpeg2video", "-c:a", "ac3"})));
        // The test of damaged templates replaces this name with its own.
        project->menuTemplateName = "None";
        project->destinationDir = run.folder() + "Tom & Jerry";
        d = project->destinationDir;
        ASSERT_TRUE(QDir().mkpath(d));
        titleFile(d + "/title0.mpg");
    }
    // The destination without a trailing slash, so paths below add "/" themselves.
    QString d;
};

}

TEST_F(AuthorStage, aStaleDvdFolderGivesOneTitleAndTheTitleFileGoes)
{
    ASSERT_TRUE(QDir().mkpath(d + "/dvd/VIDEO_TS"));
    testSupport::writeBytes(d + "/dvd/VIDEO_TS/VTS_01_0.IFO", "stale");
    testSupport::writeBytes(d + "/dvd/VIDEO_TS/VIDEO_TS.IFO", "stale");
    testSupport::writeBytes(d + "/dvd/notes.txt", "mine");
    modEncode::AuthorDVD();
    EXPECT_EQ(titleCount(d), 1);
    EXPECT_TRUE(QFile::exists(d + "/dvd/notes.txt"));
    EXPECT_FALSE(QFile::exists(d + "/title0.mpg"));
    EXPECT_TRUE(QFile::exists(d + "/dvdauthor.txt"));
    const QString xml = QString::fromUtf8(testSupport::readBytes(d + "/dvdauthor.xml"));
    // Only the frame is compared; that the middle is usable shows in the title count.
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvdauthor dest=\"" + run.folder() +
                               "Tom &amp; Jerry/dvd\">\r\n<vmgm>"))
        << xml.toStdString();
    EXPECT_TRUE(xml.endsWith("</titleset></dvdauthor>\r\n")) << xml.toStdString();
}

TEST_F(AuthorStage, aDvdLinkIsRefusedAndItsTargetUntouched)
{
    const QString target = run.folder() + "elsewhere";
    ASSERT_TRUE(QDir().mkpath(target + "/VIDEO_TS"));
    testSupport::writeBytes(target + "/VIDEO_TS/VIDEO_TS.IFO", "someone else's");
    ASSERT_TRUE(QFile::link(target, d + "/dvd"));
    EXPECT_EQ(failure([] { modEncode::AuthorDVD(); }),
              "-1 from AuthorDVD: DVD was not authored correctly. " + d + "/dvd is a link or no folder, or holds a file "
                                                                          "that cannot be deleted.");
    EXPECT_EQ(testSupport::readBytes(target + "/VIDEO_TS/VIDEO_TS.IFO"), "someone else's");
    // No log means the refusal came before dvdauthor was started, and the title file is still
    // there for another try.
    EXPECT_FALSE(QFile::exists(d + "/dvdauthor.txt"));
    EXPECT_TRUE(QFile::exists(d + "/title0.mpg"));
}

TEST_F(AuthorStage, aFailedDvdauthorFailsTheRunNamingItsLog)
{
    // With the folder in order but the input gone, the failure is dvdauthor's own, so the message
    // points to the log instead of the folder.
    ASSERT_TRUE(QFile::remove(d + "/title0.mpg"));
    EXPECT_EQ(failure([] { modEncode::AuthorDVD(); }),
              "-1 from AuthorDVD: DVD was not authored correctly. See " + d + "/dvdauthor.txt.");
}

// A damaged template fails the stage with the fault and the template that has it, whichever step
// finds it: reading the file, building the menus or drawing them.
TEST_F(AuthorStage, aDamagedTemplateFailsTheStageNamingTheTemplate)
{
    const testSupport::TempFolder program;
    // Holds the real appPath and puts it back however the test ends, including an early return
    // from an ASSERT. It must be built before appPath is changed, and being declared after the
    // temporary folder it is destroyed first.
    const struct restore {
        QString saved = appPath;
        ~restore() { appPath = saved; }
    } savedAppPath;
    appPath = program.path();
    // Quotes, "&" and an apostrophe must appear unchanged in the error messages.
    const QString folder = program.path() + "templates/My \"own\" & it's/";
    const QString file = folder + "template.cfg";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(savedAppPath.saved + "templates/Plain/background.bmp", folder + "background.bmp"));
    // Sound main and title menus, but without audioMenu and subtitleMenu; the cases below leave
    // that gap, fill it, or break one detail.
    const QString menus = "mainMenu { backgroundImage = \"background.bmp\"; buttonPlay { Text = \"Play\"; X = 10; Y = 10; } }\r\n"
                          "titleMenu { backgroundImage = \"background.bmp\"; t { Type = \"text\"; thumbID = 1; X = 10; Y = 10; "
                          "Width = 100; Height = 40; } buttonNext { Text = \">\"; } buttonPrevious { Text = \"<\"; } }\r\n";
    const QString trackMenus = "audioMenu { backgroundImage = \"background.bmp\"; } subtitleMenu { backgroundImage = \"background.bmp\"; }";
    // One fault per case: a text where X needs a number, the missing audioMenu, a title menu whose
    // buttonNext is renamed, and a picture that does not exist. replace works on a copy and before
    // trackMenus is added, so the last case changes only the pictures of the main and title menus.
    const struct {
        QString text;
        QString error;
    } cases[] = {
        {"mainMenu { b { X = \"ten\"; } }", "13 from Vorlan: Type mismatch of \"X\" of \"b\" of \"mainMenu\" in " + file},
        {menus, "-1 from generateMenus: The template has no menu audioMenu. (" + file + ")"},
        {QString(menus).replace("buttonNext", "next") + trackMenus,
         "-1 from generateMenus: The template's title menu cannot show the titles. (" + file + ")"},
        {QString(menus).replace("\"background.bmp\"", "\"gone.bmp\"") + trackMenus,
         "53 from Vorlan: Menu picture not found: " + folder + "gone.bmp"},
    };
    project->menuTemplateName = "My \"own\" & it's";
    for (const auto& c : cases) {
        // Every case overwrites the same template.cfg, so the stage has to read it afresh on each
        // run.
        testSupport::writeBytes(file, c.text.toUtf8());
        EXPECT_EQ(failure([] { modEncode::AuthorDVD(); }), c.error) << c.text.toStdString();
        // The fault must stop the stage before the XML is written; the destination is shared, so a
        // file left by one case would fail the later ones too.
        EXPECT_FALSE(QFile::exists(d + "/dvdauthor.xml"));
    }
}
