/*
 * Builds the menu template window over a temporary templates folder and checks which folders it
 * offers, what it shows for the selected one and what it writes back to the project. The fixture
 * points appPath at that folder before a window is built, because the list is read on
 * construction, while Setup loads the project's current values and can be called again on the same
 * window. Tests that need the modal loop post their actions to a timer and then enter showModal,
 * which blocks until an action ends the dialog. Message boxes and wait texts go to recorders that
 * the tests read back.
 */
#include "core/clsError.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "model/clsProject.h"
#include "support/projectFixture.h"
#include "ui/ctlFancyList.h"
#include "ui/frmMenuPreview.h"
#include "ui/frmMenuSettings.h"
#include "ui/modModal.h"
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testSupport;
using frmMenuSettings::Window;

namespace {

// Answers 1 to every message. The flags stand in front of the text in one string, so a single
// comparison covers both, as in "65 There are no titles...".
class recordingBox : public iMessageBox {
public:
    int Display(const QString& message, int flags, bool) override
    {
        shown << QString::number(flags) + u' ' + message;
        return 1;
    }
    QStringList shown;
};

// Keeps the texts only. Hide leaves no trace, so the tests can tell whether the wait window was
// used but not when it went away.
class recordingStatus : public iStatusWindow {
public:
    void setStatus(const QString& newStatus) override { shown << newStatus; }
    void Hide() override {}
    QStringList shown;
};

// A templates folder of the test's own, beside which appPath points while the fixture lives.
class Chooser : public ::testing::Test {
protected:
    // Alpha has the plain file and a small example, Beta both files and an example larger than its
    // box, Wide only the wide file, and Empty no file at all. The window reads its list when it is
    // built, so all of this must be on disk before a test creates one.
    void SetUp() override
    {
        savedAppPath = appPath;
        appPath = folder.path();
        const QByteArray text = "Author = \"Ann\";\r\nDescription = \"A plain one\";\r\nCopyrights = \"Free\";\r\n";
        make("Alpha/template.cfg", text);
        example("Alpha/example.bmp", 40, 30);
        make("Beta/template.cfg", "Author = \"Bob\";\r\n");
        make("Beta/template_wide.cfg", "Author = \"Bob wide\";\r\n");
        example("Beta/example.bmp", 400, 300);
        make("Wide/template_wide.cfg", text);
        QDir().mkpath(folder.file("templates/Empty"));
        // The file exists, so Broken is listed, but its transColor holds words and reading fails
        // as a whole: not even the author Eve is shown.
        make("Broken/template.cfg", "Author = \"Eve\";\r\ntransColor = \"red, green, blue\";\r\n");
        frmDialog::install(&box);
        frmStatus::install(&status);
    }
    // Both recorders are members of the fixture, so they are uninstalled before they are
    // destroyed. appPath is global and would otherwise name a deleted folder in the next test.
    void TearDown() override
    {
        frmDialog::install(nullptr);
        frmStatus::install(nullptr);
        appPath = savedAppPath;
    }
    void make(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(folder.file("templates/" + name)).path());
        writeBytes(folder.file("templates/" + name), bytes);
    }
    // A failed ASSERT_TRUE returns from this helper only, so SetUp runs on, but gtest then skips
    // the test body.
    void example(const QString& name, int w, int h)
    {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(folder.file("templates/" + name), "BMP"));
    }
    static QStringList entries(const Window& w)
    {
        QStringList names;
        for (int i = 0; i < w.flTemplates->Count(); ++i)
            names << w.flTemplates->itemText(i);
        return names;
    }
    // Flattens the details panel into one string. The preview part appears only when the button is
    // enabled, so Alpha gives "Ann|A plain one|Free|picture|preview" and None gives "-|-|-|no
    // picture".
    static std::string shown(const Window& w)
    {
        return (w.lblAuthor->text() + u'|' + w.lblDescription->text() + u'|' + w.lblCopyrights->text() +
               (w.picExample->pixmap().isNull() ? QStringLiteral("|no picture") : QStringLiteral("|picture")) +
               (w.cmdPreview->isEnabled() ? QStringLiteral("|preview") : QString()))
            .toStdString();
    }
    // Shows the dialog modally and acts on it from inside its run.
    static void run(Window& w, const std::function<void()>& act)
    {
        // The timer cannot fire before an event loop runs, so it is set first and act runs inside
        // showModal. act must end the dialog itself, or this call never returns.
        QTimer::singleShot(0, &w, act);
        modModal::showModal(&w);
    }

    // Declared first, so it is set up before the folder and the recorders and destroyed after
    // them.
    ProjectFixture fixture;
    TempFolder folder;
    QString savedAppPath;
    recordingBox box;
    recordingStatus status;
};

} // namespace

