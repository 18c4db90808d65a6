// The windows as start-up builds them (every window loaded, the dialogs parented to the main window,
// the real message box), driven by key and mouse events as a person drives them.
#include "core/clsCommonDialog.h"
#include "core/clsLog.h"
#include "core/clsParameters.h"
#include "core/modMain.h"
#include "model/clsProject.h"
#include "model/clsSubtitle.h"
#include "model/clsTitle.h"
#include "support/mediaTools.h"
#include "support/projectFixture.h"
#include "support/testSupport.h"
#include "ui/ctlFancyList.h"
#include "ui/frmAbout.h"
#include "ui/frmDialog.h"
#include "ui/frmEditTrack.h"
#include "ui/frmEncodeError.h"
#include "ui/frmMain.h"
#include "ui/frmProgress.h"
#include "ui/frmProjectSettings.h"
#include "ui/frmSubtitle.h"
#include "ui/frmTetris.h"
#include "ui/frmTitle.h"
#include "ui/modMain.h"
#include "ui/modModal.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QToolBar>
#include <gtest/gtest.h>
#include <functional>
#include <utility>

namespace {

using testSupport::TempFolder;

class fileDialogs : public iSystemDialogs {
public:
    QStringList openFile(QWidget*, const QString&, const QString&, const QString&, const QString&, int32_t, int32_t) override
    {
        return opened;
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&, int32_t, int32_t) override
    {
        return {};
    }
    QString selectFolder(QWidget*, const QString&, const QString&) override { return {}; }
    int32_t getColor(QWidget*, int32_t, int32_t, std::array<int32_t, 16>&) override { return -1; }
    QStringList opened;
};

// The program started on folders of the test's own, not for the first time (no welcome window).
class startedProgram : public ::testing::Test {
protected:
    startedProgram()
    {
        testSupport::writeBytes(data.file("vorlan.cfg"), "windowState = 0;\r\n");
        started = modMain::Main(commandLineText({"-datapath", data.path(), "-temppath", temp.path()}));
        clsCommonDialog::install(&dialogs);
        // On a display the program's own message box answers; the display-less platform would log it.
        if (frmDialog::window)
            frmDialog::install(frmDialog::window.get());
    }
    ~startedProgram() override
    {
        frmDialog::install(nullptr);
        clsCommonDialog::install(nullptr);
        if (frmMain::window)
            frmMain::window->close();
        modMain::shutDown(false);
    }
    frmMain::Window& main() { return *frmMain::window; }

    // Every message box the program shows meanwhile is read and answered with the key.
    QStringList messagesAnswered(Qt::Key key, const std::function<void()>& action)
    {
        QStringList shown;
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            if (frmDialog::window && frmDialog::window->isVisible()) {
                shown << frmDialog::window->lblMessage->text();
                QTest::keyClick(frmDialog::window.get(), key);
            }
        });
        answerer.start(10);
        action();
        return shown;
    }
    // step runs inside the modal run that open starts; the window's run then ends, if step left it open.
    static void whileOpen(QWidget* window, const std::function<void()>& open, const std::function<void()>& step)
    {
        QTimer::singleShot(0, window, [window, step] {
            step();
            modModal::endModal(window);
        });
        open();
    }
    static void clickButton(QToolBar* bar, const QString& text)
    {
        for (QAction* action : bar->actions())
            if (action->text().trimmed() == text) {
                QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    }
    // The middle of a list row, for a list whose rows are 32 pixels high.
    static QPoint rowPoint(int row) { return {20, row * 32 + 16}; }
    // A small real video, with a title of it in the project.
    QString addVideoTitle(const QString& name)
    {
        const QString file = temp.file(name);
        EXPECT_TRUE(testSupport::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-t", "10", "-c:v", "mpeg4", file}));
        testSupport::addRecordedTitle({testSupport::recordedSource(file, 10, {testSupport::videoStream("mpeg4", 320, 240)})}, 0);
        main().refreshTitleList();
        return file;
    }

    TempFolder data, temp;
    bool started = false;
    fileDialogs dialogs;
};

// Runs a step once when a window hides.
class whenHidden : public QObject {
public:
    whenHidden(QWidget* window, std::function<void()> step) : step_(std::move(step)) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && step_)
            std::exchange(step_, nullptr)();
        return false;
    }

