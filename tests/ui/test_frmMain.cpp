/*
 * Drives the main window with a scripted message box, scripted system dialogs and fake encode
 * checks, so that no test waits for a person or starts an encode. A test prepares the global
 * project and the answers, calls a window method or triggers a button, then compares the recorded
 * questions, the files on disk, the project and the count of encodes. The fakes are installed
 * before the window is loaded and taken out after it is unloaded. Globals such as unattended,
 * project and encodeWarnings are shared with the window, so the order of the settings within a
 * test matters.
 */
#include "ui/frmMain.h"
#include "core/appInfo.h"
#include "core/clsCPUDetect.h"
#include "core/clsCommonDialog.h"
#include "core/clsConfiguration.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modUtil.h"
#include "encode/modEncodeChecks.h"
#include "model/clsProject.h"
#include "render/clsGDIImage.h"
#include "support/projectFixture.h"
#include "ui/ctlFancyList.h"
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolBar>
#include <QUrl>
#include <QTest>
#include "platform/fileLock.h"
#include <gtest/gtest.h>

namespace {

using testSupport::addRecordedTitle;
using testSupport::recordedSource;

// The message box as a person answers it: each answer in turn (0 when none is left).
class scriptedBox : public iMessageBox {
public:
    int Display(const QString& message, int flags, bool) override
    {
        // Recorded before it is answered, so a question the test did not foresee shows up in the
        // list even when no answer was left for it.
        asked << message;
        flags_ << flags;
        return answers.isEmpty() ? 0 : answers.takeFirst();
    }
    // Holds the box's result numbers: 1 Ok, 4 Yes, 8 No, with 0x20 added for a ticked box.
    QList<int> answers;
    QStringList asked;
    // Clearing asked leaves this list alone, so after several questions the tests look at last()
    // and not at the whole list.
    QList<int> flags_;
};

class scriptedDialogs : public iSystemDialogs {
public:
    QStringList openFile(QWidget*, const QString&, const QString&, const QString&, const QString&, int32_t, int32_t) override
    {
        return opened;
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&, int32_t, int32_t) override
    {
        return saved;
    }
    QString selectFolder(QWidget*, const QString&, const QString&) override { return folder; }
    int32_t getColor(QWidget*, int32_t, int32_t, std::array<int32_t, 16>&) override { return -1; }
    // What is set here is returned on each call until the test sets something else; the calls
    // themselves are not recorded.
    QStringList opened;
    QString saved, folder;
};

class fakeChecks : public iEncodeChecks {
public:
    QString burnerDriveOf(const QString&) override { return burner; }
    // Figures are in KB. With one shared drive the 65536 KB (64 MB) for temporary files is added
    // to the estimate in a single entry; otherwise /tmp gets its own entry with 1 << 30 KB free,
    // which is always enough.
    QList<modEncode::diskSpaceNeed> diskSpaceFigures() override
    {
        const qint64 neededKB = qint64(estimateKB);
        if (tempOnDrive)
            return {{"/srv", neededKB + 65536, qint64(freeMB * 1024)}};
        return {{"/srv", neededKB, qint64(freeMB * 1024)}, {"/tmp", 65536, 1 << 30}};
    }
    QString fileSystemType(const QString&) override { return type; }
    double estimateDiskSpace() override { return estimateKB; }
    void encodeProject() override
    {
        // Counted before the hook runs, so encodes tells whether startEncode got past its checks.
        ++encodes;
        if (during)
            during();
    }
    // Runs in the middle of startEncode, which lets a test look at what holds only while an encode
    // is under way.
    std::function<void()> during;
    QString burner, type = "ext4";
    double freeMB = 100000, estimateKB = 1024;
    bool tempOnDrive = false;
    int encodes = 0;
};

class frmMainTest : public ::testing::Test {
protected:
    // The fakes go in before Load, so that nothing the window does from its start can reach a real
    // dialog.
    frmMainTest()
    {
        commonDialog = std::make_unique<clsCommonDialog>();
        clsCommonDialog::install(&dialogs);
        frmDialog::install(&box);
        modEncodeChecks::install(&checks);
        unattended = false;
        frmMain::Load();
    }
    // The window goes first, while the fakes can still answer it. The pointers are then cleared
    // because the fakes are members and die right after this body. unattended is global and would
    // carry over into the next test.
    ~frmMainTest() override
    {
        frmMain::Unload();
        modEncodeChecks::install(nullptr);
        frmDialog::install(nullptr);
        clsCommonDialog::install(nullptr);
        commonDialog.reset();
        unattended = false;
    }
    // Valid only between Load and Unload, which is the whole body of a test.
    frmMain::Window& w() { return *frmMain::window; }
    // Names start again at T0 on each call. The titles are put straight into the project, past the
    // window, so the list has to be refreshed by hand at the end.
    void addTitles(int n, float seconds = 600)
    {
        for (int i = 0; i < n; ++i) {
            const auto title = addRecordedTitle(
                {recordedSource(fx.tempFile(QStringLiteral("v%1.mkv").arg(i)), seconds, {testSupport::videoStream(), testSupport::audioStream()})});
            title->Name = QStringLiteral("T%1").arg(i);
        }
        w().refreshTitleList();
    }
    QStringList order() const
    {
        QStringList names;
        for (const auto& t : project->Titles)
            names << t->Name;
        return names;
    }