// With WideMenu 0 only template.cfg makes a folder count. With 1 either file does, which adds Wide
// and keeps Alpha, whose only file is the plain one. Empty is in neither list.
TEST_F(Chooser, listsTheFoldersWhoseTemplateFileTheStartUpWideMenuAsksFor)
{
    project->WideMenu = 0;
    const Window plain;
    EXPECT_EQ(entries(plain), QStringList({"None", "Alpha", "Beta", "Broken"}));
    project->WideMenu = 1;
    const Window wide;
    EXPECT_EQ(entries(wide), QStringList({"None", "Alpha", "Beta", "Broken", "Wide"}));
    // The list is made once: switching WideMenu off leaves the wide-only folder offered, without its file.
    Window w;
    project->WideMenu = 0;
    project->menuTemplateName = QStringLiteral("Wide");
    w.Setup();
    EXPECT_EQ(w.flTemplates->selectedText(), "Wide");
    EXPECT_EQ(shown(w), "-|The template file could not be read.|-|no picture");
    // Looking for the absent template.cfg must not create it.
    EXPECT_TRUE(QDir(folder.file("templates/Wide")).entryList(QDir::Files) == QStringList{"template_wide.cfg"});
}

// One window goes through all rows, so each row also proves that nothing of the row before is left
// behind. An empty field means the file was read but lacks that entry, as with Beta's description;
// a dash means no template was read.
TEST_F(Chooser, showsTheSelectedTemplateOrDashes)
{
    struct Case {
        uint8_t wide;
        QString name;
        QString selected;
        std::string shown;
    };
    const Case cases[] = {
        {0, "Alpha", "Alpha", "Ann|A plain one|Free|picture|preview"},
        {1, "Beta", "Beta", "Bob wide|||picture|preview"},   // the wide file, the plain example
        {0, "Beta", "Beta", "Bob|||picture|preview"},
        {0, "Broken", "Broken", "-|The template file could not be read.|-|no picture"},
        {0, "Gone", "None", "-|-|-|no picture"},
        {0, "None", "None", "-|-|-|no picture"},
        {0, "alpha", "None", "-|-|-|no picture"},             // names compare exactly
    };
    project->WideMenu = 1;
    Window w;
    for (const Case& c : cases) {
        project->WideMenu = c.wide;
        project->menuTemplateName = c.name;
        w.Setup();
        EXPECT_EQ(w.flTemplates->selectedText(), c.selected) << c.name.toStdString();
        EXPECT_EQ(shown(w), c.shown) << c.name.toStdString();
    }
    // The example is drawn at its own size from the top left, cut at the box.
    project->WideMenu = 0;
    project->menuTemplateName = QStringLiteral("Beta");
    w.Setup();
    // The pixmap keeps its 400 by 300 pixels in a box of 304 by 229, so 96 columns on the right
    // and 71 rows at the bottom are out of sight.
    EXPECT_EQ(w.picExample->pixmap().size(), QSize(400, 300));
    EXPECT_EQ(w.picExample->size(), QSize(304, 229));
    EXPECT_EQ(w.picExample->alignment(), Qt::AlignLeft | Qt::AlignTop);
    // The unreadable template was reported in the panel alone, without a message box.
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(Chooser, aClickBelowTheListSelectsNone)
{
    project->menuTemplateName = QStringLiteral("Alpha");
    Window w;
    w.Setup();
    ASSERT_EQ(w.flTemplates->selectedText(), "Alpha");
    w.show();
    // The point at y 200 lies under the last entry. Such a click moves the selection to entry 0
    // instead of leaving Alpha selected.
    QTest::mouseClick(w.flTemplates, Qt::LeftButton, {}, QPoint(50, 200));
    EXPECT_EQ(w.flTemplates->selectedItem(), 0);
    EXPECT_EQ(shown(w), "-|-|-|no picture");
}

// The same window is shown again for each stage, with Setup before each run to load the project
// afresh.
TEST_F(Chooser, acceptWritesAndMarksOnlyAChangeCancelWritesNothing)
{
    Window w;
    project->menuTemplateName = QStringLiteral("Alpha");
    project->menuAutoPlay = 0;
    project->Modified = false;

    w.Setup();
    run(w, [&] { w.chkMenuAutoPlay->setChecked(true); QTest::keyClick(&w, Qt::Key_Escape); });
    EXPECT_FALSE(modModal::isRunning(&w));
    EXPECT_EQ(project->menuAutoPlay, 0);
    EXPECT_FALSE(project->Modified);
    w.Setup();
    // Setup read the project again, so the tick that Escape abandoned is gone.
    EXPECT_FALSE(w.chkMenuAutoPlay->isChecked());

    // Return accepts, but nothing differs from the project, so it must not be marked.
    run(w, [&] { QTest::keyClick(&w, Qt::Key_Return); });
    EXPECT_EQ(project->menuTemplateName, "Alpha");
    EXPECT_FALSE(project->Modified);

    // The rows build on each other: each changes one control and expects the earlier values to be
    // still stored. The third row ticks only subtitles first, yet expects Beta and auto play 1 as
    // well.
    struct Case {
        std::function<void()> change;
        QString name;
        uint8_t autoPlay, subFirst, audioFirst;
    };
    const Case cases[] = {
        {[&] { w.flTemplates->setSelectedItem(2); }, "Beta", 0, 0, 0},
        {[&] { w.chkMenuAutoPlay->setChecked(true); }, "Beta", 1, 0, 0},
        {[&] { w.chkShowSubFirst->setChecked(true); }, "Beta", 1, 1, 0},
        {[&] { w.chkShowAudioFirst->setChecked(true); }, "Beta", 1, 1, 1},
        {[&] { w.flTemplates->setSelectedItem(0); }, "None", 1, 1, 1},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so a true afterwards can only come from that row's Accept.
        project->Modified = false;
        w.Setup();
        run(w, [&] { c.change(); w.cmdAccept->click(); });
        EXPECT_TRUE(project->Modified) << c.name.toStdString();
        EXPECT_EQ(project->menuTemplateName, c.name);
        EXPECT_EQ(project->menuAutoPlay, c.autoPlay);
        EXPECT_EQ(project->menuShowSubtitleFirst, c.subFirst);
        EXPECT_EQ(project->menuShowAudioFirst, c.audioFirst);
    }
    // A close of the window is Cancel.
    project->Modified = false;
    w.Setup();
    // The rows above left auto play at 1, so the cleared tick is a real change that the close has
    // to drop.
    run(w, [&] { w.chkMenuAutoPlay->setChecked(false); w.close(); });
    EXPECT_FALSE(modModal::isRunning(&w));
    EXPECT_EQ(project->menuAutoPlay, 1);
    EXPECT_FALSE(project->Modified);
}

TEST_F(Chooser, previewWithoutTitlesSaysSoAndShowsNoWaitWindow)
{
    project->menuTemplateName = QStringLiteral("Alpha");
    Window w;
    w.Setup();
    bool stillShown = false;
    run(w, [&] {
        w.cmdPreview->click();
        // Read inside the run, because the dialog is gone once run returns.
        stillShown = w.isVisible() && modModal::isRunning(&w);
        w.cmdCancel->click();
    });
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(box.shown, QStringList{"65 There are no titles present in your project to generate a preview with."});
    // The check for titles comes before the wait window, so no status text was set.
    EXPECT_TRUE(status.shown.isEmpty());
}

TEST_F(Chooser, aMissingTemplatesFolderIsPathNotFound)
{
    QDir(folder.file("templates")).removeRecursively();
    // The list is read in the constructor, so building the window is enough to raise the error.
    EXPECT_EQ(raisedNumber([] { Window w; }), 76);
}

// Both values of WideMenu must give the same names, so a folder holding only a wide file would
// fail the pass with 0.
TEST(ChooserOfTheProgram, offersOurTemplates)
{
    ProjectFixture fixture;
    for (uint8_t wide : {0, 1}) {
        project->WideMenu = wide;
        const Window w;
        QStringList names;
        for (int i = 0; i < w.flTemplates->Count(); ++i)
            names << w.flTemplates->itemText(i);
        EXPECT_EQ(names, QStringList({"None", "Default", "Plain", "Thumbnail Grid"}));
    }
}

TEST_F(Chooser, aPreviewThatFailsSaysWhyAndComesBackToTheChooser)
{
    // Alpha's file has no menus: building them is refused.
    addRecordedTitle({recordedSource(QStringLiteral("/media/clip.mkv"), 10, {videoStream(), audioStream()})});
    // The preview lives in a global pointer that Preview uses, so it is created before the click
    // and released at the end.
    frmMenuPreview::window = std::make_unique<frmMenuPreview::Window>();
    project->menuTemplateName = QStringLiteral("Alpha");
    Window w;
    w.Setup();
    // The starting values are the failing ones, so the test also fails if the action never runs.
    bool backInItsRun = false, previewShown = true;
    run(w, [&] {
        w.cmdPreview->click();
        backInItsRun = w.isVisible() && modModal::isRunning(&w);
        previewShown = frmMenuPreview::window->isVisible();
        w.cmdCancel->click();
    });
    EXPECT_TRUE(backInItsRun);
    EXPECT_FALSE(previewShown);
    EXPECT_EQ(status.shown, QStringList{"Rendering menus..."});
    ASSERT_EQ(box.shown.size(), 1);
    // An entry begins with the flags, so this checks for flags of 17 and leaves the wording of the
    // message open.
    EXPECT_TRUE(box.shown[0].startsWith("17 ")) << box.shown[0].toStdString();
    frmMenuPreview::window.reset();
}

TEST(ChooserOfTheProgram, previewStepsAsideAndComesBack)
{
    ProjectFixture fixture;
    recordingStatus status;
    frmStatus::install(&status);
    addRecordedTitle({recordedSource(QStringLiteral("/media/clip.mkv"), 10, {videoStream(), audioStream()})});
    frmMenuPreview::window = std::make_unique<frmMenuPreview::Window>();
    project->menuTemplateName = QStringLiteral("Plain");
    Window w;
    w.Setup();
    bool chooserHidden = false, backAfter = false;
    // A person's steps, each once the one before has taken effect. The click that opens the preview
    // runs from a timer of its own: a timer's handler is not entered again while it runs.
    int step = 1;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, &w, [&] {
        frmMenuPreview::Window* preview = frmMenuPreview::window.get();
        // Step 1 waits until the preview runs modally, then notes that the chooser is hidden and
        // presses Escape. Step 2 waits for that run to end before it looks at the chooser and
        // accepts, which ends the outer showModal.
        if (step == 1 && modModal::isRunning(preview)) {
            step = 2;
            chooserHidden = !w.isVisible();
            QTest::keyClick(preview, Qt::Key_Escape);
        } else if (step == 2 && !modModal::isRunning(preview)) {
            step = 3;
            backAfter = w.isVisible() && modModal::isRunning(&w);
            w.cmdAccept->click();
        }
    });
    person.start(10);
    QTimer::singleShot(0, w.cmdPreview, &QPushButton::click);
    modModal::showModal(&w);
    person.stop();
    // Reaching 3 proves that the preview both opened and closed; the flags alone would not tell
    // where it stopped.
    EXPECT_EQ(step, 3);
    EXPECT_TRUE(chooserHidden);
    EXPECT_TRUE(backAfter);
    EXPECT_EQ(status.shown, QStringList{"Rendering menus..."});
    EXPECT_EQ(project->Menus->Keys().first(), "title");
    frmStatus::install(nullptr);
    frmMenuPreview::window.reset();
}