private:
    std::function<void()> step_;
};

// A subtitle of a UTF-8 SubRip file in the folder with one entry, "Hello.", from 1 s to 2.5 s.
std::shared_ptr<clsSubtitle> oneEntrySubtitle(const TempFolder& folder)
{
    auto subtitle = std::make_shared<clsSubtitle>();
    subtitle->fileName = folder.file("clip.srt");
    subtitle->codePage = 65001;
    testSupport::writeBytes(subtitle->fileName, "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello.\r\n\r\n");
    return subtitle;
}

} // namespace

TEST_F(startedProgram, theProgramIsVorlanInEveryCaptionAndTheLog)
{
    ASSERT_TRUE(started);
    EXPECT_TRUE(main().windowTitle().startsWith("Vorlan")) << main().windowTitle().toStdString();
    EXPECT_EQ(frmAbout::window->windowTitle(), "About Vorlan");
    EXPECT_EQ(frmDialog::window->windowTitle(), "Vorlan");
    EXPECT_EQ(frmProgress::window->windowTitle(), "Vorlan Progress");
    const QByteArray log = testSupport::readBytes(mainLog->fileName());
    EXPECT_TRUE(log.contains(": Vorlan 1.")) << log.left(200).toStdString();
    EXPECT_FALSE(log.contains("Quessa"));
}

TEST_F(startedProgram, aDestinationThatIsNoFullPathOrCannotBeMadeIsRefusedWithTheReason)
{
    ASSERT_TRUE(started);
    testSupport::addRecordedTitle({testSupport::recordedSource(temp.file("a.mkv"), 60, {testSupport::videoStream()})}, 0);
    main().refreshTitleList();
    testSupport::writeBytes(temp.file("plain file"), "x");
    struct Case {
        QString typed, message;
    };
    const Case cases[] = {
        {"dvd", "The project destination folder (dvd) is not a full path. The folder must be a full path beginning with \"/\"."},
        {"", "The project destination folder () is not a full path. The folder must be a full path beginning with \"/\"."},
        {temp.file("plain file/dvd"), "Unable to create the destination folder (" + temp.file("plain file/dvd") + "): Not a directory."},
    };
    for (const Case& c : cases) {
        QTest::keyClick(main().txtDestFolder, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(main().txtDestFolder, Qt::Key_Delete);
        QTest::keyClicks(main().txtDestFolder, c.typed);
        const QStringList shown = messagesAnswered(Qt::Key_Return, [this] { clickButton(main().tlbMain, "Create DVD"); });
        // The box breaks long lines itself, at a blank or inside a long word.
        const auto unbroken = [](QString text) { return text.remove(u'\n').remove(u' ').toStdString(); };
        EXPECT_EQ(unbroken(shown.join(u'|')), unbroken(c.message));
    }
}

// Ctrl+Up and Ctrl+Down (with Shift ten places) move the selected title, which stays selected; Up
// and Down alone only select.
TEST_F(startedProgram, theTitleListsMoveKeysMoveTheSelectedTitle)
{
    ASSERT_TRUE(started);
    for (const QString name : {"a", "b", "c", "d"})
        testSupport::addRecordedTitle({testSupport::recordedSource(temp.file(name + ".mkv"), 60, {testSupport::videoStream()})}, 0)->Name = name;
    main().refreshTitleList();
    const auto order = [] {
        QString names;
        for (const auto& title : project->Titles)
            names += title->Name;
        return names;
    };
    ctlFancyList* list = main().flTitles;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    QTest::mouseClick(list, Qt::LeftButton, {}, list->listArea().topLeft() + QPoint(20, list->itemHeight() / 2));
    ASSERT_TRUE(list->hasFocus());
    ASSERT_EQ(list->selectedItem(), 0);
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, ten = Qt::ControlModifier | Qt::ShiftModifier;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* order;
        int32_t selected;
    } keys[] = {{Qt::Key_Down, ctrl, "bacd", 1},       {Qt::Key_Down, ctrl, "bcad", 2},    {Qt::Key_Down, ctrl, "bcda", 3},
                {Qt::Key_Down, ctrl, "bcda", 3},       {Qt::Key_Up, Qt::NoModifier, "bcda", 2}, {Qt::Key_Up, ctrl, "bdca", 1},
                {Qt::Key_Up, ctrl, "dbca", 0},         {Qt::Key_Up, ctrl, "dbca", 0},      {Qt::Key_Down, Qt::NoModifier, "dbca", 1},
                {Qt::Key_Down, ten, "dcab", 3},        {Qt::Key_Up, ten, "bdca", 0}};
    for (const auto& k : keys) {
        QTest::keyClick(list, k.key, k.modifiers);
        EXPECT_EQ(order(), k.order) << "after " << &k - keys;
        EXPECT_EQ(list->selectedItem(), k.selected) << "after " << &k - keys;
    }
}

