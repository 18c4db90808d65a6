/*
 * Checks the encoding progress window without running an encoder: the tests call Setup, Advance
 * and Finish as a run would and compare the controls after each call. Button presses are followed
 * to where they land, which is the global abort and kill flags, the pending priority, the project
 * or the main window. The message box answers from a prepared queue and the main window is a pair
 * of counters, so each dialogue is decided by the test. The fixture builds the window before it
 * sets the project's title and priority, so these reach the controls through Setup.
 */
#include "ui/frmProgress.h"
#include "ui/frmTetris.h"
#include "core/modMessages.h"
#include "core/modPipes.h"
#include "encode/encodeTestSupport.h"
#include "encode/modEncode.h"
#include "support/testSupport.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

using frmProgress::Window;

// The message box as a person answers it: each answer in turn, and the questions asked.
class scriptedBox : public iMessageBox {
public:
    // Answers are taken from the front of the queue, and an empty queue gives 0. Each call also
    // requires notAgain to be false, so a question with that option fails the test that raised it.
    int Display(const QString& message, int flags, bool notAgain) override
    {
        asked << message;
        lastFlags = flags;
        EXPECT_FALSE(notAgain);
        return answers.isEmpty() ? 0 : answers.takeFirst();
    }
    QList<int> answers;
    QStringList asked;
    int lastFlags = 0;
};

// Counts the calls, so a test can tell one Show from two.
class recordingMainWindow : public iMainWindow {
public:
    void Show() override { ++shown; }
    void Hide() override { ++hidden; }
    int shown = 0, hidden = 0;
};

enum class icon { none, done, busy };

// Copies of a QPixmap share their cacheKey, so the key tells which of the window's two pictures is
// set without comparing pixels. A picture that is neither of them counts as none.
icon shownIcon(const Window& w, int i)
{
    const QPixmap picture = w.imgProgress[i]->pixmap();
    if (picture.isNull())
        return icon::none;
    if (picture.cacheKey() == w.iconDone().cacheKey())
        return icon::done;
    return picture.cacheKey() == w.iconBusy().cacheKey() ? icon::busy : icon::none;
}

std::vector<icon> icons(const Window& w)
{
    std::vector<icon> all;
    for (int i = 0; i < 7; ++i)
        all.push_back(shownIcon(w, i));
    return all;
}

// fx is declared first, so it stands before the window is built and is torn down after it.
class progressWindow : public ::testing::Test {
protected:
    progressWindow()
    {
        project->Title = QStringLiteral("Holiday 2026");
        project->encodePriority = 2;
        frmDialog::install(&box);
        frmMain::install(&mainWindow);
    }
    // box and mainWindow are members, so they are uninstalled here, while they still exist.
    ~progressWindow() override
    {
        frmMain::install(nullptr);
        frmDialog::install(nullptr);
        w.unload();
    }
    encodeTest::encodeFixture fx;
    scriptedBox box;
    recordingMainWindow mainWindow;
    Window w;
};

// Short names keep the expected rows of seven readable.
constexpr icon N = icon::none, D = icon::done, B = icon::busy;

