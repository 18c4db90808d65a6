/*
 * Fills a run's destination folder with logs and other files, then checks which of them the error
 * window lists, what it shows and copies, and which ways of closing it work. Setup reads the
 * folder named by the global project, so the files must be there before it is called. The closing
 * test runs the window modally and acts on it from timers.
 */
#include "ui/frmEncodeError.h"
#include "encode/encodeTestSupport.h"
#include "support/testSupport.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The run is declared before the window, so it is built first and outlives it.
class EncodeErrorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file names are joined straight on, so this path has to end in a slash.
        const QString d = run.destination();
        testSupport::writeBytes(d + "Build.TXT", "the build's log\n");
        testSupport::writeBytes(d + "mplex_title0.txt", "the multiplexer's log\n");
        testSupport::writeBytes(d + "errorlog.txt", "[code]\r\nVorlan error log\r\n[/code]\r\n");
        testSupport::writeBytes(d + "dvdauthor.txt", "STAT: Picking VTS 01\n");
        testSupport::writeBytes(d + "vorlan.log", "not a text log by its name");
    }
    encodeTest::encodeFixture run;
    frmEncodeError::Window window;
};

}

TEST_F(EncodeErrorWindow, listsTheRealNamesAndStartsOnTheReport)
{
    window.Setup("-1 from Finalize: Disc was not burned.");
    EXPECT_EQ(window.lblError->text(), "-1 from Finalize: Disc was not burned.");
    QStringList names;
    for (int i = 0; i < window.cmbLogs->count(); ++i)
        names << window.cmbLogs->itemText(i);
    // Only the run's logs: a user's text file is none.
    EXPECT_EQ(names, (QStringList{"dvdauthor.txt", "errorlog.txt", "mplex_title0.txt"}));
    // The list is sorted by name, yet the error log is chosen though it is second.
    EXPECT_EQ(window.cmbLogs->currentText(), "errorlog.txt");
    // The file's \r\n come out as single \n in the text box.
    EXPECT_EQ(window.rtfLog->toPlainText(), "[code]\nVorlan error log\n[/code]\n");
    EXPECT_TRUE(window.rtfLog->isReadOnly());
    EXPECT_EQ(window.rtfLog->textCursor().position(), 0);

    // Another log, by its real name, and exactly the shown text to the clipboard.
    window.cmbLogs->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it. Index 2 is mplex_title0.txt.
    emit window.cmbLogs->activated(2);
    EXPECT_EQ(window.rtfLog->toPlainText(), "the multiplexer's log\n");
    window.cmdCopy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), window.rtfLog->toPlainText());

    // A folder without text logs: nothing listed, nothing shown.
    project->destinationDir = run.folder() + "empty";
    // Called again on the filled window, so entries or text left from the first Setup would show
    // here.
    window.Setup("Aborted by user.");
    EXPECT_EQ(window.cmbLogs->count(), 0);
    EXPECT_EQ(window.rtfLog->toPlainText(), "");
}

TEST_F(EncodeErrorWindow, onlyCloseClosesIt)
{
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window.size(), QSize(561, 405));
    EXPECT_TRUE(window.cmdClose->isDefault());
    window.Setup("Aborted by user.");
    // Counts the attempts the window survives: one for Esc and one for close(), so 2 is the full
    // score.
    int escapes = 0;
    // Esc does nothing; Enter is Close and ends the modal showing.
    QTimer::singleShot(50, &window, [&] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&window, &escape);
        escapes += window.isVisible() ? 1 : 0;
        window.close();
        escapes += window.isVisible() ? 1 : 0;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
    });
    // Ends the modal showing if Enter did not, so that a failure cannot hang the test run.
    QTimer::singleShot(3000, &window, [&] { window.hide(); });
    window.showModal();
    EXPECT_EQ(escapes, 2);
    EXPECT_FALSE(window.isVisible());
}