TEST_F(startedProgram, typedNumbersInTheComboBoxesStayAsTyped)
{
    ASSERT_TRUE(started);
    addVideoTitle("clip.avi");
    frmTitle::Window& t = *frmTitle::window;
    whileOpen(&t, [this] { QTest::mouseDClick(main().flTitles, Qt::LeftButton, {}, {20, 20}); }, [&t] {
        t.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
        QTest::mouseClick(t.flTitleOptions, Qt::LeftButton, {}, rowPoint(1));
        ASSERT_TRUE(t.framChapters->isVisible());
        QTest::mouseClick(t.chkChapterInterval, Qt::LeftButton);
        QLineEdit* box = t.cmbChapterInterval->lineEdit();
        QTest::mouseDClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, "1");
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(t.cmbChapterInterval->currentText().toStdString(), "1");
        EXPECT_EQ(t.editedTitle->chapterInterval, 1);
    });

    TempFolder subtitleFolder;
    const auto subtitle = oneEntrySubtitle(subtitleFolder);
    frmSubtitle::Window& s = *frmSubtitle::window;
    s.Setup(subtitle, project->Titles.Item(0));
    whileOpen(&s, [&s] { modModal::showModal(&s); }, [&s, subtitle] {
        s.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
        QLineEdit* box = s.cmbFontSize->lineEdit();
        QTest::mouseDClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, "1");
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(s.cmbFontSize->currentText().toStdString(), "2") << "below the smallest size the box takes the smallest";
        EXPECT_EQ(subtitle->fontSize, 2);
    });
}

// The face a subtitle stores may be missing here; the box shows the face that is drawn in its place.
TEST_F(startedProgram, theSubtitleFontBoxShowsTheFaceThatIsDrawn)
{
    ASSERT_TRUE(started);
    TempFolder subtitleFolder;
    const auto subtitle = oneEntrySubtitle(subtitleFolder);
    ASSERT_EQ(subtitle->Font, "Verdana");
    const QString drawn = QFontInfo(QFont("Verdana")).family();
    ASSERT_NE(drawn, "Verdana") << "this test needs a machine without Verdana";
    addVideoTitle("clip.avi");
    frmSubtitle::Window& s = *frmSubtitle::window;
    s.Setup(subtitle, project->Titles.Item(0));
    EXPECT_EQ(s.cmbFont->currentText(), drawn);
    EXPECT_EQ(subtitle->Font, "Verdana") << "the stored face stays until the user picks one";

    // A face that is installed shows as itself, also after a missing one.
    auto other = std::make_shared<clsSubtitle>();
    other->fileName = subtitle->fileName;
    other->codePage = subtitle->codePage;
    other->Font = "Liberation Serif";
    s.Setup(other, project->Titles.Item(0));
    EXPECT_EQ(s.cmbFont->currentText(), "Liberation Serif");
}