TEST_F(progressWindow, setupPreparesTheWindowForANewRun)
{
    EXPECT_EQ(w.windowTitle(), appProjectName + QStringLiteral(" Progress"));
    EXPECT_EQ(w.toolbarButton(1)->text(), QStringLiteral("        Abort  "));
    EXPECT_EQ(w.toolbarButton(2)->text(), QStringLiteral("        Minimize to tray  "));
    EXPECT_TRUE(w.toolbarButton(3)->isSeparator());
    EXPECT_EQ(w.toolbarButton(4)->text(), QStringLiteral("        Entertain me  "));
    EXPECT_TRUE(w.toolbarButton(4)->isEnabled());
    EXPECT_EQ(w.lblFinalize->text(), QStringLiteral("Finalize"));

    // Moved off 0 so that the reset by Setup can be seen.
    w.cmbWhenDone->setCurrentIndex(2);
    w.Setup();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Encoding Holiday 2026 - ") + appProjectName);
    EXPECT_EQ(w.lblElapsed->text(), QStringLiteral("Time elapsed:\n0 seconds"));
    EXPECT_EQ(w.cmbWhenDone->currentIndex(), 0);
    EXPECT_EQ(w.cmbWhenDone->currentText(), QStringLiteral("Do nothing"));
    // The fixture's encodePriority of 2 selects this entry.
    EXPECT_EQ(w.cmbPriority->currentText(), QStringLiteral("Below normal"));
    EXPECT_TRUE(w.toolbarButton(1)->isEnabled());
    EXPECT_FALSE(w.cmdClose->isEnabled());
    EXPECT_TRUE(w.tElapsed->isActive());
    EXPECT_EQ(icons(w), (std::vector<icon>{B, N, N, N, N, N, N}));

    // The percentage and the speed stand on two lines; the run reads back what it wrote.
    w.setLblPrct(QStringLiteral("50%\r\n25 FPS"));
    EXPECT_EQ(w.lblPrctControl->text(), QStringLiteral("50%\n25 FPS"));
    EXPECT_EQ(w.lblPrct(), QStringLiteral("50%\r\n25 FPS"));
    w.setStatus(QStringLiteral("Encoding title 1"));
    EXPECT_EQ(w.lblStatus->text(), QStringLiteral("Encoding title 1"));
    const QString deepPath = QStringLiteral("/home/user/") + QString(40, u'x') + QStringLiteral("/part_one.mkv");
    w.setSubStatus(deepPath);
    // The label may shorten a long path but has to keep the file name at its end; the tooltip
    // holds the whole path.
    EXPECT_TRUE(w.lblSubStatus->text().endsWith(QStringLiteral("part_one.mkv")));
    EXPECT_EQ(w.lblSubStatus->toolTip(), deepPath);
    w.prgBar().setValue(40);
    w.showBar(true);
    w.resetStatus();
    EXPECT_TRUE(w.lblStatus->text().isEmpty());
    EXPECT_TRUE(w.lblPrct().isEmpty());
    EXPECT_EQ(w.prgBar().Value(), 0);
    // isHidden looks at the bar's own state. The window was never shown here, so isVisible would
    // be false in either case.
    EXPECT_TRUE(w.prgBarControl->isHidden());
}

// Each Advance marks the busy stage done and makes the next one busy. The seventh call finds no
// next stage and leaves all seven done.
TEST_F(progressWindow, iconsMoveOnWithEachAdvance)
{
    w.Setup();
    const std::vector<std::vector<icon>> full{
        {D, B, N, N, N, N, N}, {D, D, B, N, N, N, N}, {D, D, D, B, N, N, N}, {D, D, D, D, B, N, N},
        {D, D, D, D, D, B, N}, {D, D, D, D, D, D, B}, {D, D, D, D, D, D, D}};
    for (const auto& expected : full) {
        w.Advance();
        EXPECT_EQ(icons(w), expected);
    }

    project->AudioEncodeOnly = 1;
    w.Setup();
    EXPECT_EQ(icons(w), (std::vector<icon>{B, N, N, N, N, N, N}));
    w.Advance();
    // With audio only, the step at index 1 is passed over and stays blank, and after index 2
    // nothing further becomes busy.
    EXPECT_EQ(icons(w), (std::vector<icon>{D, N, B, N, N, N, N}));
    w.Advance();
    EXPECT_EQ(icons(w), (std::vector<icon>{D, N, D, N, N, N, N}));
    project->AudioEncodeOnly = 0;
}