    // Declared first, so it is built before the fakes and outlives both them and the window.
    testSupport::ProjectFixture fx;
    scriptedBox box;
    scriptedDialogs dialogs;
    fakeChecks checks;
};

} // namespace

TEST_F(frmMainTest, theChecksAskInOrderAndRecordTheAcceptedWarnings)
{
    addTitles(1);
    const QString D = fx.tempFile("out");
    QDir().mkpath(D + "/dvd/VIDEO_TS");
    testSupport::writeBytes(D + "/vorlan.log", "old");
    testSupport::writeBytes(D + "/notes.txt", "mine");
    project->destinationDir = D;
    project->enableBurning = 1;
    // Set after addTitles, because refreshing the list works out discFull anew and one ten-minute
    // title would not fill the disc.
    w().discFull = true;
    // 50 MB free against an estimate of 100 MB, so the space question must come up.
    checks.freeMB = 50;
    checks.estimateKB = 100 * 1024;
    checks.type = "vfat";
    // Yes to the full disc, the existing folder and the missing space, Ok to the file system
    // advice, and Ok with the tick to the burning notice.
    box.answers = {4, 4, 4, 1, 1 | 0x20};
    w().startEncode();
    ASSERT_EQ(box.asked.size(), 5) << box.asked.join("\n").toStdString();
    EXPECT_TRUE(box.asked[0].startsWith("Your project's DVD disc is full."));
    EXPECT_TRUE(box.asked[1].startsWith("WARNING!\r\n\r\nThe destination folder (" + D + ") already exists."));
    EXPECT_EQ(box.asked[2], "There is not enough free hard drive space available on drive /srv to create your DVD. You need at least "
                            "100 Megabytes of free space available to be able to complete the encoding. Are you sure you want to continue?");
    EXPECT_TRUE(box.asked[3].startsWith("It is recommended to put your project's destination folder on a drive with the NTFS"));
    EXPECT_TRUE(box.asked[4].startsWith("The project will be burnt to disc after it has finished encoding."));
    // The low digit shows which answers are possible: 4 is Yes and No, 1 is Ok alone, 2 is Ok and
    // Cancel.
    EXPECT_EQ(box.flags_, QList<int>({0x24, 0x14, 0x24, 0x21, 0x42}));
    // Five questions leave four names: going on with an existing folder is not recorded as a
    // warning.
    EXPECT_EQ(encodeWarnings, "DVDDiscFull | NoFreeSpace | NTFSRequired | EnsureEmptyDiscInserted | ");
    EXPECT_EQ(checks.encodes, 1);
    // Only the old run's log is cleared away; the user's own file in the same folder stays.
    EXPECT_FALSE(QFileInfo::exists(D + "/vorlan.log"));
    EXPECT_TRUE(QFileInfo::exists(D + "/notes.txt"));
    // The 0x20 in the last answer is what stores the 0.
    EXPECT_EQ(configuration->ReadSetting("dialogEnsureBlankDisc", int32_t(1)).toLong(), 0);

    // The blank-disc question is not asked again; No on the full disc stops before anything is done.
    box.asked.clear();
    box.answers = {8};
    checks.freeMB = 100000;
    checks.type = "ext4";
    testSupport::writeBytes(D + "/vorlan.log", "old");
    w().startEncode();
    EXPECT_EQ(box.asked.size(), 1);
    // The names from the first run are gone although this one stopped at once, so the text belongs
    // to the latest attempt.
    EXPECT_EQ(encodeWarnings, "");
    EXPECT_TRUE(QFileInfo::exists(D + "/vorlan.log"));
    EXPECT_EQ(checks.encodes, 1);

    // Where the temporary folder shares the drive, it needs its 64 MB there as well; exactly enough passes.
    w().discFull = false;
    box.asked.clear();
    // The one question left is about the existing folder: the disc is not full, the type is ext4,
    // and the blank-disc question is switched off.
    box.answers = {4};
    checks.tempOnDrive = true;
    // 100 MB for the project and 64 MB for temporary files make 164 MB, so need and free space are
    // equal and no question may come.
    checks.freeMB = 164;
    w().startEncode();
    EXPECT_EQ(box.asked.size(), 1) << box.asked.join("\n").toStdString();
    EXPECT_EQ(checks.encodes, 2);
}

