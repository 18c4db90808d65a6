/*
 * Drives the menu preview window with simulated mouse and key input and checks its geometry, the
 * menu it lands on and the picture it draws. The fixture fills the global project with titles; a
 * test then sets the project's format, calls Setup with a template path and reads the window's
 * state back. Button positions come from the menu model and are scaled to the picture before a
 * click. Where the window runs modally, the input is queued on a zero timer first, because
 * showModal returns only once the run has ended.
 */
#include "core/modMain.h"
#include "model/clsProject.h"
#include "model/clsTitle.h"
#include "render/clsMenu.h"
#include "render/clsMenuButton.h"
#include "render/modRenderMenu.h"
#include "render/clsGDIImage.h"
#include "support/mediaTools.h"
#include "support/projectFixture.h"
#include "ui/frmMenuPreview.h"
#include "ui/modModal.h"
#include <QComboBox>
#include <QImage>
#include <cmath>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testSupport;
using frmMenuPreview::Window;

namespace {

class Preview : public ::testing::Test {
protected:
    // File numbers start at 0 and names at 1, so titles(3) adds clip0.mkv to clip2.mkv, named Clip
    // 1 to Clip 3. Each title gets one video and one audio stream.
    void titles(int n)
    {
        for (int i = 0; i < n; ++i)
            addRecordedTitle({recordedSource(QStringLiteral("/media/clip%1.mkv").arg(i), 10, {videoStream(), audioStream()})})
                ->Name = QStringLiteral("Clip %1").arg(i + 1);
    }
    // Reads WideMenu at the time of the call, so a test must set the project's aspect before it
    // asks for the path.
    static QString templatePath(const QString& name)
    {
        return modRenderMenu::templateFile(name, project->WideMenu);
    }
    // The picture position of a button's centre.
    static QPoint centreOf(const Window& w, const clsMenuButton& b)
    {
        // Only the horizontal position is scaled: buttons lie on a menu 720 wide, while their
        // vertical position is already in picture rows. With Left 100, Right 200 and a picture 768
        // wide, 150 * 768 / 720 gives x = 160; adding 0.5 rounds to the nearest pixel.
        return QPoint(int((b.Left + b.Right) / 2.0 * w.pictureWidth() / 720.0 + 0.5), (b.Top + b.Bottom) / 2);
    }
    static std::shared_ptr<clsMenuButton> buttonOf(const Window& w, int position)
    {
        return w.shownMenu()->Buttons.entries()[position].second.objectAs<clsMenuButton>();
    }
    static void clickAt(Window& w, const QPoint& p)
    {
        // A move to where the pointer already is would not reach the window.
        QTest::mouseMove(w.picPreview, p + QPoint(1, 1));
        QTest::mouseMove(w.picPreview, p);
        QTest::mouseClick(w.picPreview, Qt::LeftButton, {}, p);
        EXPECT_TRUE(w.pressed());
        // The pressed state outlasts the click itself and is dropped later from the event loop, so
        // the helper keeps the loop running for up to five seconds. Returning earlier would let a
        // test look at the menu before the button's action has run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.pressed(); }, 5000));
    }
    // Joins the title index, the menu name and the location text into one string, so one
    // comparison covers the three. Index 0 is the main menu, and title 3 gives "3 audio Title 3:
    // Clip 3".
    static std::string where(const Window& w)
    {
        return (QString::number(w.cmbTitles->currentIndex()) + u' ' + w.cmbSubMenus->currentText() + u' ' +
                w.location())
            .toStdString();
    }

    ProjectFixture fixture;
};

} // namespace