// The edit of the thumbnail time ends with the click on the page list; its frame grab yields to the
// message loop, where a window system delivers the click's release as well.
TEST_F(startedProgram, aPageClickAfterAThumbnailTimeEditShowsThePage)
{
    ASSERT_TRUE(started);
    addVideoTitle("clip.avi");
    frmTitle::Window& t = *frmTitle::window;
    whileOpen(&t, [this] { QTest::mouseDClick(main().flTitles, Qt::LeftButton, {}, {20, 20}); }, [&t] {
        t.activateWindow(); // as a window manager gives the focus to the dialog it shows
        ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
        ASSERT_TRUE(t.framGeneral->isVisible());
        QTest::mouseClick(t.dtTimeIndex, Qt::LeftButton, {}, {t.dtTimeIndex->width() - 30, t.dtTimeIndex->height() / 2});
        QTest::keyClick(t.dtTimeIndex, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(t.dtTimeIndex, "00:00:05");
        ASSERT_EQ(t.dtTimeIndex->time(), QTime(0, 0, 0)) << "no grab before the entry is finished";
        const QPoint chapters = rowPoint(1);
        QCoreApplication::postEvent(t.flTitleOptions, new QMouseEvent(QEvent::MouseButtonRelease, chapters, t.flTitleOptions->mapToGlobal(chapters),
                                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        QTest::mousePress(t.flTitleOptions, Qt::LeftButton, {}, chapters);
        QApplication::processEvents();
        EXPECT_EQ(t.flTitleOptions->selectedItem(), 1);
        EXPECT_TRUE(t.framChapters->isVisible());
        EXPECT_FALSE(t.framGeneral->isVisible());
        EXPECT_EQ(t.editedTitle->thumbTimeIndex(), 5);
    });
}

// Adding a subtitle disables the title dialog while the list is filled; the list's picture must be
// the one an active list draws, not the greyed one that stays once the window is enabled again.
TEST_F(startedProgram, aListKeepsItsActiveColoursAfterItsWindowWaited)
{
    ASSERT_TRUE(started);
    addVideoTitle("clip.avi");
    dialogs.opened = {temp.file("clip.srt")};
    testSupport::writeBytes(dialogs.opened[0], "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello.\r\n\r\n");
    frmTitle::Window& t = *frmTitle::window;
    whileOpen(&t, [this] { QTest::mouseDClick(main().flTitles, Qt::LeftButton, {}, {20, 20}); }, [this, &t] {
        QTest::mouseClick(t.flTitleOptions, Qt::LeftButton, {}, rowPoint(4));
        ASSERT_TRUE(t.framSubtitleTracks->isVisible());
        const QStringList shown = messagesAnswered(Qt::Key_Return, [&t] { clickButton(t.tlbEditSubs, "Add"); });
        ASSERT_EQ(t.flSubs->Count(), 1) << shown.join(u'|').toStdString();
        ASSERT_TRUE(t.isEnabled());
        const QImage afterAdd = t.flSubs->backBuffer().copy();
        t.flSubs->setRefresh(true); // draws the list afresh, as an active window's list
        EXPECT_TRUE(afterAdd == t.flSubs->backBuffer());
        EXPECT_EQ(QColor(afterAdd.pixel(4, afterAdd.height() - 4)).rgb(), t.flSubs->palette().color(QPalette::Active, QPalette::Dark).rgb());

        // The main window below, inactive behind the dialog, draws as an active one too.
        const QImage mainList = main().flTitles->backBuffer().copy();
        main().flTitles->setRefresh(true);
        EXPECT_TRUE(mainList == main().flTitles->backBuffer());
    });
}

// "I give up" with a score for the table: the name question, then the list of high scores, both closed
// with Enter. The field stays and the button reads "Again!", also when the window manager hands the
// focus back to the game only once both boxes have gone.
TEST_F(startedProgram, afterGivingUpTheFieldStaysUntilAgain)
{
    ASSERT_TRUE(started);
    frmTetris::Window& game = *frmTetris::window;
    frmAbout::window->show();
    whileOpen(&game, [] { QTest::mouseClick(frmAbout::window->lblCopyright, Qt::LeftButton); }, [&game] {
        ASSERT_TRUE(game.isVisible());
        ASSERT_TRUE(game.gameRunning);
        game.gameScore = 5500;
        QTest::mouseClick(game.cmdChicken, Qt::LeftButton);
        QInputDialog* name = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (name = game.findChild<QInputDialog*>()) && name->isVisible(); }));
        QRgb field[frmTetris::fieldColumns][frmTetris::fieldRows];
        std::copy(&game.cellColors[0][0], &game.cellColors[0][0] + sizeof field / sizeof(QRgb), &field[0][0]);
        // A window manager gives each box the focus when it opens.
        name->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == name->windowHandle(); }));
        QLineEdit* typed = name->findChild<QLineEdit*>();
        ASSERT_TRUE(typed);
        QTest::keyClicks(typed, "Ann");
        // The window manager hands the focus back to the game as the box closes, before the list
        // that follows opens; the focus arrives once the closed box has gone.
        whenHidden handBack(name, [&game] { game.activateWindow(); });
        QTest::keyClick(typed, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(game.findChild<QInputDialog*>());
        QMessageBox* list = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (list = game.findChild<QMessageBox*>()) && list->isVisible(); }));
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == list->windowHandle(); }));
        QTest::keyClick(list, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(game.findChild<QInputDialog*>());
        EXPECT_FALSE(game.findChild<QMessageBox*>());
        game.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&game));
        EXPECT_EQ(game.highScores[5].name, QStringLiteral("Ann").leftJustified(32));
        EXPECT_EQ(game.cmdChicken->text().toStdString(), "Again!");
        EXPECT_FALSE(game.gameRunning);
        EXPECT_FALSE(game.tGame->isActive());
        EXPECT_EQ(game.gameScore, 5500);
        EXPECT_TRUE(std::equal(&field[0][0], &field[0][0] + sizeof field / sizeof(QRgb), &game.cellColors[0][0]));

        QTest::mouseClick(game.cmdChicken, Qt::LeftButton);
        EXPECT_TRUE(game.gameRunning);
        EXPECT_EQ(game.cmdChicken->text().toStdString(), "I give up");
        QTest::mouseClick(game.cmdExit, Qt::LeftButton);
    });
}

