#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/clsTextFile.h"
#include "core/modMain.h"
#include "core/modPipes.h"
#include "core/modUtilTools.h"
#include "support/testSupport.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using testSupport::readBytes;
using testSupport::TempFolder;
using testSupport::writeBytes;

namespace {

// The program folder of the build (with our tools in bin/) and a private temporary folder.
class UtilTools : public ::testing::Test {
protected:
    // The main log's lines while fn runs.
    QByteArray logOf(const std::function<void()>& fn)
    {
        // The program's own log is set aside while fn runs, because the code under test writes to
        // the global mainLog.
        std::unique_ptr<clsLog> saved = std::move(mainLog);
        mainLog = std::make_unique<clsLog>();
        mainLog->Start(folders_.tempFile("main.log"), false, false);
        fn();
        // Moving the saved log back destroys the temporary one, so this comes before its file is
        // read.
        mainLog = std::move(saved);
        return readBytes(folders_.tempFile("main.log"));
    }

    TempFolder dir;

private:
    // The captured main log goes here and not into dir, so a test that lists dir does not find
    // main.log among its results.
    testSupport::ProgramFolders folders_;
};

// Every file under the folder with its contents, by relative path.
QMap<QString, QByteArray> tree(const QString& folder)
{
    // A map keeps its keys in order, so two trees compare equal whatever order the file system
    // lists them in. Folders add no entry of their own: an empty one leaves no trace here.
    QMap<QString, QByteArray> files;
    const QDir root(folder);
    const std::function<void(const QString&)> walk = [&](const QString& path) {
        // Hidden files have to be asked for. Links whose target is gone are not listed with these
        // filters, so tests that care about them ask QFileInfo directly.
        for (const QFileInfo& entry : QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry.isDir())
                walk(entry.filePath());
            else
                files.insert(root.relativeFilePath(entry.filePath()), readBytes(entry.filePath()));
        }
    };
    walk(folder);
    return files;
}

// Each file holds its own name as its contents, so a later read shows which file it came from. The
// folder must end in a slash, since the name is simply appended; a name such as "sub/x.bmp" gets
// its folder made first.
void makeFiles(const QString& folder, const QStringList& names)
{
    for (const QString& name : names) {
        QDir().mkpath(QFileInfo(folder + name).path());
        writeBytes(folder + name, name.toUtf8());
    }
}

}

// The members a project archive holds.
const QRegularExpression projectMembers(QStringLiteral("^(version\\.txt|project\\.cfg|thumb[0-9]+-[0-9]+\\.bmp)$"));

// Saving over an existing archive must replace it, and unpacking must give back the same names and
// bytes.
TEST_F(UtilTools, zipFolderAndUnzipFileRoundTripAFolder)
{
    makeFiles(dir.file("project/"), {"project.cfg", "version.txt", "thumb0-1.bmp"});
    writeBytes(dir.file("saved.vlproj"), "the old archive");
    EXPECT_TRUE(modUtil::zipFolder(dir.file("saved.vlproj"), dir.file("project")));
    // The archive is the only plain file left beside the project folder, so no temporary file
    // remains from the replacement.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"saved.vlproj"});

    EXPECT_TRUE(modUtil::unzipFile(dir.file("saved.vlproj"), dir.file("unpacked"), projectMembers));
    EXPECT_EQ(tree(dir.file("unpacked")), tree(dir.file("project")));
    // Two empty trees would be equal too, so the count shows that the three files really made the
    // trip.
    EXPECT_EQ(tree(dir.file("unpacked")).size(), 3);
}

TEST_F(UtilTools, aFailedZipKeepsTheOldArchive)
{
    makeFiles(dir.file("project/"), {"project.cfg"});
    writeBytes(dir.file("saved.vlproj"), "the old archive");
    // PATH belongs to the whole process, so it is kept here and put back right after the call.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toUtf8()); // no archiver to be found
    EXPECT_FALSE(modUtil::zipFolder(dir.file("saved.vlproj"), dir.file("project")));
    qputenv("PATH", path);
    EXPECT_EQ(readBytes(dir.file("saved.vlproj")), "the old archive");
}