TEST_F(Preview, geometryFollowsTheAspectAndTheLines)
{
    // a and b are the frame's left and top insets; right and bottom mirror them, as in 768 - 51 =
    // 717 and 576 - 38 = 538.
    struct Case {
        uint8_t wide;
        int32_t format;
        QSize picture;
        int a, b, right, bottom;
    };
    const Case cases[] = {
        {0, 0, {768, 576}, 51, 38, 717, 538},
        {1, 0, {1024, 576}, 69, 51, 955, 525},
        {1, 1, {853, 480}, 57, 43, 796, 437},
        {0, 1, {640, 480}, 43, 32, 597, 448},
    };
    titles(1);
    Window w;
    // One window is set up again for each format, so the sizes must follow the project and not
    // stay as the first Setup left them.
    for (const Case& c : cases) {
        project->WideMenu = c.wide;
        project->targetFormat = c.format;
        w.Setup(templatePath(QStringLiteral("Plain")));
        EXPECT_EQ(w.picPreview->size(), c.picture);
        // The window is as wide as the picture and 40 pixels taller, the extra strip holding the
        // controls.
        EXPECT_EQ(w.size(), QSize(c.picture.width(), 40 + c.picture.height()));
        EXPECT_EQ(w.displayImage().Width(), c.picture.width());
        EXPECT_EQ(w.frameInsetX(), c.a);
        EXPECT_EQ(w.frameInsetY(), c.b);
        EXPECT_LE(w.lblLocation->geometry().right(), w.width());
        // The frame with both corners, nothing outside it.
        w.show();
        // The key goes to a combo box, which has its own use for letter keys, so this also shows
        // that S reaches the window from a focused control.
        QTest::keyClick(w.cmbTitles, Qt::Key_S);
        ASSERT_TRUE(w.safeArea());
        // RGB32 pixels read back with full alpha, as qRgb builds them, so the colours can be
        // compared directly.
        const QImage shot = w.picPreview->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb magenta = qRgb(255, 0, 255);
        EXPECT_EQ(shot.pixel(c.a, c.b), magenta);
        EXPECT_EQ(shot.pixel(c.a, c.bottom), magenta);
        EXPECT_NE(shot.pixel(c.a - 1, c.b), magenta);
        EXPECT_NE(shot.pixel(c.a, c.b - 1), magenta);
        int onRight = 0, beyond = 0;
        for (int y = c.b; y <= c.bottom; ++y) {
            onRight += shot.pixel(c.right, y) == magenta;
            // Adds at most one per row. For the 768 picture, column 718 must be free of the frame
            // colour, and so must column 52 between rows 39 and 537, which shows that the left
            // edge is one pixel wide.
            beyond += shot.pixel(c.right + 1, y) == magenta || (shot.pixel(c.a + 1, y) == magenta && y > c.b && y < c.bottom);
        }
        EXPECT_GT(onRight, 10);
        EXPECT_EQ(beyond, 0);
        QTest::keyClick(w.cmbTitles, Qt::Key_S);
        EXPECT_FALSE(w.safeArea());
    }
    project->WideMenu = 0;
    project->targetFormat = 0;
    w.Setup(templatePath(QStringLiteral("Plain")));
    // menuX turns a picture column into a menu column: 384 * 720 / 768 = 360.
    EXPECT_DOUBLE_EQ(w.menuX(384), 360);
    EXPECT_DOUBLE_EQ(w.menuX(0), 0);
}

TEST_F(Preview, actionsWalkThroughTheMenus)
{
    struct Case {
        QString action;
        std::string where;
    };
    // Three titles on the plain template's pages of two: the main menu and two title pages.
    const Case cases[] = {
        {"g0 = 3; jump vmgm fpc;", "3 audio Title 3: Clip 3"},
        {"jump vmgm menu 3;", "0 titleselect_2 Main menu"},
        {"jump vmgm menu 2;", "0 titleselect_1 Main menu"},
        {"if (g0 == 0) { g0 = 1; jump vmgm fpc; } resume;", "1 audio Title 1: Clip 1"},
        {"resume;", "0 title Main menu"},
        {"subtitle = 0; resume;", "0 title Main menu"},
        {"jump titleset 2 menu entry audio;", "0 title Main menu"},
        {"jump vmgm menu 9;", "0 title Main menu"},
        {"g0 = 7; jump vmgm fpc;", "0 title Main menu"},
    };
    titles(3);
    Window w;
    for (const Case& c : cases) {
        w.Setup(templatePath(QStringLiteral("Plain")));
        QTimer::singleShot(0, &w, [&] {
            const auto button = buttonOf(w, 0);
            // The action is written after Setup and before the click, so the first button serves
            // as the carrier for whichever command the case tests.
            button->Action = c.action;
            clickAt(w, centreOf(w, *button));
            // Ends the run whatever the action did; otherwise showModal below would not return for
            // commands that leave the preview open.
            modModal::endModal(&w);
        });
        modModal::showModal(&w);
        EXPECT_EQ(where(w), c.where) << c.action.toStdString();
    }
}