namespace {

// A key as the keyboard delivers it: to the widget that has the focus in the window.
void pressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == window ? target : window, key, modifiers);
}

// The window gets the keyboard, as a window manager gives it to the window it shows or uncovers.
bool activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Tab until the focus is on the control; false when a round of the window's controls does not reach it.
bool tabTo(QWidget* window, QWidget* control)
{
    for (int i = 0; i < 40 && QApplication::focusWidget() != control; ++i)
        pressKey(window, Qt::Key_Tab);
    return QApplication::focusWidget() == control;
}

// Where the keys go, for a message.
std::string focusName()
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return "nothing";
    return std::string(focus->isVisible() ? "a shown " : "a hidden ") + focus->metaObject()->className() + " " +
           focus->objectName().toStdString() + " of " + focus->window()->windowTitle().toStdString();
}

} // namespace

// The project settings work by keys in every showing: each starts on the page list, as the first
// one does, and not on a control of the page that the last showing left.
TEST_F(startedProgram, everyShowingOfTheProjectSettingsStartsOnThePageList)
{
    ASSERT_TRUE(started);
    frmProjectSettings::Window& s = *frmProjectSettings::window;
    const auto open = [this] { clickButton(main().tlbMain, "Project settings"); };
    for (int showing = 0; showing < 2; ++showing) {
        whileOpen(&s, open, [&s] {
            ASSERT_TRUE(activate(&s));
            ASSERT_EQ(s.visiblePage(), s.framGeneral);
            EXPECT_EQ(QApplication::focusWidget(), s.flMenu) << "the keys go to " << focusName();
            pressKey(&s, Qt::Key_Down);
            pressKey(&s, Qt::Key_Down);
            ASSERT_EQ(s.visiblePage(), s.framAudio);
            QTest::mouseClick(s.txtVolumeMod, Qt::LeftButton);
            ASSERT_TRUE(s.txtVolumeMod->hasFocus());
            pressKey(&s, Qt::Key_Escape);
            EXPECT_FALSE(s.isVisible());
        });
        ASSERT_TRUE(activate(&main())); // as the window manager does once the dialog has gone
    }
}

