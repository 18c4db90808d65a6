/*
 * Checks clsProject through the global project that ModelTest builds anew for each test: how Reset
 * turns stored settings into fields, how getSource caches analysed files, and how titles, menu
 * height and intermediate file names behave. One table of settings drives the Reset tests, which
 * load settings text, call Reset and then compare fields and log lines with the table's rows. The
 * fixture here also pins three process-wide defaults, because the table's expected values rest on
 * them. The source tests run on real media, and the last test stands outside the fixture since it
 * needs its own order of destruction.
 */
#include "model/modFileNames.h"
#include "modelTestSupport.h"
#include <QDateTime>
#include <QRegularExpression>
#include <QFile>
#include <functional>

using modelTest::ModelTest;

namespace {

// Each setting of the project: its settings key, a stored value other than the built-in default, the
// default, and the field as text.
struct Setting {
    const char* key;
    // Settings text exactly as it is loaded, so strings carry their own quotes, which the tests
    // strip before comparing with the field.
    const char* stored;
    QString builtIn;
    std::function<QString(const clsProject&)> field;
};

// Going through Variant gives fields of every type one text form, so a switch compares as "1" and
// overscanSize as "4.5".
template <class T> QString text(const T& value) { return Variant(value).toText(); }

// The lambda captures nothing and takes the project as an argument, so one table can be read again
// after each Reset.
#define FIELD(name) [](const clsProject& p) { return text(p.name); }

// In the order Reset reads them.
QList<Setting> settingsTable()
{
    // The defaults of threadCount, burnerName and lastOutputDir are the values Project::SetUp puts
    // into the globals; change them in both places together.
    return {
        {"projectTitle", "\"Holiday\"", "Unnamed project", FIELD(Title)},
        {"targetSize", "7", "4", FIELD(targetSize)},
        {"customSize", "4400", "4489", FIELD(customSize)},
        {"encodePriority", "3", "2", FIELD(encodePriority)},
        {"threadCount", "8", "3", FIELD(threadCount)},
        {"keepFiles", "1", "0", FIELD(keepFiles)},
        {"AudioEncodeOnly", "1", "0", FIELD(AudioEncodeOnly)},
        {"WideMenu", "1", "0", FIELD(WideMenu)},
        {"targetFormat", "2", "0", FIELD(targetFormat)},
        {"encodingProfile", "3", "2", FIELD(encodeProfile)},
        {"targetBitRate", "8", "0", FIELD(targetBitrate)},
        {"customBitRate", "6000", "0", FIELD(customBitrate)},
        {"allowPulldown", "1", "0", FIELD(Pulldown)},
        {"volumeMod", "90", "100", FIELD(volumeMod)},
        {"channelCount", "3", "0", FIELD(channelCount)},
        {"audioBitRate", "5", "0", FIELD(audioBitRate)},
        {"loopPlayback", "0", "1", FIELD(loopPlayback)},
        {"whenPlayed", "4", "0", FIELD(whenPlayed)},
        {"enableFirstSub", "1", "0", FIELD(enableFirstSub)},
        {"PSNR", "1", "0", FIELD(PSNR)},
        {"halfRes", "1", "0", FIELD(halfRes)},
        {"overscanBorders", "1", "0", FIELD(overscanBorders)},
        {"overscanSize", "4.5", "3", FIELD(overscanSize)},
        {"Deinterlace", "1", "0", FIELD(Deinterlace)},
        {"MPEG2Copy", "1", "0", FIELD(MPEG2Copy)},
        {"dcPrecision", "10", "8", FIELD(dcPrecision)},
        {"createISO", "1", "0", FIELD(createISO)},
        {"discLabel", "\"HOLIDAY\"", "DVD Video", FIELD(discLabel)},
        {"burnerName", "\"Other (/dev/sr1)\"", "Writer (/dev/sr0)", FIELD(burnerName)},
        {"deleteISO", "1", "0", FIELD(deleteISO)},
        {"eraseRW", "0", "1", FIELD(eraseRW)},
        {"enableBurning", "1", "0", FIELD(enableBurning)},
        {"burnSpeed", "\"8x\"", "4x", FIELD(burnSpeed)},
        {"verifyDisc", "1", "0", FIELD(verifyDisc)},
        {"ejectTray", "1", "0", FIELD(ejectTray)},
        {"menuTemplateName", "\"Classic\"", "None", FIELD(menuTemplateName)},
        {"menuAutoPlay", "0", "1", FIELD(menuAutoPlay)},
        {"menuShowSubtitleFirst", "1", "0", FIELD(menuShowSubtitleFirst)},
        {"menuShowAudioFirst", "1", "0", FIELD(menuShowAudioFirst)},
        {"lastOutputDir", "\"/videos/dvd\"", "/home/user/Documents", FIELD(destinationDir)},
    };
}

class Project : public ModelTest {
protected:
    void SetUp() override
    {
        // Saved before being overwritten, and overwritten before ModelTest::SetUp constructs the
        // project, so the constructor too can only meet the pinned values.
        saved_ = {defaultThreadCount, defaultOutputDir, defaultBurnerName};
        defaultThreadCount = 3;
        defaultOutputDir = "/home/user/Documents";
        defaultBurnerName = "Writer (/dev/sr0)";
        ModelTest::SetUp();
    }
    void TearDown() override
    {
        ModelTest::TearDown();
        // Restored once the project is gone, so that later tests in the same process see the real
        // defaults again.
        std::tie(defaultThreadCount, defaultOutputDir, defaultBurnerName) = saved_;
    }
    // The "Loading source " lines of the main log.
    QStringList loadingLines() const { return logLines().filter(QRegularExpression("^Loading source ")); }

private:
    // Thread count, output folder, burner name: the same order as in SetUp and in the tie of
    // TearDown. The two strings would swap without a compile error.
    std::tuple<int32_t, QString, QString> saved_;
};

TEST_F(Project, resetReadsTheFortyKeysWithTheirDefaults)
{
    const QList<Setting> table = settingsTable();
    // A row dropped from the table would otherwise just go untested.
    ASSERT_EQ(table.size(), 40);
    // An empty store: the built-in defaults.
    project->Reset();
    for (const Setting& s : table)
        EXPECT_EQ(s.field(*project), s.builtIn) << s.key;

    // Every key stored: every field takes its value. The project file's spellings of six of them and
    // the field name of the pulldown switch are not settings keys.
    QString stored = "encodeProfile = 0; targetBitrate = 5; customBitrate = 100; audioBitrate = 2; "
                     "Title = \"other\"; destinationDir = \"/other\"; Pulldown = 0;\n";
    for (const Setting& s : table)
        stored += QString::fromLatin1(s.key) + " = " + s.stored + ";\n";
    settings(stored);
    project->Reset();
    for (const Setting& s : table)
        EXPECT_EQ(s.field(*project), QString::fromLatin1(s.stored).remove(u'"')) << s.key;

    // Only the project-file spellings: all ignored.
    settings("encodeProfile = 0; targetBitrate = 5; customBitrate = 100; audioBitrate = 2; "
             "Title = \"other\"; destinationDir = \"/other\"; Pulldown = 1;");
    // This round passes only if loading text replaces the whole store, since the forty keys of the
    // round before would otherwise still apply. It also shows that key lookup minds case: a match
    // of targetBitrate = 5 with targetBitRate would give 5 instead of 0.
    project->Reset();
    for (const Setting& s : table)
        EXPECT_EQ(s.field(*project), s.builtIn) << s.key;
}

TEST_F(Project, aStoredValueThatDoesNotConvertGivesTheDefaultAndALogLine)
{
    // A block converts to no field's type; the log lines come in the order Reset reads the keys.
    QString stored;
    for (const Setting& s : settingsTable())
        stored += QString::fromLatin1(s.key) + " { x = 1; }\n";
    settings(stored);
    project->Reset();
    QStringList expected;
    for (const Setting& s : settingsTable()) {
        EXPECT_EQ(s.field(*project), s.builtIn) << s.key;
        expected << "    Setting " + QString::fromLatin1(s.key) + " is invalid; the default is used.";
    }
    // Comparing the whole log shows one line for each key, in order, and nothing else written by
    // Reset.
    EXPECT_EQ(logLines(), expected);

    // Text for a number, a switch outside 0 to 255, a number too large for 32 bits.
    const struct {
        const char* stored;
        const char* key;
    } cases[] = {{"volumeMod = \"loud\";", "volumeMod"}, {"keepFiles = 256;", "keepFiles"},
                 {"dcPrecision = -1;", "dcPrecision"}, {"customSize = 3000000000.5;", "customSize"},
                 {"overscanSize = \"wide\";", "overscanSize"},
                 // Outside what the project settings window allows.
                 {"targetFormat = 5;", "targetFormat"}, {"customSize = 2100000;", "customSize"},
                 {"dcPrecision = 12;", "dcPrecision"}, {"encodingProfile = -1;", "encodingProfile"},
                 {"audioBitRate = 6;", "audioBitRate"}};
    for (const auto& c : cases) {
        settings(c.stored);
        project->Reset();
        // The log grows over the cases, so only its last line counts. Neighbouring cases name
        // different keys, so a case that logs nothing fails on the line left by the one before;
        // keep that when adding cases.
        EXPECT_EQ(logLines().last(), "    Setting " + QString::fromLatin1(c.key) + " is invalid; the default is used.");
    }
    // The store now holds only the last case, audioBitRate = 6, so that field shows the default
    // for a refused value and the other two the default for an absent key.
    EXPECT_EQ(project->volumeMod, 100);
    EXPECT_EQ(project->overscanSize, 3.0f);
    EXPECT_EQ(project->audioBitRate, 0);
}

TEST_F(Project, resetEmptiesTitlesAndCacheAndKeepsMenusAndCancelByOne)
{
    ASSERT_TRUE(project->getSource(modelTest::media("small.mkv")));
    ASSERT_TRUE(project->addTitle());
    auto menu = std::make_shared<clsObject>();
    project->Menus->Add("title", menu);
    project->CancelByOne = 1;
    project->Modified = true;
    project->fileName = "/videos/holiday.vlproj";

    project->Reset();
    EXPECT_EQ(project->Titles.Count(), 0);
    EXPECT_EQ(project->nSources(), 0);
    // The very same object must still be there, not an equal copy.
    EXPECT_EQ(project->Menus->Item("title").object(), menu);
    EXPECT_EQ(project->CancelByOne, 1);
    EXPECT_FALSE(project->Modified);
    EXPECT_EQ(project->fileName, "");
}

TEST_F(Project, getSourceAnalysesAFileOnceWhileItIsUnchanged)
{
    const QString file = modelTest::media("small.mkv");
    const auto first = project->getSource(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(statuses, QStringList{"Loading small.mkv"});
    // Equal pointers mean the cached analysis was handed out; the single loading line below
    // confirms that no second one ran.
    EXPECT_EQ(project->getSource(file), first);
    EXPECT_EQ(loadingLines(), QStringList{"Loading source " + file});
    EXPECT_EQ(project->nSources(), 1);
    EXPECT_EQ(project->getSourceIndex(0), first);

    // Touched a second later: analysed anew and cached in its place; the old analysis lives on with
    // whoever holds it.
    QFile touched(file);
    // setFileTime needs an open file, and ReadWrite opens it without truncating the film.
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // The file is shared by all tests of the process and keeps the new time, which does no harm
    // because each test's project starts with an empty cache.
    ASSERT_TRUE(touched.setFileTime(QFileInfo(file).lastModified().addSecs(1), QFileDevice::FileModificationTime));
    touched.close();
    const auto second = project->getSource(file);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->fileName(), file);
    EXPECT_EQ(loadingLines().size(), 2);
    // Still one entry: the new analysis took the place of the old one instead of being appended.
    EXPECT_EQ(project->nSources(), 1);
    EXPECT_EQ(project->getSource(file), second);
    EXPECT_EQ(loadingLines().size(), 2);
}

TEST_F(Project, getSourceKeysByThePathAsGiven)
{
    testSupport::TempFolder folder;
    ASSERT_TRUE(QFile::copy(modelTest::media("small.mkv"), folder.file("Film.mkv")));
    // Needs a file system that tells case apart; elsewhere this copy would find its target
    // existing and fail, as QFile::copy never overwrites.
    ASSERT_TRUE(QFile::copy(modelTest::media("small.mkv"), folder.file("film.mkv")));
    const auto upper = project->getSource(folder.file("Film.mkv"));
    const auto lower = project->getSource(folder.file("film.mkv"));
    ASSERT_TRUE(upper && lower);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(project->nSources(), 2);
    EXPECT_EQ(project->getSourceIndex(0), upper);
    EXPECT_EQ(project->getSourceIndex(1), lower);
    // With two sources the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(testSupport::raisedNumber([&] { project->getSourceIndex(2); }), vbErrors::subscriptOutOfRange);
    EXPECT_EQ(testSupport::raisedNumber([&] { project->getSourceIndex(-1); }), vbErrors::subscriptOutOfRange);

    // A missing file: nothing, silently.
    statuses.clear();
    EXPECT_FALSE(project->getSource(folder.file("gone.mkv")));
    // A folder counts as missing too. Neither call may set a status, so the check comes before any
    // loading is announced.
    EXPECT_FALSE(project->getSource(folder.path()));
    EXPECT_EQ(statuses, QStringList());
    // A file that does not analyse: nothing, and no entry.
    testSupport::writeBytes(folder.file("notes.mkv"), "not a film\n");
    EXPECT_FALSE(project->getSource(folder.file("notes.mkv")));
    EXPECT_EQ(project->nSources(), 2);
}

TEST_F(Project, addTitleRefusesTheFiftyFirst)
{
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(project->addTitle()) << i;
    EXPECT_EQ(project->Titles.Item(49)->Name, "Unnamed title");
    EXPECT_TRUE(messages.isEmpty());
    // The refusal is an empty result plus a message box, not a raised error, so callers have to
    // test what addTitle returns.
    EXPECT_FALSE(project->addTitle());
    EXPECT_EQ(messages, QStringList{"Maximum number of titles reached."});
    EXPECT_EQ(messageFlags, QList<int>{33});
    EXPECT_EQ(project->Titles.Count(), 50);
}

TEST_F(Project, menuHeightFollowsTheTargetFormat)
{
    // Indexed by targetFormat: 0 and 3 give 576, 1 and 2 give 480.
    const int heights[] = {576, 480, 480, 576};
    for (int format = 0; format < 4; ++format) {
        project->targetFormat = format;
        EXPECT_EQ(project->menuHeight(), heights[format]) << format;
    }
}

TEST_F(Project, intermediateFileNamesLieInTheCurrentDestination)
{
    project->destinationDir = "/videos/dvd";
    // A third argument of -1 leaves that part out of the name, while 0 is a real value and is
    // written, as in 49.7.0.ac3 below.
    EXPECT_EQ(modStrings::audioFileName(0, 1, -1), "/videos/dvd/0.1.ac3");
    EXPECT_EQ(modStrings::audioFileName(0, 1, 2), "/videos/dvd/0.1.2.ac3");
    EXPECT_EQ(modStrings::videoFileName(3, 0), "/videos/dvd/3.0.m2v");
    EXPECT_EQ(modStrings::videoFileName(12, 10), "/videos/dvd/12.10.m2v");
    // Changing the folder midway shows that names are built from the project's current destination
    // at each call, not from a remembered one.
    project->destinationDir = "/media/other folder";
    EXPECT_EQ(modStrings::audioFileName(49, 7, 0), "/media/other folder/49.7.0.ac3");
    EXPECT_EQ(modStrings::videoFileName(0, 0), "/media/other folder/0.0.m2v");
}

// A plain TEST, because the fixture's TearDown destroys the project before the configuration, and
// here the configuration must go first.
TEST(ProjectLifetime, destructionReadsNoSettings)
{
    configuration = std::make_unique<clsConfiguration>();
    auto p = std::make_unique<clsProject>();
    // With a title in the project, its destruction is covered as well.
    p->addTitle();
    configuration.reset();
    EXPECT_NO_THROW(p.reset());
}

} // namespace