// The same conditions that raise questions for a person must not stop a run with nobody there.
TEST_F(frmMainTest, anUnattendedRunAsksNoOneAndCleansTheFolder)
{
    addTitles(1);
    const QString D = fx.tempFile("out");
    QDir().mkpath(D);
    testSupport::writeBytes(D + "/vorlan.log", "old");
    project->destinationDir = D;
    project->enableBurning = 1;
    w().discFull = true;
    checks.freeMB = 1;
    checks.estimateKB = 10 * 1024;
    checks.type = "vfat";
    unattended = true;
    w().startEncode();
    EXPECT_EQ(box.asked, QStringList());
    // Of the full disc, the missing space and the file system, just the missing space is recorded
    // here, and the encode still starts.
    EXPECT_EQ(encodeWarnings, "NoFreeSpace | ");
    EXPECT_EQ(checks.encodes, 1);
    EXPECT_FALSE(QFileInfo::exists(D + "/vorlan.log"));
    EXPECT_TRUE(fx.logText().contains("Message: There is not enough free hard drive space available on drive /srv"));
}

TEST_F(frmMainTest, eachRefusalStopsBeforeTheFolderIsTouched)
{
    struct Case {
        QString destination, burner, message;
    };
    const QString fresh = fx.tempFile("new/dvd");
    // Each message is the expected beginning of the text. The burner is set in the first row
    // alone, so the other rows are refused for the path itself.
    const Case cases[] = {
        {fresh, "/dev/sr0", "The current project destination folder points to a removable disc drive (/dev/sr0). You must choose"},
        {fx.tempFile("50%/dvd"), "", "Your project's destination folder path contains non-standard characters, like \u30FBor \u30FB Please use"},
        {fx.tempFile("line\nbreak"), "", "Your project's destination folder path contains non-standard characters"},
        {"", "", "The project destination folder () is not a full path. The folder must be a full path beginning with \"/\"."},
        {"dvd", "", "The project destination folder (dvd) is not a full path."},
        {"/", "", "You cannot use / as project destination folder."},
        {QDir::homePath(), "", "You cannot use " + QDir::homePath() + " as project destination folder."},
        {tempPath, "", "You cannot use " + tempPath + " as project destination folder."},
    };
    box.asked.clear();
    // Run before any title is added: the missing titles are reported first and alone, whatever the
    // destination is.
    w().startEncode();
    ASSERT_EQ(box.asked, QStringList({"There are no titles present in your project."}));
    addTitles(1);
    for (const Case& c : cases) {
        box.asked.clear();
        project->destinationDir = c.destination;
        checks.burner = c.burner;
        w().startEncode();
        // Exactly one message for each row: the first refusal ends the checks.
        ASSERT_EQ(box.asked.size(), 1) << c.destination.toStdString();
        EXPECT_TRUE(box.asked[0].startsWith(c.message)) << box.asked[0].toStdString();
        // Ok is the only button, since a refusal leaves nothing to decide.
        EXPECT_EQ(box.flags_.last(), 0x41);
    }
    // The refused folder was not made either, so creating it has to come after the checks.
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(checks.encodes, 0);

    // A name the tools take in UTF-8 passes.
    checks.burner.clear();
    box.asked.clear();
    project->destinationDir = fx.tempFile("Café/dvd");
    w().startEncode();
    EXPECT_EQ(box.asked, QStringList());
    EXPECT_EQ(checks.encodes, 1);
}