// A number box emptied with Backspace shows its fallback at once, and the number typed next takes
// its place: emptying the volume box and typing 50 gives 50, not 150.
TEST_F(startedProgram, aNumberBoxEmptiedWithBackspaceTakesTheNumberTypedNext)
{
    ASSERT_TRUE(started);
    frmProjectSettings::Window& s = *frmProjectSettings::window;
    whileOpen(&s, [this] { clickButton(main().tlbMain, "Project settings"); }, [&s] {
        ASSERT_TRUE(activate(&s));
        const struct {
            int pageDowns;
            QLineEdit* box;
            const char* typed;
            const char* shown;
        } cases[] = {{0, s.txtThreadCount, "4", "4"}, {2, s.txtVolumeMod, "50", "50"}};
        for (const auto& c : cases) {
            QTest::mouseClick(s.flMenu, Qt::LeftButton, {}, s.flMenu->visualItemRect(s.flMenu->item(c.pageDowns)).center());
            QTest::mouseClick(c.box, Qt::LeftButton);
            ASSERT_TRUE(c.box->hasFocus()) << c.typed;
            pressKey(&s, Qt::Key_End);
            for (qsizetype n = c.box->text().size(); n > 0; --n)
                pressKey(&s, Qt::Key_Backspace);
            QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
            EXPECT_EQ(c.box->text().toStdString(), c.shown);
        }
        pressKey(&s, Qt::Key_Escape);
    });
}

// The default button of a window that is no dialog takes Enter as well: Accept of the track editor
// wherever its focus is, Close of the progress window once a run has ended (here one whose source
// went after it was added).
TEST_F(startedProgram, enterPressesTheDefaultButtonOfTheTrackEditorAndTheProgressWindow)
{
    ASSERT_TRUE(started);
    // The track editor, opened with Enter on the title dialog's track.
    testSupport::addRecordedTitle(
        {testSupport::recordedSource(temp.file("sound.mkv"), 60, {testSupport::videoStream(), testSupport::audioStream()})}, 1);
    main().refreshTitleList();
    frmTitle::Window& t = *frmTitle::window;
    frmEditTrack::Window& editor = *frmEditTrack::window;
    whileOpen(&t, [this] { QTest::mouseDClick(main().flTitles, Qt::LeftButton, {}, {20, 20}); }, [&t, &editor] {
        ASSERT_TRUE(activate(&t));
        QTest::mouseClick(t.flTitleOptions, Qt::LeftButton, {}, rowPoint(3));
        ASSERT_TRUE(t.framAudioTracks->isVisible());
        for (QWidget* focus : {static_cast<QWidget*>(editor.chkIgnoreDelay), static_cast<QWidget*>(editor.flAudios)}) {
            ASSERT_TRUE(activate(&t));
            QTest::mouseClick(t.flTracks, Qt::LeftButton, {}, {20, 10});
            ASSERT_TRUE(t.flTracks->hasFocus());
            bool opened = false;
            whileOpen(&editor, [&t] { pressKey(&t, Qt::Key_Return); }, [&editor, focus, &opened] {
                opened = editor.isVisible();
                ASSERT_TRUE(activate(&editor));
                ASSERT_TRUE(tabTo(&editor, focus));
                pressKey(&editor, Qt::Key_Return);
                EXPECT_FALSE(editor.isVisible()) << "the keys go to " << focusName();
            });
            EXPECT_TRUE(opened);
        }
    });

    const QString source = addVideoTitle("clip.avi");
    QFile::remove(source);
    QTest::keyClick(main().txtDestFolder, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(main().txtDestFolder, temp.file("disc"));
    QString failure;
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&failure] {
        QDialog* error = frmEncodeError::window.get();
        if (error && error->isVisible() && failure.isEmpty()) {
            failure = frmEncodeError::window->lblError->text();
            if (activate(error))
                pressKey(error, Qt::Key_Return);
        }
    });
    report.start(20);
    clickButton(main().tlbMain, "Create DVD");
    report.stop();
    EXPECT_TRUE(failure.contains("File was not encoded")) << failure.toStdString();
    frmProgress::Window& progress = *frmProgress::window;
    ASSERT_TRUE(progress.isVisible());
    ASSERT_TRUE(progress.cmdClose->isEnabled());
    ASSERT_TRUE(activate(&progress));
    pressKey(&progress, Qt::Key_Return);
    EXPECT_FALSE(progress.isVisible()) << "the keys go to " << focusName();
    EXPECT_TRUE(main().isVisible());
}

