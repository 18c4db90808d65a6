/*
 * Checks the status window and the separator control. The first test takes frmStatus through its
 * whole life, from Load over status changes and Hide to Unload, with a real main log that is
 * compared at the end. The second resizes and turns a separator, then reads its line coordinates
 * and its painted pixels.
 */
#include "core/clsLog.h"
#include "core/modMain.h"
#include "support/testSupport.h"
#include "ui/ctlSeparator.h"
#include "ui/frmStatus.h"
#include <QImage>
#include <QLabel>
#include <QWindow>
#include <gtest/gtest.h>

TEST(frmStatus, logsItsLoadingAndShowsEachStatusAtOnce)
{
    testSupport::TempFolder dir;
    // Load writes to the main log, so the log is started first.
    mainLog = std::make_unique<clsLog>();
    mainLog->Start(dir.file("vorlan.log"), false, false);
    frmStatus::Load();
    ASSERT_TRUE(frmStatus::window);
    EXPECT_FALSE(frmStatus::window->isVisible());
    EXPECT_EQ(frmStatus::window->windowTitle(), "Vorlan");
    EXPECT_EQ(frmStatus::window->lblWait->text(), "Please wait...");
    EXPECT_TRUE(frmStatus::window->lblWait->font().bold());

    // Lower code reaches the window through the installed interface.
    frmStatus::setStatus(QStringLiteral("Loading a.mkv"));
    EXPECT_TRUE(frmStatus::window->isVisible());
    // The caller goes on working without yielding: the window must be on the screen already.
    EXPECT_TRUE(frmStatus::window->windowHandle()->isExposed());
    EXPECT_EQ(frmStatus::window->lblStatus->text(), "Loading a.mkv");
    // A second status may change the text but must not move a window that is already up.
    const QPoint placed = frmStatus::window->pos();
    frmStatus::setStatus(QStringLiteral("Loading b.mkv"));
    EXPECT_EQ(frmStatus::window->lblStatus->text(), "Loading b.mkv");
    EXPECT_EQ(frmStatus::window->pos(), placed);
    frmStatus::Hide();
    EXPECT_FALSE(frmStatus::window->isVisible());

    frmStatus::Unload();
    frmStatus::setStatus(QStringLiteral("nobody shows this")); // no window: nothing happens
    // The log is closed before its file is read. The exact comparison also proves that status
    // texts are not logged.
    mainLog.reset();
    EXPECT_EQ(testSupport::readBytes(dir.file("vorlan.log")), "Loading frmStatus...\r\n");
}

TEST(ctlSeparator, drawsAnEtchedLineAlongItsLength)
{
    ctlSeparator line;
    line.show();
    line.resize(40, 10);
    // Two parallel lines, one pixel apart, run the full width of 40; the height of 10 plays no
    // part.
    EXPECT_EQ(line.lnLow(), QLine(0, 0, 40, 0));
    EXPECT_EQ(line.lnHigh(), QLine(0, 1, 40, 1));

    line.setOrientation(1);
    EXPECT_EQ(line.Orientation(), 1);
    // At the same size of 40 x 10 the lines now run down the height, at x 0 and x 1.
    EXPECT_EQ(line.lnLow(), QLine(0, 0, 0, 10));
    EXPECT_EQ(line.lnHigh(), QLine(1, 0, 1, 10));
    line.resize(10, 60);
    EXPECT_EQ(line.lnHigh(), QLine(1, 0, 1, 60));

    QImage picture(line.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it gets a known colour first.
    picture.fill(Qt::magenta);
    line.render(&picture);
    // First, middle and last row of the 60: the dark and light columns must reach both ends.
    for (int y : {0, 30, 59}) {
        EXPECT_EQ(picture.pixel(0, y), line.palette().color(QPalette::Dark).rgb()) << y;
        EXPECT_EQ(picture.pixel(1, y), line.palette().color(QPalette::Light).rgb()) << y;
    }

    // Another orientation leaves the lines where they were.
    line.setOrientation(2);
    // The lines stay 60 long although the control is now only 30 high.
    line.resize(30, 30);
    EXPECT_EQ(line.lnHigh(), QLine(1, 0, 1, 60));
}