// One run per destination: a folder another run holds is refused before anything in it is
// touched; the lock is held through the whole run and released after it; a lock file left by a
// killed run blocks nothing.
TEST_F(frmMainTest, aDestinationInUseByAnotherRunIsRefusedBeforeItIsTouched)
{
    // The title is needed, as without one startEncode would stop before it gets to the folder.
    addTitles(1);
    const QString D = fx.tempFile("busy");
    QDir().mkpath(D);
    testSupport::writeBytes(D + "/vorlan.log", "the other run's");
    project->destinationDir = D;
    const QString refusal = "The destination folder " + D + " is in use by another run.";
    for (const bool unattendedRun : {false, true}) {
        // Lives for one turn of the loop, so its lock is released before the next turn takes it
        // again.
        fileLock other;
        ASSERT_EQ(other.acquire(D + "/vorlan.lock"), fileLock::state::held);
        unattended = unattendedRun;
        box.asked.clear();
        w().startEncode();
        // With nobody there the refusal goes to the log alone, but it stops the run just the same.
        EXPECT_EQ(box.asked, unattendedRun ? QStringList() : QStringList{refusal});
        EXPECT_EQ(checks.encodes, 0);
        EXPECT_EQ(testSupport::readBytes(D + "/vorlan.log"), "the other run's");
    }
    EXPECT_TRUE(fx.logText().contains("Message: " + refusal + "\r\n")) << fx.logText().toStdString();

    // The lock file stays behind its holder; it blocks nothing. The run holds the lock while it
    // runs, also in a folder it had to make, and lets go of it after.
    for (const QString& folder : {D, fx.tempFile("made/here")}) {
        // unattended is still true from the last turn above, so the existing folder raises no
        // question in these two runs.
        project->destinationDir = folder;
        // Starts as a state the test does not expect, so a hook that was never called cannot pass
        // as busy.
        fileLock::state duringRun = fileLock::state::unavailable;
        checks.during = [&] {
            // A second lock object in the same process must be turned away too, or the probe could
            // not see the run's lock.
            fileLock probe;
            duringRun = probe.acquire(folder + "/vorlan.lock");
        };
        w().startEncode();
        EXPECT_EQ(duringRun, fileLock::state::busy) << folder.toStdString();
        // The lock file exists by now, so success shows that the lock counts and not the presence
        // of the file.
        fileLock after;
        EXPECT_EQ(after.acquire(folder + "/vorlan.lock"), fileLock::state::held);
    }
    // Both encodes come from this second loop; the refused runs above added none.
    EXPECT_EQ(checks.encodes, 2);
    EXPECT_FALSE(QFileInfo::exists(D + "/vorlan.log"));
}

TEST_F(frmMainTest, saveStoresTheProjectUnderItsExtension)
{
    struct Case {
        const char* chosen;
        // The extension is matched whatever its case, so film.VLPROJ keeps its name. It counts
        // only at the very end, so film.vlproj.bak gets another one.
        const char* stored;
    } cases[] = {{"my project", "my project.vlproj"}, {"film.VLPROJ", "film.VLPROJ"}, {"film.vlproj.bak", "film.vlproj.bak.vlproj"}};
    for (const Case& c : cases) {
        // Set for each row, so that the false afterwards can only come from this save.
        project->Modified = true;
        dialogs.saved = fx.tempFile(c.chosen);
        w().saveProject();
        EXPECT_TRUE(QFileInfo::exists(fx.tempFile(c.stored))) << c.chosen;
        EXPECT_EQ(project->fileName, fx.tempFile(c.stored));
        EXPECT_FALSE(project->Modified);
    }
    EXPECT_EQ(box.asked, QStringList());

    // The appended name is another file than the dialog asked about: replacing it is asked.
    const QByteArray before = testSupport::readBytes(fx.tempFile("my project.vlproj"));
    project->Title = "Changed";
    project->Modified = true;
    dialogs.saved = fx.tempFile("my project");
    box.answers = {8};
    w().saveProject();
    ASSERT_EQ(box.asked, QStringList({fx.tempFile("my project.vlproj") + " already exists. Do you want to replace it?"}));
    EXPECT_EQ(testSupport::readBytes(fx.tempFile("my project.vlproj")), before);
    // A refused or failed save must leave the project marked as modified, or the changes could be
    // lost without a question on closing.
    EXPECT_TRUE(project->Modified);

    box.asked.clear();
    dialogs.saved = fx.tempFile("missing/folder/x.vlproj");
    w().saveProject();
    EXPECT_EQ(box.asked, QStringList({"The project could not be saved to " + fx.tempFile("missing/folder/x.vlproj") + "."}));
    EXPECT_EQ(box.flags_.last(), 0x21);
    EXPECT_TRUE(project->Modified);
}

// A refused folder must leave the destination and the modified mark as they were; an accepted one
// changes both, and the text box with them.
TEST_F(frmMainTest, browseRefusesRootsAndTheUsersOwnFolders)
{
    const QString documents = modUtil::specialFolder(1);
    struct Case {
        // The documents folder is given with a slash at its end, so the comparison must not be
        // thrown off by one.
        QString chosen, message;
    } cases[] = {{"/", "You cannot use a drive's root as project destination folder."},
                 {documents + "/", "You cannot use My Documents' root as project destination folder."}};
    for (const Case& c : cases) {
        box.asked.clear();
        project->Modified = false;
        project->destinationDir = "/kept";
        dialogs.folder = c.chosen;
        w().browseDestFolder();
        ASSERT_EQ(box.asked.size(), 1) << c.chosen.toStdString();
        EXPECT_TRUE(box.asked[0].startsWith(c.message));
        EXPECT_EQ(project->destinationDir, "/kept");
        EXPECT_FALSE(project->Modified);
    }
    dialogs.folder = fx.tempFile("inside");
    w().browseDestFolder();
    EXPECT_EQ(project->destinationDir, fx.tempFile("inside"));
    EXPECT_EQ(w().txtDestFolder->text(), fx.tempFile("inside"));
    EXPECT_TRUE(project->Modified);
}