// Every command of the main window is reached by keys alone: Tab goes on from Browse through the
// toolbar and the edit column, and Space presses the focused button; the list stays the first stop
// after them. The progress window's toolbar is reached the same way.
TEST_F(startedProgram, tabReachesEveryToolbarCommandAndSpacePressesIt)
{
    ASSERT_TRUE(started);
    addVideoTitle("clip.avi");
    ASSERT_TRUE(activate(&main()));
    QTest::mouseClick(main().flTitles, Qt::LeftButton, {}, {20, 20});
    ASSERT_TRUE(main().flTitles->hasFocus());
    QStringList reached;
    for (int i = 0; i < 40; ++i) {
        pressKey(&main(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (focus == main().flTitles)
            break;
        if (auto* button = qobject_cast<QToolButton*>(focus); button && button->defaultAction())
            reached << button->defaultAction()->text().trimmed();
    }
    EXPECT_EQ(QApplication::focusWidget(), main().flTitles) << "a round of Tab comes back to the list";
    EXPECT_EQ(reached.join(", ").toStdString(),
              "New project, Open project, Save project, Project settings, Menu settings, Create DVD, Guide, About, Update, "
              "Add title..., Edit title..., Remove title, Move up, Move down, Compact list");

    frmProjectSettings::Window& s = *frmProjectSettings::window;
    bool opened = false;
    whileOpen(&s, [this] {
        // From the list: the destination box, Browse, then the toolbar's fourth button.
        for (int i = 0; i < 6; ++i)
            pressKey(&main(), Qt::Key_Tab);
        pressKey(&main(), Qt::Key_Space);
    }, [&s, &opened] { opened = s.isVisible(); });
    EXPECT_TRUE(opened) << "Space on Project settings";

    frmProgress::Window& progress = *frmProgress::window;
    progress.Setup();
    progress.Show();
    ASSERT_TRUE(activate(&progress));
    QStringList progressReached;
    for (int i = 0; i < 10; ++i) {
        pressKey(&progress, Qt::Key_Tab);
        if (auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget()); button && button->defaultAction())
            progressReached << button->defaultAction()->text().trimmed();
    }
    progressReached.removeDuplicates();
    progressReached.sort();
    EXPECT_EQ(progressReached.join(", ").toStdString(), "Abort, Entertain me, Minimize to tray");
    progress.Finish();
    progress.hide();
}

// Made as small as the window manager lets a person make it, the main window still shows every
// control whole and apart: the whole toolbar, the edit column above the project information, the
// destination box and Browse beside the list's column.
TEST_F(startedProgram, theMainWindowMadeSmallCutsNothingOff)
{
    ASSERT_TRUE(started);
    addVideoTitle("clip.avi");
    frmMain::Window& w = main();
    w.showNormal();
    for (const QSize asked : {QSize(300, 200), QSize(1, 1), QSize(700, 500)}) {
        w.resize(asked);
        QApplication::processEvents();
        const QSize got = w.size();
        for (QAction* action : w.tlbMain->actions()) {
            if (!action->isSeparator()) {
                EXPECT_TRUE(w.tlbMain->widgetForAction(action)->isVisible()) << action->text().toStdString() << " at " << got.width();
            }
        }
        const QRect column = w.tlbEditFunctions->geometry(), info = w.lblProjectInfo->geometry();
        EXPECT_LE(column.bottom(), info.top()) << "the edit column runs into the project information at " << got.height();
        EXPECT_LE(info.bottom(), w.flTitles->geometry().bottom());
        EXPECT_FALSE(w.cmdBrowseDestFolder->geometry().intersects(column));
        EXPECT_FALSE(w.cmdBrowseDestFolder->geometry().intersects(info));
        EXPECT_LE(w.cmdBrowseDestFolder->geometry().right(), w.width());
        EXPECT_GT(w.flTitles->width(), 100);
    }
}