TEST_F(progressWindow, abortAsksFirst)
{
    w.Setup();
    modEncode::abortRequested = 0;
    childKillRequested = false;
    // The first answer, 8, lets the run go on; the second, 4, aborts it.
    box.answers = {8, 4};

    w.toolbarButton(1)->trigger();
    EXPECT_EQ(box.asked, QStringList{QStringLiteral("Are you sure you want to abort the encoding process?")});
    EXPECT_EQ(box.lastFlags, 132);
    EXPECT_EQ(modEncode::abortRequested, 0);
    EXPECT_FALSE(childKillRequested);
    EXPECT_TRUE(w.toolbarButton(1)->isEnabled());

    w.toolbarButton(1)->trigger();
    EXPECT_EQ(modEncode::abortRequested, -1);
    EXPECT_TRUE(childKillRequested);
    // The button is disabled after consent, so the abort cannot be asked for twice.
    EXPECT_FALSE(w.toolbarButton(1)->isEnabled());
    modEncode::abortRequested = 0;
    childKillRequested = false;
}

TEST_F(progressWindow, aPriorityGoesToTheRunningToolAndTheRest)
{
    w.Setup();
    // Set to -1 so that the 0 expected below can only come from the choice. The fixture's priority
    // is 2, so choosing entry 0 is a real change.
    modPipes::pendingPriority = -1;
    w.cmbPriority->setCurrentIndex(0);
    EXPECT_EQ(modPipes::pendingPriority, 0);
    EXPECT_EQ(project->encodePriority, 0);
    modPipes::pendingPriority = -1;
}

// close is refused both during the run and after Finish; only the Close button hides the window.
TEST_F(progressWindow, onlyTheProgramClosesTheWindow)
{
    w.Setup();
    w.Show();
    w.close();
    EXPECT_TRUE(w.isVisible());
    w.Finish();
    w.close();
    EXPECT_TRUE(w.isVisible());

    // After the run, Close hides the window and brings the main window back.
    w.cmdClose->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(mainWindow.shown, 1);
}

TEST_F(progressWindow, finishBringsTheWindowBack)
{
    w.Setup();
    w.Show();
    // Offscreen there is no notification area: the window is minimised instead.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    w.toolbarButton(2)->trigger();
    EXPECT_TRUE(w.isMinimized());
    w.Finish();
    EXPECT_FALSE(w.isMinimized());
    EXPECT_EQ(w.windowTitle(), appProjectName + QStringLiteral(" - Done"));
    EXPECT_TRUE(w.cmdClose->isEnabled());
    EXPECT_FALSE(w.toolbarButton(1)->isEnabled());
    EXPECT_FALSE(w.tElapsed->isActive());

    // Hidden in the notification area.
    w.Setup();
    // The tray icon is shown by hand, because the button takes the minimise path here. Finish has
    // to undo this state too.
    w.Tray->setIcon(w.windowIcon());
    w.Tray->show();
    w.hide();
    w.Finish();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Tray->isVisible());
}

// The first argument is the later tick. The subtraction wraps at 32 bits: from 0xFFFFFFFB it is 5
// ticks to the wrap and 5 more to reach 5, which makes 10.
TEST(progressClock, elapsedTimeSurvivesTheTickWrap)
{
    EXPECT_EQ(frmProgress::tickDifference(1500, 500), 1000u);
    EXPECT_EQ(frmProgress::tickDifference(5, 0xFFFFFFFBu), 10u);
    EXPECT_EQ(frmProgress::tickDifference(0, 0xFFFFFFFFu), 1u);
}

}

TEST_F(progressWindow, entertainMeShowsTheGameBesideTheRun)
{
    const QString savedDataPath = dataPath;
    testSupport::TempFolder data;
    // The game's data path leads to a temporary folder for this test. The game window is released
    // before the old path is restored.
    dataPath = data.path();
    frmTetris::window = std::make_unique<frmTetris::Window>();
    // Index 3 counts from 0 and includes the separator, so this is the button that toolbarButton
    // counts as 4.
    w.tlbActions->actions().at(3)->trigger();
    EXPECT_TRUE(frmTetris::window->isVisible());
    EXPECT_FALSE(frmTetris::window->isModal());
    EXPECT_TRUE(frmTetris::window->gameRunning);
    frmTetris::window.reset();
    dataPath = savedDataPath;
}