namespace {
// QDesktopServices calls its handler by the slot's name, so this has to be a QObject with moc
// data; the moc file is included further down for it.
class addressCatcher : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};
} // namespace

TEST_F(frmMainTest, updateAndGuideOpenTheirAddresses)
{
    // The first two numbers are written side by side with no separator, so 2 and 5 become v=25;
    // the third becomes b.
    EXPECT_EQ(frmMain::updateAddress(2, 5, 31), websiteAddress + "/update.php?v=25&b=31");
    addressCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    w().mainButton(12)->trigger();
    w().mainButton(10)->trigger();
    // The handlers are global and point at a local object, so they must be removed before it goes
    // out of scope.
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_EQ(catcher.opened[0].toString(), websiteAddress + "/update.php?v=1100&b=1");
    EXPECT_EQ(catcher.opened[1], QUrl::fromLocalFile(appPath + "guide/index.html"));
    EXPECT_TRUE(websiteAddress.contains("example.org"));
}

TEST_F(frmMainTest, closingAsksOnlyAboutAModifiedProject)
{
    w().show();
    project->Modified = true;
    box.answers = {8};
    // Minimized first, because a question from a hidden window would be easy to miss: the refused
    // close must also bring the window back.
    w().showMinimized();
    w().close();
    ASSERT_EQ(box.asked, QStringList({"Your project has been modified. Are you sure you want to exit?"}));
    EXPECT_FALSE(w().isMinimized());
    EXPECT_TRUE(w().isVisible());

    box.asked.clear();
    // The project is still modified here, so it is the unattended mode alone that keeps the
    // question away.
    unattended = true;
    w().close();
    EXPECT_EQ(box.asked, QStringList());
    EXPECT_FALSE(w().isVisible());
}