TEST_F(Preview, hoverClickAndKeysOnTheDefaultTemplate)
{
    titles(3);
    Window w;
    w.Setup(templatePath(QStringLiteral("Default")));
    EXPECT_EQ(where(w), "0 title Main menu");
    EXPECT_EQ(w.cmbTitles->count(), 4);
    w.show();
    // A click before any hover: nothing happens and nothing stays pressed.
    clickAt(w, QPoint(2, 2));
    EXPECT_EQ(w.hoveredButton(), nullptr);
    EXPECT_EQ(where(w), "0 title Main menu");

    // Over a button, then away from it: the button stays hovered and drawn with its highlight.
    const auto first = buttonOf(w, 0);
    const QImage before = w.displayImage().hDC().copy();
    QTest::mouseMove(w.picPreview, centreOf(w, *first));
    EXPECT_EQ(w.hoveredButton(), first.get());
    QTest::mouseMove(w.picPreview, QPoint(1, 1));
    EXPECT_EQ(w.hoveredButton(), first.get());
    EXPECT_NE(w.displayImage().hDC(), before);

    // Another menu clears the hover.
    w.cmbSubMenus->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which QComboBox sends for a user's choice only, so
    // the test sends it by hand.
    emit w.cmbSubMenus->activated(1);
    EXPECT_EQ(w.hoveredButton(), nullptr);

    // The third title's thumbnail on the title page that shows it.
    const Dictionary& menus = *project->Menus;
    // Page 0 is the main menu, so the search for the thumbnail begins at 1.
    for (int page = 1; page < menus.Count(); ++page) {
        w.cmbSubMenus->setCurrentIndex(page);
        emit w.cmbSubMenus->activated(page);
        for (const auto& entry : w.shownMenu()->Buttons.entries())
            if (entry.second.objectAs<clsMenuButton>()->Action == "g0 = 3; jump vmgm fpc;") {
                clickAt(w, centreOf(w, *entry.second.objectAs<clsMenuButton>()));
                // The click changes the shown menu, so the walk over the old menu's buttons stops
                // here.
                break;
            }
    }
    EXPECT_EQ(where(w), "3 audio Title 3: Clip 3");
    EXPECT_EQ(w.shownMenu(), project->Titles.Item(2)->Menus->Item("audio").objectAs<clsMenu>().get());

    // S shows the frame, Esc ends the preview and keeps it, the close box clears it.
    QTimer::singleShot(0, &w, [&] { QTest::keyClick(w.cmbSubMenus, Qt::Key_S); QTest::keyClick(&w, Qt::Key_Escape); });
    modModal::showModal(&w);
    EXPECT_FALSE(modModal::isRunning(&w));
    EXPECT_TRUE(w.safeArea());
    QTimer::singleShot(0, &w, [&] { w.close(); });
    modModal::showModal(&w);
    EXPECT_FALSE(w.safeArea());
    // A right click ends it too.
    QTimer::singleShot(0, &w, [&] { QTest::mouseClick(w.picPreview, Qt::RightButton, {}, QPoint(5, 5)); });
    modModal::showModal(&w);
    EXPECT_FALSE(modModal::isRunning(&w));
}

TEST_F(Preview, showsWhatTheDiscGets)
{
    // The main menu of a two-title project made into its menu file by the real tools (on a smooth
    // background; the default one's fine grain does not survive the menu's MPEG encoding): its first
    // frame, stretched as the preview stretches, is the preview's picture without a hover.
    titles(2);
    TempFolder destination;
    project->destinationDir = destination.path().chopped(1);
    Window w;
    w.Setup(templatePath(QStringLiteral("Plain")));
    // The menu file must exist before ffmpeg takes its first frame below.
    ASSERT_TRUE(project->generateMenuFiles());
    const QString frame = destination.file("frame.png");
    ASSERT_TRUE(ffmpeg({"-i", destination.file("rootmenu_0d.mpg"), "-map", "0:v", "-frames:v", "1", "-vf", "format=rgb24", frame}));
    clsGDIImage disc, stretched;
    ASSERT_TRUE(disc.createFromPicture(QImage(frame).convertToFormat(QImage::Format_RGB32)));
    const QImage& shown = w.displayImage().hDC();
    ASSERT_TRUE(stretched.createNew(shown.width(), shown.height(), 32, nullptr, 0));
    // The disc frame is brought to the preview's size first, since the comparison goes pixel by
    // pixel.
    ASSERT_TRUE(stretched.renderImage(&disc, 0, 0, shown.width(), shown.height(), 0, 3, 0));
    double squared = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = stretched.hDC().pixel(x, y);
            for (int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)})
                squared += double(d) * d;
        }
    const double mse = squared / (3.0 * shown.width() * shown.height());
    // The lower bound on mse keeps identical pictures from dividing by zero. The limit of 30 dB
    // allows a mean squared error of about 65, which is a typical difference of 8 levels per
    // colour channel.
    const double psnr = 10 * std::log10(255.0 * 255.0 / std::max(mse, 1e-9));
    EXPECT_GE(psnr, 30) << psnr;
}