// An archiver that is cut off while it writes (killed, or at a file-size limit) leaves half an
// archive with no complaint the shell runner could see: the archive test catches it.
TEST_F(UtilTools, aPartialArchiveNeverReplacesTheOldOne)
{
    makeFiles(dir.file("project/"), {"project.cfg", "version.txt"});
    writeBytes(dir.file("project/thumb0-0.bmp"), QByteArray(200000, 'x') + QByteArray::number(rand()));
    writeBytes(dir.file("saved.vlproj"), "the old archive");
    QDir().mkpath(dir.file("bin"));
    // Stands in for 7za: it runs the real one, and after an "a" command cuts the archive to half
    // its size. The archive is taken as the argument before the last, so with five arguments the
    // script reads $4. For any other command the script ends with status 0 whatever the real
    // program returned, so a damaged archive cannot be recognised by that status.
    writeBytes(dir.file("bin/7za"), "#!/bin/sh\n"
                                    "/usr/bin/7za \"$@\"\n"
                                    "if [ \"$1\" = a ]; then\n"
                                    "  eval archive=\\${$(($# - 1))}\n"
                                    "  truncate -s $(( $(stat -c %s \"$archive\") / 2 )) \"$archive\"\n"
                                    "fi\n");
    QFile::setPermissions(dir.file("bin/7za"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.file("bin").toUtf8() + ':' + path);
    EXPECT_FALSE(modUtil::zipFolder(dir.file("saved.vlproj"), dir.file("project")));
    qputenv("PATH", path);
    EXPECT_EQ(readBytes(dir.file("saved.vlproj")), "the old archive");
    // The half-written archive must be gone as well, not only kept away from the old one's name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"saved.vlproj"});
}

TEST_F(UtilTools, unzipFileRefusesAnythingButItsRegularMembers)
{
    // The sources sit two levels down so that "../inner/project.cfg" leads back to the same file:
    // the entry is wrong only in how its path is written.
    makeFiles(dir.file("src/inner/"), {"project.cfg", "version.txt", "notes.txt", "sub/thumb0-0.bmp"});
    QFile::link(dir.file("elsewhere"), dir.file("src/inner/thumb1-0.bmp"));
    {
        QFile big(dir.file("src/inner/thumb2-0.bmp"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte over the limit. Resizing sets the length without writing that much data.
        big.resize(modUtil::maxArchiveMember + 1);
    }
    // Packs the given members and returns the archive's path. 7za runs inside src/inner, so plain
    // names are stored without a folder. The check is that the archive exists, so a case cannot be
    // refused merely because its file was never made.
    const auto archive = [&](const QString& name, const QStringList& args, const char* type = "-tzip") {
        QProcess archiver;
        archiver.setWorkingDirectory(dir.file("src/inner"));
        archiver.start("7za", QStringList{"a", "-y", type, dir.file(name)} + args);
        archiver.waitForFinished(30000);
        EXPECT_TRUE(QFile::exists(dir.file(name))) << archiver.readAllStandardError().constData();
        return dir.file(name);
    };
    const QString tar = archive("tar.tar", {"project.cfg"}, "-ttar");
    // The name and the single member are both acceptable here, so the refusal has to come from the
    // archive's format. The cases below use -spf, which makes 7za store paths as they are given;
    // without it the ".." and the leading slash would be dropped.
    QFile::copy(tar, dir.file("renamed.vlproj"));
    const struct {
        QString archive;
        const char* what;
    } cases[] = {
        {archive("up.zip", {"-spf", "../inner/project.cfg"}), "an entry holding .."},
        {archive("absolute.zip", {"-spf", dir.file("src/inner/project.cfg")}), "an absolute entry"},
        {archive("link.zip", {"project.cfg", "thumb1-0.bmp"}), "a link"},
        {archive("extra.zip", {"project.cfg", "notes.txt"}), "a member of another name"},
        {archive("folder.zip", {"project.cfg", "sub"}), "a folder"},
        {archive("big.zip", {"project.cfg", "thumb2-0.bmp"}), "a member over the size limit"},
        {dir.file("renamed.vlproj"), "a tar archive under a project's name"},
        {dir.file("src/inner/project.cfg"), "no archive"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(modUtil::unzipFile(c.archive, dir.file("out/into"), projectMembers)) << c.what;
        // Looks at the parent of the target folder: a refused archive must be turned down before
        // any folder is made, not cleaned up after unpacking.
        EXPECT_FALSE(QFile::exists(dir.file("out"))) << c.what;
    }
    // The same target and the same pattern succeed with a plain archive, so the refusals above
    // were due to the archives themselves.
    EXPECT_TRUE(modUtil::unzipFile(archive("plain.zip", {"project.cfg", "version.txt"}), dir.file("out/into"), projectMembers));
    EXPECT_EQ(readBytes(dir.file("out/into/project.cfg")), "project.cfg");
}

TEST_F(UtilTools, unzipFileIsFalseWhenTheArchiverCannotStart)
{
    // An archiver that lists a harmless archive and then is gone, so the unpacking cannot start
    // (no other archiver is on the PATH).
    const QString saved = appPath;
    // Both places are redirected, the program folder through appPath and the system's tools
    // through PATH; otherwise a real 7za could take over for the unpacking.
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", dir.file("nowhere").toUtf8());
    appPath = dir.path();
    QDir().mkpath(dir.file("bin"));
    // Prints a listing with one regular member of a permitted name, then deletes its own file. The
    // first call therefore succeeds and a second finds no program. rm is given by its full path
    // because PATH leads nowhere.
    writeBytes(dir.file("bin/7za"), "#!/bin/sh\nprintf -- '----------\\nPath = project.cfg\\nFolder = -\\nSize = 2\\n"
                                    "Attributes =  -rw-r--r--\\n'\n/bin/rm \"$0\"\n");
    QFile::setPermissions(dir.file("bin/7za"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Only the two letters a zip file begins with; the listing comes from the script, not from
    // this file.
    writeBytes(dir.file("some.zip"), "PK");
    const bool unpacked = modUtil::unzipFile(dir.file("some.zip"), dir.file("out"), projectMembers);
    appPath = saved;
    qputenv("PATH", savedPath);
    EXPECT_FALSE(unpacked);
}

TEST_F(UtilTools, cleanOutputFolderDeletesExactlyTheRunsNamesAndNeverFollowsALink)
{
    const QString root = dir.file("dest/");
    // Every name of the run's list in a numbered form, the newer ones included.
    const QStringList runNames = {
        "vorlan.log", "errorlog.txt", "dvdauthor.xml", "dvdauthor.txt", "dvd.iso", "0.0.m2v", "1.12.m2v", "mkvtemp",
        "pulldown.m2v", "0.1.ac3", "0.0.1.ac3", "0.0.1_fixed.ac3", "2.1.0_pad.ac3", "title0.mpg", "title3.temp",
        "spu0_0_1.bmp", "spu0_0_1.png", "spumux_title0_sub1.xml", "spumux.sh", "rootmenu_0.xml", "rootmenu_b0.bmp",
        "rootmenu_s1.png", "rootmenu_0.m2v", "rootmenu_0.mpg", "rootmenu_0d.mpg", "titlemenu2_h0.png",
        "titlemenu2_0d.mpg", "genisoimage_isobuild.txt", "growisofs_isowrite.txt", "growisofs_write.txt",
        "dvd+rw-format.txt", "ffmpeg_video_title0_source1.txt", "mkvextract.txt", "pulldown_title0.txt",
        "ffmpeg_audio_title0_track1_source0.txt", "ffmpeg_pad_title0_track1_source1.txt",
        "ffprobe_title0_track0_source0.txt", "delaycut_title1_track0_source2.txt", "mplex_title3.txt",
        "spumux_title0_sub1.txt", "ffmpeg_menu0_-1.txt", "mplex_menu1_2.txt", "spumux_menu0_-1.txt", "spumux_letterbox_menu0_-1.txt",
        "rootmenu_0l.xml", "titlemenu1_ls2.png", "rootmenu_0w.mpg", "bmp2png.txt"};
    // The user's own files and folders: near names of the run's, never the same.
    const QStringList userNames = {
        "notes.txt", "movie.avi", "commentary.ac3", "Vorlan.log", "0.0.M2V", "rootmenu_notes.txt", "titlemenu.txt",
        "ffmpeg_video_title0.txt", "title.mpg", "0.0.m2v.bak", "spumux.sh~", "vorlan.lock", "rip/VIDEO_TS/VTS_01_1.VOB",
        "VIDEO_TS/VIDEO_TS.IFO", "dvd/VIDEO_TS/notes.txt", "dvd/AUDIO_TS/x.vob"};
    // The three disc files added here are missing from the expected remainder, so they must go,
    // but only from dvd/VIDEO_TS. The same kind of name under rip/VIDEO_TS or in a VIDEO_TS folder
    // directly in the root belongs to the user and stays.
    makeFiles(root, runNames + userNames + QStringList{"dvd/VIDEO_TS/VIDEO_TS.IFO", "dvd/VIDEO_TS/VIDEO_TS.BUP",
                                                       "dvd/VIDEO_TS/VTS_01_1.VOB"});
    makeFiles(dir.file("outside/"), {"z.vob", "VIDEO_TS.IFO"});
    // Three links: one at a name that merely resembles the run's and must stay, one at a run's
    // name with an existing target, and one at a run's name whose target does not exist.
    QFile::link(dir.file("outside/z.vob"), root + "dvd.iso.link");
    QFile::link(dir.file("outside/z.vob"), root + "0.1.m2v");
    QFile::link(dir.file("outside/gone"), root + "spumux_title1_sub0.xml");

    EXPECT_TRUE(modUtil::cleanOutputFolder(root));
    QStringList left = tree(root).keys();
    left.sort();
    QStringList expected = userNames + QStringList{"dvd.iso.link"};
    expected.sort();
    EXPECT_EQ(left, expected);
    // A link at a run's name is gone, and what it named is untouched.
    EXPECT_FALSE(QFileInfo(root + "0.1.m2v").isSymLink());
    // Needs its own check, because tree does not list a link without a target and would not show
    // it if it were left behind.
    EXPECT_FALSE(QFileInfo(root + "spumux_title1_sub0.xml").isSymLink());
    EXPECT_EQ(tree(dir.file("outside")).size(), 2);

    // A dvd folder or VIDEO_TS folder that is a link is another folder: the link goes, nothing in it.
    for (const QString link : {"linked/dvd", "linked2/dvd/VIDEO_TS"}) {
        // The part before the first slash is the output folder: "linked2/dvd/VIDEO_TS" gives
        // "linked2". The log placed there shows that the clean-up still does its normal work
        // beside the link.
        makeFiles(dir.file(link.section(u'/', 0, 0) + "/"), {"vorlan.log"});
        QDir().mkpath(QFileInfo(dir.file(link)).path());
        QFile::link(dir.file("outside"), dir.file(link));
        EXPECT_TRUE(modUtil::cleanOutputFolder(dir.file(link.section(u'/', 0, 0))));
        EXPECT_FALSE(QFileInfo(dir.file(link)).isSymLink()) << link.toStdString();
        // The outside folder holds a VIDEO_TS.IFO, a name that is deleted from a real
        // dvd/VIDEO_TS. Following the second link would bring the count down to 1.
        EXPECT_EQ(tree(dir.file("outside")).size(), 2);
        EXPECT_FALSE(QFileInfo::exists(dir.file(link.section(u'/', 0, 0) + "/vorlan.log")));
    }

    // A folder that does not exist has nothing to clean and counts as success.
    EXPECT_TRUE(modUtil::cleanOutputFolder(dir.file("missing")));

    // A file that cannot be deleted fails the clean-up.
    const QString locked = dir.file("locked/");
    makeFiles(locked, {"vorlan.log"});
    // Deleting a file needs write permission on its folder, not on the file, so the folder is what
    // gets locked.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // (A user who may delete anything, as root may, deletes it anyway.)
    if (!QFile::remove(locked + "vorlan.log")) {
        EXPECT_FALSE(modUtil::cleanOutputFolder(locked));
    }
    // Write permission comes back so that the temporary folder can be removed at the end.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A file the program writes is made anew: a link at its name goes, what it names stays as it was,
// for every writer that makes the run's files (the text files and logs, the tools' logs).
TEST_F(UtilTools, filesAreCreatedAnewAndNeverThroughALink)
{
    makeFiles(dir.file("outside/"), {"target.txt"});
    QDir().mkpath(dir.file("outside/folder"));
    // Each writer reports whether it could write. The last two return true whenever they return at
    // all, so for them a refusal can only show as a raised error.
    const std::function<bool(const QString&)> writers[] = {
        [](const QString& path) {
            QFile file(path);
            return modUtil::createNew(file) && file.write("new") == 3;
        },
        [](const QString& path) {
            clsTextFile file;
            return file.fileCreate(path, 0, 65001) && file.writeText("new", true);
        },
        [](const QString& path) {
            clsLog log;
            log.Start(path, false, false);
            log.Add("new");
            return true;
        },
        [](const QString& path) {
            modPipes::runPiped("/bin/echo", {"new"}, path, 0, 1, QString());
            return true;
        },
    };
    // The link is tried with a file, a folder and nothing behind it, because opening a path
    // through a link behaves differently for each.
    for (const QString& target : {dir.file("outside/target.txt"), dir.file("outside/folder"), dir.file("outside/gone")}) {
        for (const auto& write : writers) {
            const QString name = dir.file("work.txt");
            // Clears what the previous writer left, since a link cannot be made at a name already
            // taken.
            QFile::remove(name);
            ASSERT_TRUE(QFile::link(target, name));
            EXPECT_TRUE(write(name)) << target.toStdString();
            EXPECT_FALSE(QFileInfo(name).isSymLink()) << target.toStdString();
            EXPECT_TRUE(QFileInfo(name).isFile());
            // The empty folder does not appear in the tree, so target.txt with its first contents
            // is the whole expected result.
            EXPECT_EQ(tree(dir.file("outside")), (QMap<QString, QByteArray>{{"target.txt", "target.txt"}}));
            // Writing through a link without a target would create the file it names.
            EXPECT_FALSE(QFileInfo::exists(dir.file("outside/gone")));
        }
    }
    // A folder or a pipe at the name is no file of ours: it is refused and stays.
    QFile::remove(dir.file("work.txt"));
    // The folder is given something inside, so its survival can be checked by its contents and not
    // just by its name.
    QDir().mkpath(dir.file("work.txt/inside"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("pipe")).constData(), 0600), 0);
    for (const QString& name : {dir.file("work.txt"), dir.file("pipe")}) {
        for (const auto& write : writers) {
            try {
                EXPECT_FALSE(write(name)) << name.toStdString();
            } catch (const clsError& error) {
                // A writer may refuse by returning false or by raising an error; an error has to
                // name the path that was refused.
                EXPECT_TRUE(error.message().contains(name)) << error.message().toStdString();
            }
        }
        QFile file(name);
        // The first writer would also give false if only its write failed. Here the refusal must
        // come from createNew itself.
        EXPECT_FALSE(modUtil::createNew(file)) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo(dir.file("work.txt/inside")).isDir());
    EXPECT_TRUE(std::filesystem::is_fifo(QFile::encodeName(dir.file("pipe")).toStdString()));
}

TEST_F(UtilTools, deleteFileLogsAndRaisesAsTheFileSystemDoes)
{
    // The names cover a pattern with two matches, a near miss that must stay, a literal "?" and a
    // line end within a name.
    makeFiles(dir.path(), {"a1.m2v", "a2.m2v", "b.m2v", "a?.txt", "two\nlines.m2v"});
    const QByteArray log = logOf([&] {
        modUtil::deleteFile(dir.file("absent.txt"));
        modUtil::deleteFile(dir.file("a*.m2v"));
        modUtil::deleteFile(dir.file("b?.m2v")); // "?" alone is a plain name
        modUtil::deleteFile(dir.file("two\nlines.m2v")); // one log line, the line end shown
    });
    // A pattern is logged once as it was given, not once for each file it matched. An absent plain
    // name adds an indented line and raises nothing.
    EXPECT_EQ(log, ("Attempting to delete " + dir.file("absent.txt") + "\r\n    File does not exist.\r\n" +
                    "Attempting to delete " + dir.file("a*.m2v") + "\r\n" + "Attempting to delete " + dir.file("b?.m2v") +
                    "\r\n    File does not exist.\r\n" + "Attempting to delete " + dir.file("two\u240Alines.m2v") + "\r\n")
                       .toUtf8());
    EXPECT_EQ(tree(dir.path()).keys(), QStringList({"a?.txt", "b.m2v"}));

    try {
        // Unlike an absent plain name, a pattern that matches no file raises an error.
        modUtil::deleteFile(dir.file("*.vob"));
        FAIL() << "no error raised";
    } catch (const clsError& e) {
        EXPECT_EQ(e.Number(), 53);
    }
}

TEST_F(UtilTools, createFolderPathMakesEveryLevel)
{
    EXPECT_TRUE(modUtil::createFolderPath(dir.file("a/b/c/")));
    EXPECT_TRUE(QFileInfo(dir.file("a/b/c")).isDir());
    // A path that already exists is a success, so callers need not check first.
    EXPECT_TRUE(modUtil::createFolderPath(dir.file("a/b")));
    writeBytes(dir.file("file"), "x");
    // A plain file stands where a folder level is needed, so the path cannot be made.
    EXPECT_FALSE(modUtil::createFolderPath(dir.file("file/sub")));
}

TEST_F(UtilTools, isGraphicalSubtitleLooksAtTheFirst10240Bytes)
{
    // Lengths are given explicitly where a zero byte would otherwise end the string early. The
    // literals are split because "\xFE1" or "\01" would be read as a single escape. Zero bytes are
    // accepted as text behind a UTF-16 mark, while other low control bytes mark the file as
    // graphical. In the last case the zero byte has index 10240, one past the last index examined,
    // 10239.
    const struct {
        QByteArray bytes;
        bool graphical;
        const char* what;
    } cases[] = {
        {QByteArray("\xFF\xFE" "1\0\n\0", 6), false, "UTF-16 little-endian with its mark"},
        {QByteArray("\xFE\xFF\0" "1\0\n", 6), false, "UTF-16 big-endian with its mark"},
        {"", false, "empty"},
        {"1\r\n00:00:01,000 --> 00:00:02,000\r\nH\xC3\xA9llo\r\n", false, "SubRip text"},
        {QByteArray("\x00\x00\x01\xBA", 4), true, "MPEG pack header"},
        {QByteArray("text\x02", 5), true, "a byte 2"},
        {QByteArray(10240, 'a') + '\0', false, "a zero byte past the probe"},
    };
    for (const auto& c : cases) {
        writeBytes(dir.file("sub.srt"), c.bytes);
        EXPECT_EQ(modUtil::isGraphicalSubtitle(dir.file("sub.srt")), c.graphical) << c.what;
    }
    // A folder exists but cannot be read as a file, so it must raise the same error as a missing
    // one.
    for (const QString& path : {dir.file("missing.srt"), dir.path()}) {
        try {
            modUtil::isGraphicalSubtitle(path);
            ADD_FAILURE() << "no error raised for " << path.toStdString();
        } catch (const clsError& e) {
            EXPECT_EQ(e.Number(), vbErrors::objectError);
            EXPECT_EQ(e.Description(), "Unable to open binary file");
        }
    }
}

TEST_F(UtilTools, convertBmpToPngRunsBmp2pngPipedOrThroughTheShell)
{
    // Every pixel has index 1 (white), leaving index 0 (black) as the colour to be made
    // transparent. The palette entry is checked below, not a pixel.
    QImage picture(16, 8, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    picture.fill(1);
    ASSERT_TRUE(picture.save(dir.file("s.bmp"), "BMP"));
    EXPECT_TRUE(modUtil::convertBmpToPng(dir.file("s.bmp"), dir.file("s.png"), 0, true, dir.path()));
    // A successful conversion removes its source.
    EXPECT_FALSE(QFile::exists(dir.file("s.bmp")));
    EXPECT_EQ(qAlpha(QImage(dir.file("s.png")).color(0)), 0);
    // The command with its arguments is the only line in the tool log, so bmp2png itself printed
    // nothing.
    EXPECT_EQ(readBytes(dir.file("bmp2png.txt")),
              (appPath + "bin/bmp2png -X -0 -P 0 -E " + dir.file("s.bmp") + " -O " + dir.file("s.png") + "\r\n").toUtf8());

    ASSERT_TRUE(picture.save(dir.file("b.bmp"), "BMP"));
    // With -1 no colour becomes transparent, so entry 0 keeps its full alpha of 255.
    EXPECT_TRUE(modUtil::convertBmpToPng(dir.file("b.bmp"), dir.file("b.png"), -1, false));
    EXPECT_EQ(qAlpha(QImage(dir.file("b.png")).color(0)), 255);

    writeBytes(dir.file("bad.bmp"), "not a bitmap");
    EXPECT_FALSE(modUtil::convertBmpToPng(dir.file("bad.bmp"), dir.file("bad.png"), 0, true, dir.path()));
}

TEST_F(UtilTools, pictureArithmeticAndCodecLists)
{
    // The factor is the smaller of the two ratios, so the picture fits both ways. Here the width
    // gives 340/720 = 0.472 and the height 256/576 = 0.444, so the height decides; for 1920 x 1080
    // it is 0.177 against 0.237 and the width decides.
    EXPECT_DOUBLE_EQ(modUtil::fitFactor(720, 576, 340, 256), 256.0 / 576.0);
    EXPECT_DOUBLE_EQ(modUtil::fitFactor(1920, 1080, 340, 256), 340.0 / 1920.0);
    EXPECT_DOUBLE_EQ(modUtil::fitFactor(680, 512, 340, 256), 0.5); // equal ratios: the height decides
    // A width of 0 would mean a division by zero; the factor is then 1, which leaves the size
    // alone.
    EXPECT_DOUBLE_EQ(modUtil::fitFactor(0, 576, 340, 256), 1);
    EXPECT_EQ(modUtil::aspectFactor(0), 4.0f / 3.0f);
    EXPECT_EQ(modUtil::aspectFactor(1), 16.0f / 9.0f);
    // An index outside the two known ratios gives 0, so a caller that divides by the result has to
    // look out for it.
    EXPECT_EQ(modUtil::aspectFactor(2), 0);

    const auto saved = audioMaps;
    // A map with a single entry makes the result independent of the program's own list. The lookup
    // is case-sensitive, and a name it does not find comes back unchanged.
    audioMaps = Dictionary::create();
    audioMaps->Add("wmav2", "Windows Media Audio v9");
    EXPECT_EQ(modUtil::mapAudioCodec("wmav2"), "Windows Media Audio v9");
    EXPECT_EQ(modUtil::mapAudioCodec("WMAV2"), "WMAV2");
    audioMaps = saved;
    // Without a dictionary the caller's default is returned.
    EXPECT_EQ(modUtil::dictValue(nullptr, "x", 7).toLong(), 7);

    // These lists are case-sensitive too: the same name in lower case is not recognised as
    // unsupported.
    EXPECT_TRUE(modUtil::isUnsupportedAudio("Windows Media Audio v9"));
    EXPECT_FALSE(modUtil::isUnsupportedAudio("windows media audio v9"));
    EXPECT_TRUE(modUtil::isUnsupportedAudio("aac / mp4a"));
    EXPECT_TRUE(modUtil::isUnsupportedAudio("0x0161"));
    EXPECT_FALSE(modUtil::isUnsupportedAudio("ac3"));
    EXPECT_TRUE(modUtil::isUnsupportedVideo("RealVideo 4"));
    EXPECT_FALSE(modUtil::isUnsupportedVideo("realvideo 4"));
}

TEST_F(UtilTools, onlyRegularFilesReachAReader)
{
    testSupport::writeBytes(dir.file("plain.srt"), "1\n");
    for (const char* fifo : {"fifo.srt", "new\nline.fifo"})
        ASSERT_EQ(mkfifo(QFile::encodeName(dir.file(fifo)).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir.file("plain.srt"), dir.file("link.srt")));
    // A link is judged by what it leads to: this one must be refused like the pipe itself, while
    // the link to plain.srt is accepted.
    ASSERT_TRUE(QFile::link(dir.file("fifo.srt"), dir.file("fifolink.srt")));
    QDir().mkpath(dir.file("folder.srt"));
    // A name whose bytes are not UTF-8 exists, but Qt hands it on as U+FFFD, another name.
    const QByteArray latin1Name = QFile::encodeName(dir.path()) + "caf\xE9.srt";
    // Made through the system call with raw bytes, because a QString cannot carry this name.
    const int fd = ::open(latin1Name.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString badName = QFile::decodeName(latin1Name);

    // An empty reason means there is no objection. That includes a file that does not exist, which
    // is left for the code that opens it to report.
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {dir.file("plain.srt"), {}},
        {dir.file("link.srt"), {}},
        {dir.file("fifo.srt"), "The file " + dir.file("fifo.srt") + " cannot be read: it is a pipe, device or socket, not a regular file."},
        {dir.file("fifolink.srt"), "The file " + dir.file("fifolink.srt") + " cannot be read: it is a pipe, device or socket, not a regular file."},
        {"/dev/zero", "The file /dev/zero cannot be read: it is a pipe, device or socket, not a regular file."},
        {dir.file("folder.srt"), "The file " + dir.file("folder.srt") + " cannot be read: it is a folder, not a regular file."},
        {dir.file("none.srt"), {}},
        {badName, "The name of the file " + badName + " is not valid UTF-8 text, so the file cannot be opened. Please rename it."},
        {dir.file("new\nline.fifo"), "The file " + dir.file("new\u240Aline.fifo") + " cannot be read: it is a pipe, device or socket, not a regular file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(modUtil::unreadableFileReason(c.path), c.reason);
        // Both functions must agree on every path: requireRegularFile raises 75 exactly where a
        // reason is given, and raisedNumber is 0 when nothing was raised.
        EXPECT_EQ(testSupport::raisedNumber([&] { modUtil::requireRegularFile(c.path); }), c.reason.isEmpty() ? 0 : 75);
    }

    // The readers refuse a FIFO without opening it (an open would wait for a writer for ever).
    clsTextFile text;
    // The text reader reports the refusal by returning false, while the configuration and the
    // subtitle probe below raise an error.
    EXPECT_FALSE(text.fileOpen(dir.file("fifolink.srt"), 0));
    EXPECT_TRUE(text.fileOpen(dir.file("link.srt"), 0));
    clsConfiguration settings;
    settings.LoadText("kept = 1;");
    EXPECT_EQ(testSupport::raisedNumber([&] { settings.LoadConfiguration(dir.file("fifo.srt")); }), 75);
    // The refused load must leave the settings already held in place.
    EXPECT_EQ(settings.ReadSetting("kept", 0).toLong(), 1);
    EXPECT_THROW(modUtil::isGraphicalSubtitle(dir.file("fifo.srt")), clsError);
    ::unlink(latin1Name.constData()); // Qt cannot reach it to clean up
}