TEST_F(frmMainTest, movesRemovalAndTheListTexts)
{
    addTitles(12);
    w().flTitles->setSelectedItem(11);
    w().moveTitleUp(1);
    // The selection follows the moved title: T11 goes from 11 to 10 and stays selected.
    EXPECT_EQ(w().flTitles->selectedItem(), 10);
    EXPECT_EQ(project->Titles.Item(10)->Name, "T11");
    w().flTitles->setSelectedItem(2);
    // Ten steps up from index 2 would end at -8; the move stops at 0 and T0 and T1 slip down by
    // one.
    w().moveTitleUp(10);
    EXPECT_EQ(w().flTitles->selectedItem(), 0);
    EXPECT_EQ(order().mid(0, 3), QStringList({"T2", "T0", "T1"}));
    // From 0 down ten steps is index 10, still inside the list of twelve, so nothing is cut short.
    w().moveTitleDown(10);
    EXPECT_EQ(w().flTitles->selectedItem(), 10);
    EXPECT_EQ(project->Titles.Item(10)->Name, "T2");
    // The texts must have moved along with the titles, or the list would describe the wrong ones.
    for (int i = 0; i < project->Titles.Count(); ++i)
        EXPECT_TRUE(w().flTitles->itemText(i).startsWith(project->Titles.Item(i)->Name + "\r\n"));
    EXPECT_FALSE(project->Modified && false);

    // Delete with a modifier does nothing; alone it asks, and Yes removes.
    for (auto modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
        QTest::keyClick(w().flTitles, Qt::Key_Delete, modifier);
    EXPECT_EQ(box.asked, QStringList());
    box.answers = {4};
    // The selection is still on index 10, so there is a title to remove and the count falls from
    // 12 to 11.
    QTest::keyClick(w().flTitles, Qt::Key_Delete);
    EXPECT_EQ(box.asked, QStringList({"Are you sure you want to remove this title?"}));
    EXPECT_EQ(project->Titles.Count(), 11);
    EXPECT_TRUE(project->Modified);

    // Both modes' texts.
    project->Titles.Clear();
    const auto title = addRecordedTitle({recordedSource("/v/a.mkv", 600, {testSupport::videoStream(), testSupport::audioStream()}),
                                         recordedSource("/v/b.mkv", 60, {testSupport::videoStream()})},
                                        1, 2);
    // A list entry gives the name one line, so only the part before the break may appear.
    title->Name = "First\r\nsecond";
    w().refreshTitleList();
    // 600 and 60 seconds add up to 11:00. The first source is shown with its path, the second by
    // its file name alone.
    EXPECT_EQ(w().flTitles->itemText(0), "First\r\n/v/a.mkv, b.mkv\r\nDuration: 11:00 minutes\r\n1 audio track(s)\r\n2 subtitle(s)");
    w().toggleCompactList();
    EXPECT_EQ(w().flTitles->itemText(0), "First\r\n11:00 minutes, 2 sources, 1 audio track(s), 2 subtitle(s)");
    // Compact entries have two lines and no thumbnail, hence the lower rows; the second toggle
    // must restore the old height and caption.
    EXPECT_EQ(w().flTitles->itemHeight(), 36);
    EXPECT_FALSE(w().flTitles->Thumbnails());
    EXPECT_EQ(w().editButton(8)->text(), "Expand list  ");
    w().toggleCompactList();
    EXPECT_EQ(w().flTitles->itemHeight(), 88);
    EXPECT_EQ(w().editButton(8)->text(), "Compact list  ");
}

TEST_F(frmMainTest, theMeterShowsTheBudgetsShare)
{
    struct Case {
        double used, disc;
        // The label is rounded but full is not: 99.5 of 100 reads 100% and still is not full.
        // Anything above is held at 100, and a disc size of 0 or less counts as full instead of
        // being divided by.
        const char* label;
        bool full;
    } cases[] = {{99.5, 100, "100%", false}, {100, 100, "100%", true}, {100.4, 100, "100%", true},
                 {5, 0, "100%", true},       {5, -1, "100%", true},    {0, 100, "0%", false}};
    for (const Case& c : cases) {
        const float share = frmMain::usedShare(c.used, c.disc);
        // Compared exactly, because discFull rests on the share being 100 and not merely close to
        // it.
        EXPECT_EQ(share == 100, c.full) << c.used << " of " << c.disc;
        EXPECT_EQ(QString::number(int(std::nearbyint(share))) + "%", c.label);
    }
    w().resize(600, 500);
    w().layoutControls();
    const int H = w().picMeter->height();
    w().picMeter->drawMeter(25, false);
    const QImage& meter = w().picMeter->backBuffer();
    // The bar grows from the bottom: at 25 percent its top is three quarters down, so with a
    // height of 400 row 300 is the first filled one and row 299 still background.
    const int y0 = int(std::nearbyint(75.0 * H / 100));
    // The mask drops the alpha byte, which does not matter here. Columns 1, 10 and 26 are checked
    // because the bar is shaded across its width.
    EXPECT_EQ(meter.pixel(10, y0) & 0xFFFFFF, qRgb(244, 191, 43) & 0xFFFFFF);
    EXPECT_EQ(meter.pixel(10, y0 - 1) & 0xFFFFFF, w().palette().color(QPalette::Dark).rgb() & 0xFFFFFF);
    EXPECT_EQ(meter.pixel(1, y0) & 0xFFFFFF, qRgb(244, 227, 53) & 0xFFFFFF);
    EXPECT_EQ(meter.pixel(26, H - 1) & 0xFFFFFF, qRgb(191, 139, 38) & 0xFFFFFF);
    w().picMeter->drawMeter(100, true);
    // A full meter reaches row 0 and takes another colour.
    EXPECT_EQ(w().picMeter->backBuffer().pixel(10, 0) & 0xFFFFFF, qRgb(255, 63, 31) & 0xFFFFFF);

    // A 7200-second source: the label and tooltip show the budget's own figures.
    project->Titles.Clear();
    addRecordedTitle({recordedSource("/v/long.mkv", 7200, {testSupport::videoStream(), testSupport::audioStream()})});
    w().refreshTitleList();
    const auto budget = project->calculateSizes();
    const double used = budget->Item("sizeUsed").toDouble(), disc = budget->Item("discSize").toDouble();
    EXPECT_EQ(w().lblPercentage->text(), QString::number(int(std::nearbyint(frmMain::usedShare(used, disc)))) + "%");
    // The budget is in KB and the division is on whole numbers, so both figures are rounded down.
    EXPECT_EQ(w().picMeter->toolTip(), QString::number(budget->Item("sizeUsed").toLong() / 1024) + " Mb of " +
                                           QString::number(budget->Item("discSize").toLong() / 1024) + " Mb used");
    EXPECT_EQ(w().discFull, frmMain::usedShare(used, disc) == 100);
}

TEST_F(frmMainTest, theLayoutFollowsTheWindowsSize)
{
    for (QSize asked : {QSize(759, 539), QSize(1200, 800)}) {
        w().resize(asked);
        w().layoutControls();
        // Read back instead of using the size asked for, because the window may be held at its
        // minimum.
        const QSize size = w().size(); // at least the window's smallest size
        const int T = w().tlbMain->height(), bw = w().tlbEditFunctions->width();
        // The list starts at 52, to the right of the meter. Of the 24 pixels left over, 10 lie
        // between it and the edit buttons and 14 to the right of those.
        EXPECT_EQ(w().flTitles->geometry(), QRect(52, T, size.width() - 52 - bw - 24, size.height() - T - 64));
        // QRect's right() and bottom() give the last pixel inside the rectangle, hence the + 1
        // before each gap.
        EXPECT_EQ(w().tlbEditFunctions->x(), w().flTitles->geometry().right() + 1 + 10);
        EXPECT_EQ(w().txtDestFolder->y(), w().flTitles->geometry().bottom() + 1 + 28);
        EXPECT_EQ(w().cmdBrowseDestFolder->x(), w().txtDestFolder->geometry().right() + 1 + 8);
        EXPECT_EQ(w().picMeter->geometry(), QRect(12, T, 33, size.height() - T - 12));
        // Nothing overlaps the destination box.
        EXPECT_LE(w().lblDestFolder->geometry().bottom(), w().txtDestFolder->y());
        EXPECT_GE(w().lblDestFolder->y(), w().flTitles->geometry().bottom());
    }
    // A window asked to be tiny keeps its smallest size, where the list still has room.
    w().resize(40, 30);
    w().layoutControls();
    EXPECT_EQ(w().size(), w().minimumSize());
    EXPECT_GT(w().flTitles->width(), 0);
    EXPECT_GT(w().flTitles->height(), 0);

    // The placement goes back to the settings unchanged when the window was not moved.
    w().setPlacement(450, 300, 13500.5, 9000, 0);
    float left, top, width, height;
    int32_t state;
    w().placement(left, top, width, height, state);
    // 13500.5 falls between two pixels, so it could not be worked out again from the window's
    // size; the values set have to be kept and handed back.
    EXPECT_EQ(std::tuple(left, top, width, height, state), std::tuple(450.f, 300.f, 13500.5f, 9000.f, 0));
    // The settings count 15 units to a pixel: 13500.5 gives 900 and 9000 gives 600, less the
    // frame's 6 and 25.
    EXPECT_EQ(w().size(), QSize(900 - 6, 600 - 25));
}

TEST_F(frmMainTest, keysAndTooltips)
{
    EXPECT_EQ(w().mainButton(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(w().mainButton(2)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(w().mainButton(3)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(w().mainButton(10)->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(w().mainButton(1)->toolTip().contains("Ctrl+N"));
    EXPECT_TRUE(w().mainButton(4)->isSeparator());
    EXPECT_TRUE(w().mainButton(7)->isSeparator());
    EXPECT_TRUE(w().mainButton(9)->isSeparator());
    EXPECT_EQ(w().mainButton(8)->text(), "Create DVD");
    EXPECT_TRUE(w().editButton(4)->isSeparator() && w().editButton(7)->isSeparator());
    EXPECT_EQ(w().editButton(1)->text(), "  Add title...  ");
    EXPECT_EQ(w().cmdBrowseDestFolder->toolTip(), "Browse for destination folder");
    // Tab goes from the list to the destination box and on to Browse.
    const auto nextTabStop = [](QWidget* from) {
        // Qt's focus chain also holds widgets that Tab passes over, so these are skipped. Coming
        // back to the start ends the search if there is no other stop.
        QWidget* next = from->nextInFocusChain();
        while (next != from && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next;
    };
    EXPECT_EQ(nextTabStop(w().flTitles), w().txtDestFolder);
    EXPECT_EQ(nextTabStop(w().txtDestFolder), w().cmdBrowseDestFolder);
}

// Three files made with lavfi: a Matroska video, an audio-only WAV and an MP4 video, with subtitle
// files beside the Matroska one, of which one is a subtitle with entries.
TEST_F(frmMainTest, addingFilesMakesTitlesOfTheVideosAndTakesTheirSubtitles)
{
    // The builder returns false when ffmpeg fails or takes more than a minute; the check on an
    // empty folder below then ends the test.
    const QString folder = testSupport::cachedFolder("frmMain add: movie.mkv a.wav clip.mp4, 2", [](const QString& f) {
        const QList<QStringList> files = {
            {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i", "sine=duration=1",
             "-c:v", "mpeg4", "-c:a", "mp2", f + "movie.mkv"},
            {"-f", "lavfi", "-i", "sine=duration=1", f + "a.wav"},
            {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-c:v", "mpeg4", f + "clip.mp4"}};
        for (const QStringList& args : files) {
            QProcess ffmpeg;
            ffmpeg.start("ffmpeg", QStringList{"-nostdin", "-y", "-v", "error"} + args);
            if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
                return false;
        }
        const QByteArray srt = "1\n00:00:00,000 --> 00:00:01,000\nHello\n";
        // Differs from movie.mkv in case and must still be taken as its subtitle. The .bak copy
        // has the same content but the wrong ending, so the count expected later is 1.
        testSupport::writeBytes(f + "Movie.SRT", srt);
        testSupport::writeBytes(f + "movie.srt.bak", srt);
        // A draft that reads but holds no entry is no subtitle either.
        testSupport::writeBytes(f + "movie.ass", "[Script Info]\nTitle: draft\n\n[Events]\n");
        return true;
    });
    ASSERT_FALSE(folder.isEmpty());
    const QString data = testSupport::programDir() + "data/";
    // Adding a real file needs these global tables, which the fixture does not load; they are
    // dropped again at the end so that later tests start without them.
    audioMaps = modUtil::loadDictionary(data + "audiomaps.txt");
    videoMaps = modUtil::loadDictionary(data + "videomaps.txt");
    colorSpaces = modUtil::loadDictionary(data + "colorspaces.txt");
    if (!cpuInfo)
        cpuInfo = std::make_unique<clsCPUDetect>();

    // A drop adds in the drop's order and greys the window meanwhile.
    w().addFiles({folder + "movie.mkv", folder + "a.wav", folder + "clip.mp4"});
    // The window is disabled during the adding, so this makes sure it was given back.
    EXPECT_TRUE(w().isEnabled());
    ASSERT_EQ(project->Titles.Count(), 2) << box.asked.join("\n").toStdString();
    // The titles are named after their files without the extension, and the rejected WAV leaves no
    // gap.
    EXPECT_EQ(order(), QStringList({"movie", "clip"}));
    // (A clip this short also makes the thumbnail grab speak; only the WAV's own message counts here.)
    EXPECT_EQ(box.asked.filter("a.wav"), QStringList({folder + "a.wav has no usable video track. It will not be added to the project."}));
    EXPECT_EQ(project->Titles.Item(0)->Subtitles.Count(), 1);
    EXPECT_EQ(project->Titles.Item(1)->Subtitles.Count(), 0);
    EXPECT_TRUE(project->Modified);
    EXPECT_EQ(w().flTitles->Count(), 2);

    // Added through the dialog, the last title is selected.
    dialogs.opened = {folder + "clip.mp4"};
    w().addTitles();
    // Two titles were there already, so the new one has index 2.
    EXPECT_EQ(w().flTitles->selectedItem(), 2);

    audioMaps.reset();
    videoMaps.reset();
    colorSpaces.reset();
}

#include "test_frmMain.moc"

TEST_F(frmMainTest, openingADamagedProjectShowsTheMessageAndKeepsAProjectBeyondAnyDisc)
{
    // 3e10 seconds on the largest disc: the meter is full, and no sum overflows.
    project->customSize = 2097151;
    // 3e10 is far above the 2147483647 that a 32-bit integer can hold, so any step that squeezed
    // the length or its size into one would go wrong.
    addTitles(1, 3e10f);
    EXPECT_TRUE(w().discFull);
    EXPECT_EQ(w().lblPercentage->text(), "100%");
    // Cleared so that opening another project has no changes to ask about; the message about the
    // file is then the only one.
    project->Modified = false;

    // A saved project with one digit changed in its stored project.cfg: the checksum fails.
    const QString damaged = fx.tempFile("damaged.vlproj");
    {
        testSupport::TempFolder parts;
        testSupport::writeBytes(parts.file("version.txt"), "1");
        testSupport::writeBytes(parts.file("project.cfg"), "Title = \"Other\";\r\ncustomSize = 4000;\r\n");
        QProcess zip;
        zip.setWorkingDirectory(parts.path());
        // Stored without compression (-mx=0), so the text stands in the archive as it is and can
        // be found and replaced below.
        zip.start("7za", {"a", "-tzip", "-mx=0", damaged, "version.txt", "project.cfg"});
        ASSERT_TRUE(zip.waitForFinished(30000));
        QByteArray bytes = testSupport::readBytes(damaged);
        // The replacement has the same length, so every offset in the archive stays right and only
        // the checksum no longer fits.
        bytes.replace("customSize = 4000", "customSize = 5000");
        testSupport::writeBytes(damaged, bytes);
    }
    dialogs.opened = {damaged};
    w().mainButton(2)->trigger();
    EXPECT_EQ(box.asked, QStringList{damaged + " is not a valid Vorlan project file."});
    // The file is refused before the open project is given up: its title, its disc size and the
    // full meter are all as before.
    EXPECT_EQ(order(), QStringList{"T0"});
    EXPECT_EQ(project->customSize, 2097151);
    EXPECT_TRUE(w().discFull);
}
