/*
 * Saves a project to its file and loads it back, with real media files and the 7za archiver, which
 * must be on the PATH. The tests start from one project with two titles, save it, and mostly
 * unpack the archive, alter a member or a setting, pack it again and load the result. A load is
 * judged by a text snapshot of the project, by the messages shown and by the log. Project,
 * messages and temporary folder are shared through the fixture, so a test clears the messages
 * before the step whose messages it checks.
 */
#include "core/clsTextFile.h"
#include "model/clsTitle.h"
#include "modelTestSupport.h"
#include "render/clsGDIImage.h"
#include "render/modStreamThumbs.h"
#include <QDir>
#include <QImage>
#include <QProcess>
#include <algorithm>
#include <functional>

using namespace modelTest;
using testSupport::readBytes;
using testSupport::TempFolder;
using testSupport::writeBytes;

namespace {

class ProjectFile : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        modStreamThumbs::install();
    }

    // Plays the user. Only a box with flags 36 gets the test's chosen answer; other boxes get 1.
    // In the tests of older files, 4 lets the load go on and 8 declines it.
    int Display(const QString& message, int flags, bool notAgain) override
    {
        ModelTest::Display(message, flags, notAgain);
        return flags == 36 ? answer : 1;
    }

    // Three sources, two of them used: the first title takes every stream of a file whose path holds
    // a blank, ";", "=" and "{" (a thumbnail, a track delayed by 250 ms, a subtitle), the second the
    // video of another file. The third source stays in the cache unused.
    void buildProject()
    {
        // The settings text itself uses "=" and "{" as syntax, as in "customSize = 4000", so a
        // path with these characters shows whether values are kept apart from it. The round trip
        // compares this path after loading.
        QDir().mkpath(dir.file("my media; a=b {1}"));
        odd = dir.file("my media; a=b {1}/clip one.mkv");
        QFile::copy(media("small.mkv"), odd);
        other = dir.file("other.mp4");
        QFile::copy(media("ntsc.mp4"), other);
        QFile::copy(media("film.mp4"), dir.file("unused.mp4"));
        subtitle = dir.file("clip one.srt");
        writeBytes(subtitle, "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n");

        const auto first = project->getSource(odd);
        // Goes into the cache but into no title, so the save has a source to leave out.
        project->getSource(dir.file("unused.mp4"));
        const auto second = project->getSource(other);
        // The ASSERT macros return without a value, so this helper has to stay void.
        ASSERT_TRUE(first && second);
        const auto title = project->addTitle();
        ASSERT_TRUE(title->scanFile(first));
        ASSERT_TRUE(title->Videos.Item(0)->Thumbnail());
        // The quotes and the semicolon must survive the settings text. The same name comes back
        // inside the expected messages about dropped items, so a change here has to be made there
        // too.
        title->Name = QStringLiteral("First; \"one\"");
        title->audioTracks.Item(0)->Sources.Item(0)->setDelay(250);
        title->Subtitles.Add(std::make_shared<clsSubtitle>());
        title->Subtitles.Item(0)->fileName = subtitle;
        // No thumbnail is asked for here, and the round trip expects this video to have none after
        // loading.
        project->addTitle()->addVideo(second, 0);
        project->Title = QStringLiteral("My disc");
        // The checksum case searches the archive for the literal text "customSize = 4000", so this
        // value and that search must change together.
        project->customSize = 4000;
        // 2.5 has an exact binary form, so the round trip can compare the float with plain
        // equality.
        project->overscanSize = 2.5f;
    }

    // Unpacks a project file's members into the folder.
    static void unpack(const QString& archive, const TempFolder& folder)
    {
        QProcess unzip;
        // The folder follows -o without a blank, as 7za requires, and -y answers its prompts,
        // which nobody could do here.
        unzip.start("7za", {"x", "-y", "-o" + folder.path(), archive});
        unzip.waitForFinished(30000);
    }

    // project.cfg of a project file.
    QString settingsOf(const QString& archive)
    {
        // The folder is needed only until the text has been read into the returned string.
        TempFolder out;
        unpack(archive, out);
        return QString::fromUtf8(readBytes(out.file("project.cfg")));
    }

    // What a load must leave as it was when it fails.
    QString state() const
    {
        // The order of the fields is fixed, because tests cut the text with section('|', n): 0 is
        // the title, 1 customSize, 2 the file name, 3 Modified, 4 the number of sources, and from
        // 5 on the records of the titles. A new field has to go in with those indexes in mind.
        QString text = project->Title + '|' + QString::number(project->customSize) + '|' + project->fileName + '|' +
                       QString::number(project->Modified) + '|' + QString::number(project->nSources()) + '|';
        // Comparing the serialized records covers whatever a title stores, without naming its
        // fields here.
        for (const auto& title : project->Titles)
            text += recordText(*title->Serialize());
        return text;
    }

    // googletest makes a new fixture for each test, so no test sees the media copies or archives
    // of another.
    TempFolder dir;
    QString odd, other, subtitle;
    // By default a question about an older file is answered with "load it", so a missing
    // version.txt alone does not stop a load.
    int answer = 4;
};

