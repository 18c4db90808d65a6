/*
 * Drives the splash, about and welcome windows and the input box directly, without the program's
 * start-up. Clicks are hand-built mouse events, and a catcher registered with QDesktopServices
 * records the addresses that the links open. The windows read the globals dataPath, appPath and
 * unattended, so the tests that change one put the old value back. Modal runs block their caller,
 * so whatever has to happen inside one is queued on a timer beforehand.
 */
#include "core/appInfo.h"
#include "core/modMain.h"
#include "support/testSupport.h"
#include "ui/frmAbout.h"
#include "ui/frmSplash.h"
#include "ui/frmTetris.h"
#include "ui/frmWelcome.h"
#include "ui/inputBox.h"
#include "ui/modModal.h"
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Catches the addresses that the windows hand to the desktop.
class addressCatcher : public QObject {
    Q_OBJECT
public:
    addressCatcher()
    {
        // The registration holds for the whole process and names the slot as a string, so renaming
        // open() would still compile but catch nothing.
        for (const char* scheme : {"file", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~addressCatcher() override
    {
        // Hands both schemes back, so that a later test starts without this catcher.
        for (const char* scheme : {"file", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& address) { opened << address; }
};

void click(QWidget* widget)
{
    const QPointF inside(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, inside, widget->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, widget->mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns and needs no visible widget, so callers can check the
    // result at once, even on windows they never showed.
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

TEST(frmSplash, fadesInFourteenStepsOrAtOnceInAnUnattendedRun)
{
    frmSplash::Window splash;
    std::vector<int> opacities;
    splash.setOpacity = [&](int alpha) { opacities.push_back(alpha); };
    splash.show();
    splash.fadeIn();
    // Steps of 20 from 0 to 240 give thirteen values; the closing 255 is the fourteenth.
    const std::vector<int> expected = {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 255};
    EXPECT_EQ(opacities, expected);
    EXPECT_EQ(splash.size(), QSize(512, 256));
    EXPECT_TRUE(splash.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(splash.lblVersion->text().isEmpty());

    opacities.clear();
    unattended = true;
    splash.fadeIn();
    // Reset before the check, so that the global is back whatever the outcome.
    unattended = false;
    EXPECT_EQ(opacities, std::vector<int>{255});
}

class aboutWindow : public ::testing::Test {
protected:
    aboutWindow()
    {
        savedDataPath_ = dataPath;
        // The members are built before this body runs, so about is constructed under the old
        // dataPath and only what it reads afterwards sees the temporary folder.
        dataPath = data.path();
    }
    ~aboutWindow() override { dataPath = savedDataPath_; }
    testSupport::TempFolder data;
    QString savedDataPath_;
    frmAbout::Window about;
};

TEST_F(aboutWindow, creditsScrollAndWrap)
{
    const QStringList& lines = about.creditLines();
    ASSERT_EQ(lines.size(), 64);
    EXPECT_TRUE(lines[0].isEmpty());
    for (int i = 48; i < 64; ++i)
        EXPECT_TRUE(lines[i].isEmpty()) << "sixteen empty lines end the list";
    EXPECT_FALSE(lines[47].isEmpty());
    EXPECT_EQ(lines[37], QStringLiteral("Special thanks to"));
    EXPECT_EQ(about.lineHeight(), 18);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Vorlan"));

    about.show();
    EXPECT_EQ(about.scrollY(), 43);
    EXPECT_TRUE(about.scrollTimer->isActive());
    EXPECT_EQ(about.scrollTimer->interval(), 55);
    // The first pass wraps after 1195 steps, every later one after 1213.
    for (int passLength : {1195, 1213, 1213}) {
        // The first pass starts at 43: 1194 steps lead to -1151, and the next one wraps to 61.
        // From 61 it takes 1212 steps to reach the same -1151, hence 1213. The 64 lines of 18
        // pixels are 1152 high, so the wrap comes just as the last one has scrolled out.
        const int start = about.scrollY();
        for (int i = 1; i < passLength; ++i)
            about.scrollStep();
        EXPECT_EQ(about.scrollY(), start - passLength + 1);
        about.scrollStep();
        EXPECT_EQ(about.scrollY(), 61);
    }
    about.cmdClose->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_FALSE(about.scrollTimer->isActive());
    EXPECT_FALSE(about.scrollRunning());
    about.show();
    EXPECT_EQ(about.scrollY(), 43) << "a second showing starts at the bottom again";
    about.hide();
}

TEST_F(aboutWindow, theWebsiteLinkHasTheSlash)
{
    addressCatcher catcher;
    EXPECT_EQ(about.lblURL->text(), websiteAddress + u'/');
    EXPECT_EQ(about.lblURL->toolTip(), QStringLiteral("This site has monies!"));
    click(about.lblURL);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0], QUrl(websiteAddress + u'/'));
    EXPECT_EQ(about.lblURL->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(aboutWindow, theNoticeOpensTheGameModally)
{
    frmTetris::window = std::make_unique<frmTetris::Window>();
    bool gameSeen = false, aboutHidden = false;
    // Fires inside the game's own modal run, which the click queued below has started from within
    // the about window's run. Without this exit click the nested run would not end.
    QTimer::singleShot(50, [&] {
        gameSeen = frmTetris::window->isVisible() && frmTetris::window->isModal() && frmTetris::window->gameRunning;
        aboutHidden = !about.isVisible();
        frmTetris::window->cmdExit->click();
    });
    QTimer::singleShot(0, [&] { click(about.lblCopyright); });
    modModal::showModal(&about);
    EXPECT_TRUE(gameSeen);
    EXPECT_TRUE(aboutHidden);
    EXPECT_FALSE(about.isVisible());
    EXPECT_FALSE(frmTetris::window->isVisible());
    frmTetris::window.reset();
}

TEST(frmWelcome, itsThreeAddressesAlsoWithAHashInTheProgramFolder)
{
    const QString savedAppPath = appPath;
    // In a URL string # starts a fragment and % an escape, so the second folder survives only if
    // the path is converted as a local file.
    for (const QString& folder : {QStringLiteral("/opt/vorlan/"), QStringLiteral("/opt/a#b 100%/")}) {
        appPath = folder;
        frmWelcome::Window welcome;
        // A new catcher for each folder, so the counts start from zero.
        addressCatcher catcher;
        for (QLabel* link : {welcome.lblReadGuide, welcome.lblVisitForums, welcome.lblVisitWebsite})
            click(link);
        ASSERT_EQ(catcher.opened.size(), 3);
        EXPECT_EQ(catcher.opened[0].toLocalFile(), folder + QStringLiteral("guide/index_en.html"));
        EXPECT_EQ(catcher.opened[1], QUrl(websiteAddress + QStringLiteral("/forums")));
        EXPECT_EQ(catcher.opened[2], QUrl(websiteAddress));
        // Space on a focused link opens it too.
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(welcome.lblVisitWebsite, &space);
        EXPECT_EQ(catcher.opened.size(), 4);
    }
    appPath = savedAppPath;
}

} // namespace

// The input box runs as every modal window does: an owner that goes during the run takes the box
// with it and ends the run, which answers nothing.
TEST(qtInputBox, anOwnerGoneDuringTheRunEndsItWithNoAnswer)
{
    // On the heap, because deleteLater destroys it. The timer can fire only once ask() runs its
    // event loop.
    auto* owner = new QWidget;
    owner->show();
    QTimer::singleShot(0, [owner] { owner->deleteLater(); });
    EXPECT_EQ(inputBox::qtInputBox()->ask(owner, QStringLiteral("Name"), QStringLiteral("Title"), QStringLiteral("x")),
              QString());
}

#include "test_smallWindows.moc"