// An archive of the folder's files made by the archiver itself, as a damaged or foreign file would be.
QString archiveOf(const QString& folder, const QString& archive, const QStringList& members, const char* type = "-tzip")
{
    QProcess zip;
    zip.setWorkingDirectory(folder);
    zip.start("7za", QStringList{"a", "-y", type, archive} + members);
    zip.waitForFinished(30000);
    // An EXPECT, since ASSERT cannot be used in a function that returns a value. The archiver's
    // output goes into the failure text.
    EXPECT_TRUE(QFileInfo::exists(archive)) << zip.readAllStandardOutput().toStdString();
    return archive;
}

// The test cases change the returned record in place and then write out the tree it belongs to.
std::shared_ptr<Dictionary> sourceRecord(Dictionary& root, int j)
{
    return root.Item("Sources").dictionary()->Item("Source" + QString::number(j)).dictionary();
}

// The record of the first source's video stream.
std::shared_ptr<Dictionary> videoEntry(Dictionary& root)
{
    // Finds the stream by its type, not by a fixed number. The key is tested first, because a
    // source record also holds plain values such as Duration, which have no dictionary to look
    // into.
    for (const auto& [key, value] : sourceRecord(root, 0)->entries())
        if (key.startsWith("Stream") && value.dictionary()->Item("Type").toLong() == streamType::video)
            return value.dictionary();
    // Marks the test as failed but does not leave it, so an empty record is returned for the
    // caller to write into.
    ADD_FAILURE() << "no video stream";
    return Dictionary::create();
}

// The archive with every member's Unix mode set to 0600 without file-type bits, as Python's
// zipfile.writestr writes them: the central directory's external attributes, which no checksum covers.
void clearFileTypeBits(const QString& archive)
{
    QByteArray bytes = readBytes(archive);
    // Walks the headers of the zip central directory by their signature. Local headers have
    // another signature and stay as they are. The search goes on 4 bytes further, past the
    // signature just found.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
        bytes[at + 5] = 3;   // made on Unix
        // The attributes are little-endian, so these bytes are 0x01800000. The upper 16 bits hold
        // the Unix mode: 0x0180 is octal 0600, with the file-type bits zero. The length 4 is given
        // because the text starts with zero bytes, where a C string would end.
        bytes.replace(at + 38, 4, QByteArray("\x00\x00\x80\x01", 4));
    }
    writeBytes(archive, bytes);
}

}

TEST_F(ProjectFile, aRoundTripGivesTheSameProjectWithoutAnalysingAgain)
{
    buildProject();
    const QString saved = dir.file("saved.vlproj");
    ASSERT_TRUE(project->Serialize(saved));
    EXPECT_EQ(project->fileName, saved);
    const QString text = settingsOf(saved);
    // Two sources, numbered in the order written; the unused one is left out.
    clsConfiguration store;
    store.LoadText(text);
    EXPECT_EQ(store.Root(true)->Item("Sources").dictionary()->Keys(), (QStringList{"Source0", "Source1"}));
    // Pins the number of entries at the root of the settings; a setting added to or taken from the
    // saved root changes it.
    EXPECT_EQ(store.Root(true)->Keys().size(), 42);
    EXPECT_FALSE(text.contains("unused.mp4"));
    // Taken after the save and before Reset, as the reference for the loaded project.
    const QString before = state();
    const auto thumbnail = project->Titles.Item(0)->Videos.Item(0)->Thumbnail();

    project->Reset();
    // Set so that the 0 expected below can only come from the load clearing the flag.
    project->Modified = true;
    // Only lines logged from here on count, since building the project analysed the files too.
    const qsizetype logged = logLines().size();
    messages.clear();
    ASSERT_TRUE(project->unSerialize(saved));
    EXPECT_EQ(messages, QStringList());
    for (const QString& line : logLines().mid(logged))
        EXPECT_FALSE(line.contains("Loading source ")) << line.toStdString();
    // Title, customSize and the title records must be as before. The middle fields are spelled
    // out: the saved file's name, Modified 0, and 2 sources, as the unused one is not in the file.
    // The text thus begins "My disc|4000|", then the path and "|0|2|".
    EXPECT_EQ(state(), before.section('|', 0, 1) + '|' + saved + "|0|2|" + before.section('|', 5));
    EXPECT_EQ(project->overscanSize, 2.5f);
    const auto title = project->Titles.Item(0);
    EXPECT_EQ(title->Videos.Item(0)->Source->fileName(), odd);
    EXPECT_EQ(title->audioTracks.Item(0)->Sources.Item(0)->streamInfo()->Item("Delay").toLong(), 250);
    EXPECT_EQ(title->Subtitles.Item(0)->fileName, subtitle);
    const auto loaded = title->Videos.Item(0)->Thumbnail();
    ASSERT_TRUE(loaded);
    // Compares the dimensions only, not the pixels.
    EXPECT_EQ(loaded->hDC().size(), thumbnail->hDC().size());
    EXPECT_FALSE(project->Titles.Item(1)->Videos.Item(0)->Thumbnail());

    // Saved again over the old file, the same text.
    ASSERT_TRUE(project->Serialize(saved));
    // A project that was loaded must write what the built one wrote, so nothing is lost or
    // renumbered on the way.
    EXPECT_EQ(settingsOf(saved), text);
    // Neither the saves nor the load may leave working files behind.
    EXPECT_EQ(QDir(tempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(ProjectFile, aDamagedOrForeignArchiveLeavesTheProjectAsItWas)
{
    buildProject();
    const QString saved = dir.file("saved.vlproj");
    ASSERT_TRUE(project->Serialize(saved));
    // A load that cleared the flag before finding the damage would then show up in the snapshot.
    project->Modified = true;
    TempFolder parts;
    unpack(saved, parts);
    const QString good = QString::fromUtf8(readBytes(parts.file("project.cfg")));

    // Packs a settings text with the genuine version.txt. The archive goes into the fixture's
    // folder, so it outlasts the local one it is packed from. There is no thumbnail in it, and the
    // last check of this test shows that a load does not need one.
    const auto withSettings = [&](const QString& name, const QString& text) {
        TempFolder folder;
        QFile::copy(parts.file("version.txt"), folder.file("version.txt"));
        writeBytes(folder.file("project.cfg"), text.toUtf8());
        return archiveOf(folder.path(), dir.file(name), {"version.txt", "project.cfg"});
    };
    // From inside this folder "../version.txt" names a real file, so the archiver can pack it;
    // -spf makes it keep the path as given.
    QDir().mkpath(parts.file("inner"));
    QFile::copy(parts.file("project.cfg"), parts.file("inner/project.cfg"));
    // The link bears the name of a genuine thumbnail member, so it has to be refused for being a
    // link and not for its name.
    QFile::link(parts.file("version.txt"), parts.file("inner/thumb0-0.bmp"));
    writeBytes(parts.file("notes.txt"), "notes");
    const QString tar = archiveOf(parts.path(), dir.file("foreign.tar"), {"version.txt", "project.cfg"}, "-ttar");
    // Only the name changes; the content is still a tar, so a check of the extension alone would
    // let it through.
    QFile::rename(tar, dir.file("foreign.vlproj"));
    // The good settings with one change made to their tree.
    const auto changed = [&](const QString& name, const std::function<void(Dictionary&)>& change) {
        // Each case parses the good text afresh, so changes do not add up from one case to the
        // next.
        clsConfiguration store;
        store.LoadText(good);
        change(*store.Root(true));
        return withSettings(name, store.Text("\r\n", true));
    };

    // A stored (not deflated) project.cfg with one digit changed: it unpacks, but its checksum fails.
    QString flipped;
    {
        TempFolder folder;
        QFile::copy(parts.file("version.txt"), folder.file("version.txt"));
        writeBytes(folder.file("project.cfg"), good.toUtf8());
        // With -mx=0 the settings stand in the archive as plain bytes, where the text can be found
        // and changed.
        flipped = archiveOf(folder.path(), dir.file("flipped.vlproj"), {"-mx=0", "version.txt", "project.cfg"});
        QByteArray bytes = readBytes(flipped);
        const qsizetype at = bytes.indexOf("customSize = 4000");
        ASSERT_GT(at, 0);
        // "customSize = " is 13 characters long, so this is the first digit and 4000 becomes 5000.
        // That would be an acceptable size, so only the checksum gives the change away.
        bytes[at + 13] = '5';
        writeBytes(flipped, bytes);
    }

    // The archives are all made while this table is filled, before the first load. Each differs
    // from a good project file in the one point its text names. For keepFiles, 300 cut down to a
    // byte would pass as 44, so the range has to be checked before the value is narrowed.
    const struct {
        QString archive;
        const char* what;
    } cases[] = {
        {archiveOf(parts.file("inner"), dir.file("up.vlproj"), {"-spf", "../version.txt", "project.cfg"}), "a ../ member"},
        {archiveOf(parts.file("inner"), dir.file("link.vlproj"), {"project.cfg", "thumb0-0.bmp"}), "a link"},
        {archiveOf(parts.path(), dir.file("extra.vlproj"), {"version.txt", "project.cfg", "notes.txt"}), "an extra member"},
        {dir.file("foreign.vlproj"), "a renamed tar"},
        {withSettings("bad.vlproj", good + "Titles {"), "a project.cfg that does not parse"},
        {changed("type.vlproj", [](Dictionary& root) { root.Item("Titles").dictionary()->setItem("Title1", int32_t(5)); }),
         "a title record that is a number"},
        {changed("source.vlproj", [](Dictionary& root) { root.Item("Sources").dictionary()->setItem("Source1", "x"); }),
         "a source record that is a text"},
        {changed("text.vlproj", [](Dictionary& root) { root.setItem("customSize", "big"); }), "a text for a number"},
        {changed("overflow.vlproj", [](Dictionary& root) { root.setItem("keepFiles", int32_t(300)); }), "a switch over 255"},
        // Records out of the range the analysis gives.
        {changed("duration.vlproj", [](Dictionary& root) { sourceRecord(root, 0)->setItem("Duration", -1.0f); }),
         "a source of negative Duration"},
        {changed("width.vlproj", [](Dictionary& root) { videoEntry(root)->setItem("Width", int32_t(0)); }), "a picture 0 wide"},
        {changed("height.vlproj", [](Dictionary& root) { videoEntry(root)->setItem("Height", int32_t(-576)); }),
         "a negative height"},
        {changed("fps.vlproj", [](Dictionary& root) { videoEntry(root)->setItem("FPS", 0.0f); }), "a video of 0 frames a second"},
        {changed("aspect.vlproj",
                 [](Dictionary& root) { root.Item("Titles").dictionary()->Item("Title0").dictionary()->setItem("targetAspect", int32_t(2)); }),
         "a target aspect of 2"},
        {changed("subfps.vlproj",
                 [](Dictionary& root) {
                     const auto title = root.Item("Titles").dictionary()->Item("Title0").dictionary();
                     const auto sub = title->Item("Subtitles").dictionary()->Item("Subtitle0").dictionary();
                     // Both values are set, so that the rate of 0 belongs to a subtitle that
                     // counts in frames.
                     sub->setItem("frameBased", uint8_t(1));
                     sub->setItem("FPS", 0.0f);
                 }),
         "a frame-based subtitle of 0 frames a second"},
        {flipped, "a member whose checksum fails"},
        {changed("twice.vlproj",
                 [](Dictionary& root) {
                     // The titles refer to the first two sources only, so the load has to find the
                     // repeated path in the source list itself.
                     const auto sources = root.Item("Sources").dictionary();
                     sources->Add("Source2", sources->Item("Source0"));
                 }),
         "the same path twice"},
    };
    for (const auto& c : cases) {
        // Taken anew for each case, so one failing case does not make the following ones fail as
        // well.
        const QString before = state();
        EXPECT_FALSE(project->unSerialize(c.archive)) << c.what;
        EXPECT_EQ(state(), before) << c.what;
        EXPECT_EQ(QDir(tempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList()) << c.what;
    }
    // The counterpart: the same packing with unchanged settings loads, so the refusals above come
    // from the changes and not from how the archives are made.
    EXPECT_TRUE(project->unSerialize(withSettings("good.vlproj", good)));
}

TEST_F(ProjectFile, anOlderFileIsLoadedOnlyWhenTheUserSaysSo)
{
    buildProject();
    const QString saved = dir.file("saved.vlproj");
    ASSERT_TRUE(project->Serialize(saved));
    TempFolder parts;
    unpack(saved, parts);
    const struct {
        const char* version;   // nullptr: no version.txt
        // Whether the load is expected to ask first. Without version.txt, with "0" and with "x1",
        // which is no number, it asks; with "1" and "2" it does not.
        bool asked;
    } cases[] = {{nullptr, true}, {"0", true}, {"1", false}, {"2", false}, {"x1", true}};
    for (const auto& c : cases) {
        // The folder is shared by the cases, so the file left by the previous case is overwritten
        // or removed.
        if (c.version)
            writeBytes(parts.file("version.txt"), c.version);
        else
            QFile::remove(parts.file("version.txt"));
        const QString archive = archiveOf(parts.path(), dir.file(QStringLiteral("v%1.vlproj").arg(c.version ? c.version : "none")),
                                          {"*"});
        project->Reset();
        const QString empty = state();
        messages.clear();
        // Declines in every case. Versions 1 and 2 must load their two titles all the same, which
        // shows that their load does not depend on an answer.
        answer = 8;
        // Declining is no failure: the load returns true and leaves the project empty. For the
        // case without a version, googletest prints the null pointer as "(null)".
        EXPECT_TRUE(project->unSerialize(archive)) << c.version;
        EXPECT_EQ(messages.size(), c.asked ? 1 : 0) << c.version;
        EXPECT_EQ(project->Titles.Count(), c.asked ? 0 : 2) << c.version;
        if (c.asked) {
            EXPECT_TRUE(messages.value(0).endsWith("Are you sure you want to load it?"));
            EXPECT_EQ(state(), empty);
            // The same archive, now accepted, must load in full.
            answer = 4;
            EXPECT_TRUE(project->unSerialize(archive));
            EXPECT_EQ(project->Titles.Count(), 2);
        }
    }
}

// Every title, video part, audio track, part of a track and subtitle that the file names but the
// load leaves out has its message and its line in droppedItems: a missing file, and one that is no
// regular file.
TEST_F(ProjectFile, eachItemLeftOutIsShownAndRecorded)
{
    buildProject();
    const QString sound = dir.file("sound.mkv");
    QFile::copy(media("small.mkv"), sound);
    const auto first = project->Titles.Item(0);
    // Becomes audio track 2, the only user of this file, so losing the file drops a whole track.
    ASSERT_TRUE(first->addTrack(project->getSource(sound), 1));
    // A second part of the first title's picture and of its first track, from one file.
    const QString part = dir.file("part two.mkv");
    QFile::copy(media("small.mkv"), part);
    // Two items hang on this one file. When it is gone, one message names the file, and one more
    // follows for each of the two items.
    ASSERT_TRUE(first->addVideo(project->getSource(part), 0));
    ASSERT_TRUE(first->audioTracks.Item(0)->addSource(project->getSource(part), 1));
    const QString saved = dir.file("saved.vlproj");
    ASSERT_TRUE(project->Serialize(saved));

    // First a load with every file in place: it must drop nothing, so the later messages come from
    // the missing files alone.
    messages.clear();
    ASSERT_TRUE(project->unSerialize(saved));
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(project->droppedItems, QStringList());

    // The other video gone, the sound file now a folder, the subtitle gone.
    QFile::rename(other, other + ".gone");
    QFile::remove(sound);
    // The path still exists but is a folder, so a test for mere existence would not notice the
    // loss.
    QDir().mkpath(sound);
    // A time of its own, as a folder made later has: it is still dropped as gone, not analysed.
    ASSERT_EQ(QProcess::execute(QStringLiteral("touch"), {"-m", "-d", "2001-02-03 04:05:06", sound}), 0);
    QFile::remove(subtitle);
    QFile::remove(part);
    messages.clear();
    ASSERT_TRUE(project->unSerialize(saved));
    // Title by title, and within a title video parts, parts of tracks, whole tracks, then
    // subtitles. Numbers start at 1, so "Video part 2" was Item(1). Title 2 loses its only video
    // and is reported as a whole, with no line for the video itself.
    const QStringList dropped{"Video part 2 of title \"First; \"one\"\" could not be added.",
                              "Part 2 of audio track 1 of title \"First; \"one\"\" could not be added.",
                              "Audio track 2 of title \"First; \"one\"\" could not be added.",
                              "Unable to find the subtitle file " + subtitle + ".", "Title 2 could not be added."};
    EXPECT_EQ(project->droppedItems, dropped);
    const QString gone = " could not be found. Any related video or audio items will not be added to the project.";
    QStringList files{"The file " + other + gone, "The file " + part + gone, "The file " + sound + gone};
    // The cache's order, which is no order a person sees.
    std::sort(files.begin(), files.end());
    // The three messages about files come first. Both lists are sorted, so only their content
    // counts; the messages after them must keep their order.
    QStringList shownFiles = messages.mid(0, 3);
    std::sort(shownFiles.begin(), shownFiles.end());
    EXPECT_EQ(shownFiles, files);
    EXPECT_EQ(messages.mid(3), dropped) << messages.join(u'\n').toStdString();
    // What is left is the first title with its own file: one video part, and one track with one
    // part.
    EXPECT_EQ(project->Titles.Count(), 1);
    EXPECT_EQ(project->Titles.Item(0)->Videos.Count(), 1);
    EXPECT_EQ(project->Titles.Item(0)->audioTracks.Item(0)->Sources.Count(), 1);
    EXPECT_EQ(project->Titles.Item(0)->audioTracks.Count(), 1);
    EXPECT_EQ(project->Titles.Item(0)->Subtitles.Count(), 0);
    QFile::rename(other + ".gone", other);
}

TEST_F(ProjectFile, missingFilesAndTooManyTitles)
{
    buildProject();
    const QString saved = dir.file("saved.vlproj");
    ASSERT_TRUE(project->Serialize(saved));

    messages.clear();
    // A missing project file fails the load, while a missing source, below, only costs the items
    // that use it.
    EXPECT_FALSE(project->unSerialize(dir.file("nothing.vlproj")));
    EXPECT_EQ(messages, QStringList{"The project file " + dir.file("nothing.vlproj") + " does not exist."});

    // A source gone: one message for it, and its title cannot be added.
    QFile::rename(other, other + ".gone");
    messages.clear();
    ASSERT_TRUE(project->unSerialize(saved));
    EXPECT_EQ(messages, (QStringList{"The file " + other +
                                         " could not be found. Any related video or audio items will not be added to the project.",
                                     "Title 2 could not be added."}));
    EXPECT_EQ(project->Titles.Count(), 1);
    QFile::rename(other + ".gone", other);

    // 52 titles stored: 50 are read, with one message.
    TempFolder parts;
    unpack(saved, parts);
    clsConfiguration store;
    store.LoadConfiguration(parts.file("project.cfg"));
    const auto titles = store.Root(true)->Item("Titles").dictionary();
    // Titles 2 to 51 repeat the record of Title1: with the two saved ones that makes 52, two over
    // the limit, yet only one message is expected.
    for (int i = 2; i < 52; ++i)
        titles->Add("Title" + QString::number(i), titles->Item("Title1"));
    store.SaveConfiguration(parts.file("project.cfg"), "\r\n", true);
    // A thumbnail larger than any a source makes is not loaded.
    QImage large(400, 300, QImage::Format_RGB32);
    large.fill(Qt::red);
    // Replaces the saved thumbnail of the first video of the first title. The load still succeeds
    // and says nothing about it; the video just has no thumbnail.
    ASSERT_TRUE(large.save(parts.file("thumb0-0.bmp"), "BMP"));
    messages.clear();
    ASSERT_TRUE(project->unSerialize(archiveOf(parts.path(), dir.file("many.vlproj"), {"*"})));
    EXPECT_EQ(project->Titles.Count(), 50);
    EXPECT_EQ(messages, QStringList{"Maximum number of titles reached."});
    EXPECT_EQ(project->droppedItems, QStringList{"Maximum number of titles reached."});
    EXPECT_FALSE(project->Titles.Item(0)->Videos.Item(0)->Thumbnail());
}

TEST_F(ProjectFile, aSaveThatFailsKeepsTheOldFileAndName)
{
    buildProject();
    const QString saved = dir.file("saved.vlproj");
    // Not an archive at all, so any write to the target would show.
    writeBytes(saved, "the old file");
    project->fileName = dir.file("earlier.vlproj");
    // An archiver that is cut off halfway through its archive.
    QDir().mkpath(dir.file("bin"));
    // Calls the real archiver by its full path, as the bare name would find this script again.
    // After an "a" command it takes the last argument but one as the archive, for instance the
    // fourth of five, and cuts that file to half its size. The script then ends with the status of
    // truncate, so the save cannot learn of the damage from the exit code. The save must keep
    // passing the archive in that position for this to work.
    writeBytes(dir.file("bin/7za"), "#!/bin/sh\n/usr/bin/7za \"$@\"\nif [ \"$1\" = a ]; then\n"
                                    "  eval archive=\\${$(($# - 1))}\n"
                                    "  truncate -s $(( $(stat -c %s \"$archive\") / 2 )) \"$archive\"\nfi\n");
    // Without the execute permission the script would not be started in place of the real
    // archiver.
    QFile::setPermissions(dir.file("bin/7za"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.file("bin").toUtf8() + ':' + path);
    // An EXPECT, so that PATH is restored even when the check fails; the environment belongs to
    // the whole process and would affect later tests.
    EXPECT_FALSE(project->Serialize(saved));
    qputenv("PATH", path);
    EXPECT_EQ(readBytes(saved), "the old file");
    EXPECT_EQ(project->fileName, dir.file("earlier.vlproj"));
    // The unfinished new file must not stay beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.new"}, QDir::Files), QStringList());
}

TEST_F(ProjectFile, membersWithoutFileTypeBitsAreRegularFiles)
{
    buildProject();
    const QString saved = dir.file("saved.vlproj");
    ASSERT_TRUE(project->Serialize(saved));
    clearFileTypeBits(saved);
    QProcess list;
    list.start("7za", {"l", "-slt", saved});
    list.waitForFinished(30000);
    // Checks the fixture before the load: 7za shows the file type as the first character of the
    // mode, "-" for a regular file and 0 when the bits are missing.
    ASSERT_TRUE(list.readAllStandardOutput().contains(" 0rw-------")) << "the fixture sets no file-type bits";
    const QString before = state();
    project->Reset();
    ASSERT_TRUE(project->unSerialize(saved));
    // Only the title records are compared, since the number of sources changes when the unused one
    // is left out.
    EXPECT_EQ(state().section('|', 5), before.section('|', 5));
}

TEST_F(ProjectFile, aRootSettingOutOfRangeTakesItsDefaultAndAnOutOfRangeRecordIsNoOverflow)
{
    buildProject();
    const QString saved = dir.file("saved.vlproj");
    ASSERT_TRUE(project->Serialize(saved));
    TempFolder parts;
    unpack(saved, parts);
    clsConfiguration store;
    store.LoadConfiguration(parts.file("project.cfg"));
    const auto root = store.Root(true);

    const struct {
        const char* key;
        int32_t stored;
        // Called after the load, so that it reads the value just loaded.
        std::function<int32_t()> field;
        // For targetSize this is the value the project has while the table is filled, before any
        // load in this test. The defaults differ from what was built where that matters:
        // customSize must become 4489, not stay at 4000.
        int32_t expected;
    } cases[] = {
        {"customSize", 2100000, [] { return project->customSize; }, 4489},
        {"customSize", 0, [] { return project->customSize; }, 4489},
        {"targetFormat", 5, [] { return project->targetFormat; }, 0},
        {"targetFormat", -1, [] { return project->targetFormat; }, 0},
        {"dcPrecision", 12, [] { return int32_t(project->dcPrecision); }, 8},
        {"dcPrecision", 7, [] { return int32_t(project->dcPrecision); }, 8},
        {"targetSize", 9, [] { return project->targetSize; }, project->targetSize},
        {"encodePriority", 4, [] { return project->encodePriority; }, 2},
        {"encodeProfile", -1, [] { return project->encodeProfile; }, 2},
        {"targetBitrate", 9, [] { return project->targetBitrate; }, 0},
        {"channelCount", 4, [] { return project->channelCount; }, 0},
        {"audioBitrate", 6, [] { return project->audioBitRate; }, 0},
        {"whenPlayed", 5, [] { return project->whenPlayed; }, 0},
        {"volumeMod", 2000000000, [] { return project->volumeMod; }, 100},
        {"volumeMod", 0, [] { return project->volumeMod; }, 100},
        {"customBitrate", 900000, [] { return project->customBitrate; }, 0},
        {"customBitrate", -100, [] { return project->customBitrate; }, 0},
        {"threadCount", -3, [] { return project->threadCount; }, defaultThreadCount},
    };
    for (const auto& c : cases) {
        // A copy made through the text, so the store keeps the good settings for the next case and
        // for the steps after the loop.
        clsConfiguration one;
        one.LoadText(store.Text("\r\n", true));
        one.Root(true)->setItem(c.key, c.stored);
        one.SaveConfiguration(parts.file("project.cfg"), "\r\n", true);
        const QString archive = archiveOf(parts.path(), dir.file(QStringLiteral("%1%2.vlproj").arg(c.key).arg(c.stored)), {"*"});
        ASSERT_TRUE(project->unSerialize(archive)) << c.key << ' ' << c.stored;
        EXPECT_EQ(c.field(), c.expected) << c.key << ' ' << c.stored;
        // The log names the key as the file spells it, "audioBitrate", although the field is
        // audioBitRate.
        EXPECT_EQ(logLines().last(), "    Setting " + QString::fromLatin1(c.key) + " is invalid; the default is used.") << c.key;
    }
    // A custom bitrate choice without a custom bitrate: the choice is automatic.
    {
        clsConfiguration one;
        one.LoadText(store.Text("\r\n", true));
        // Here the fault lies in the pair of values: 8 asks for the custom rate and customBitrate
        // gives none. Only targetBitrate is reported and reset.
        one.Root(true)->setItem("targetBitrate", int32_t(8));
        one.Root(true)->setItem("customBitrate", int32_t(0));
        one.SaveConfiguration(parts.file("project.cfg"), "\r\n", true);
        ASSERT_TRUE(project->unSerialize(archiveOf(parts.path(), dir.file("custom0.vlproj"), {"*"})));
        EXPECT_EQ(project->targetBitrate, 0);
        EXPECT_EQ(logLines().last(), "    Setting targetBitrate is invalid; the default is used.");
    }
    // The title's encode parameters are whole again: the renderer and the encoders get a frame.
    EXPECT_EQ(project->Titles.Item(0)->encodeInfo()->Item("Height").toLong(), 576);

    // A source that lasts 3e10 seconds on the largest disc: the budget sums without overflow.
    root->setItem("customSize", int32_t(2097151));
    // Far beyond the 2147483647 a 32-bit integer can hold. Unlike a negative Duration, so long a
    // one is accepted by the load, so the budget has to cope with it.
    sourceRecord(*root, 0)->setItem("Duration", 3e10f);
    store.SaveConfiguration(parts.file("project.cfg"), "\r\n", true);
    ASSERT_TRUE(project->unSerialize(archiveOf(parts.path(), dir.file("long.vlproj"), {"*"})));
    // Declared outside the macro, because a variable declared inside its statement would not be
    // visible to the checks below.
    std::shared_ptr<Dictionary> budget;
    ASSERT_NO_THROW(budget = project->calculateSizes());
    // The average rate stays at 2000 however little room there is, so the size used has to come
    // out larger than the disc.
    EXPECT_EQ(budget->Item("avgBitRate").toLong(), 2000);
    EXPECT_GT(budget->Item("sizeUsed").toDouble(), budget->Item("discSize").toDouble());
}
