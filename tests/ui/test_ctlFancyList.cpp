/*
 * Drives a ctlFancyList with synthetic events and checks the outcome in its scroll bar, its
 * signals and the pixels of its back buffer. testList fixes the inner size and the palette so that
 * expected lines and colours can be worked out by hand, with rows 64 lines high by default. spy
 * records the signals, and key and mouse deliver their events at once through sendEvent, so a
 * result can be checked on the next line.
 */
#include "ui/ctlFancyList.h"
#include "render/clsGDIImage.h"
#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A list whose inner area is exactly width x height, in known system colours.
struct testList {
    explicit testList(int height, int width = 200)
    {
        QPalette colours = list.palette();
        colours.setColor(QPalette::Highlight, QColor(49, 106, 197));
        colours.setColor(QPalette::Dark, QColor(128, 128, 128));
        colours.setColor(QPalette::Base, QColor(255, 255, 255));
        colours.setColor(QPalette::Button, QColor(212, 208, 200));
        list.setPalette(colours);
        // The 4 extra pixels go to the frame; mouse() adds 2 to y for the same reason, so its
        // callers count lines of the inner area.
        list.resize(width + 4, height + 4);
        list.show();
    }
    void add(int n)
    {
        for (int i = 0; i < n; ++i)
            list.addItem(QStringLiteral("Item %1").arg(i));
    }
    ctlFancyList list;
};

// The signals a list raised, in order.
struct spy {
    explicit spy(ctlFancyList& list)
    {
        // The lambdas keep this and nothing disconnects them, so the spy must stay where it was
        // made, and the list must raise nothing once the spy is gone.
        QObject::connect(&list, &ctlFancyList::Click, [this] { ++clicks; });
        QObject::connect(&list, &ctlFancyList::keyUp, [this](int k, bool shift) { keys.append({k, shift}); });
        QObject::connect(&list, &ctlFancyList::filesDropped, [this](const QStringList& f) { drops.append(f); });
    }
    int clicks = 0;
    QList<std::pair<int, bool>> keys;
    QList<QStringList> drops;
};

QRgb pixel(const ctlFancyList& list, int x, int y) { return list.backBuffer().pixel(x, y) & 0xFFFFFF; }

void key(QWidget& w, QEvent::Type type, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
{
    QKeyEvent event(type, k, modifiers, QString(), repeat);
    QApplication::sendEvent(&w, &event);
}

void mouse(QWidget& w, QEvent::Type type, int y, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF at(20, y + 2);
    QMouseEvent event(type, at, w.mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

} // namespace

TEST(ctlFancyList, anEmptyListIsAllWorkspace)
{
    testList t(300);
    EXPECT_EQ(t.list.Count(), 0);
    EXPECT_EQ(t.list.selectedItem(), -1);
    EXPECT_EQ(t.list.selectedText(), QString());
    EXPECT_EQ(t.list.scrlBar()->maximum(), 0);
    EXPECT_TRUE(t.list.scrlBar()->isHidden());
    EXPECT_EQ(pixel(t.list, 0, 0), 0x808080u);
    EXPECT_EQ(pixel(t.list, 199, 299), 0x808080u);
}

TEST(ctlFancyList, theScrollRangeAndTheBarFollowTheRows)
{
    // With rows of 64 lines, five take 320, which is 20 more than a height of 300, and six take
    // 384, which is 128 more than 256. Four take exactly 256 and need no bar.
    struct Case {
        int height, items, range;
        bool bar;
    } cases[] = {{300, 4, 0, false}, {300, 5, 20, true}, {256, 4, 0, false}, {256, 6, 128, true}};
    for (const Case& c : cases) {
        testList t(c.height);
        t.add(c.items);
        EXPECT_EQ(t.list.scrlBar()->maximum(), c.range) << c.items;
        EXPECT_EQ(t.list.scrlBar()->isVisible() || !t.list.scrlBar()->isHidden(), c.bar) << c.items;
        // Scrolled to the bottom, a bar with something to scroll stays.
        t.list.Scroll(-1000);
        EXPECT_EQ(t.list.scrlBar()->value(), c.range);
        EXPECT_EQ(!t.list.scrlBar()->isHidden(), c.bar) << "at the bottom, " << c.items;
    }
}

TEST(ctlFancyList, theSelectedRowIsAGradientAndOthersHaveASeparator)
{
    testList t(300);
    t.add(3);
    t.list.setSelectedItem(1);
    // Row 1 spans lines 64 to 127.
    EXPECT_EQ(pixel(t.list, 5, 64), qRgb(61, 132, 246) & 0xFFFFFF);
    EXPECT_EQ(pixel(t.list, 5, 65), qRgb(61, 131, 244) & 0xFFFFFF);
    // The end lines are Highlight (49, 106, 197) times 1.25 and 0.75: 61.25, 132.5, 246.25 at the
    // top and 36.75, 79.5, 147.75 here, with a half going to the even number.
    EXPECT_EQ(pixel(t.list, 5, 127), qRgb(37, 80, 148) & 0xFFFFFF);
    EXPECT_EQ(pixel(t.list, 199, 5), 0xFFFFFFu);
    // The separator is the last line of a row, 63 for row 0; three rows end at 191, so the
    // workspace starts at 192.
    EXPECT_EQ(pixel(t.list, 0, 63), qRgb(212, 208, 200) & 0xFFFFFF);
    EXPECT_EQ(pixel(t.list, 0, 62), 0xFFFFFFu);
    EXPECT_EQ(pixel(t.list, 0, 192), 0x808080u);
    EXPECT_EQ(ctlFancyList::scaleColor(QColor(210, 0, 100), 1.25), QColor(255, 0, 125));
}

TEST(ctlFancyList, thumbnailsFitTheirBoxAndAreCentred)
{
    // The smaller ratio to the 90 x 72 box decides: 640 x 480 becomes 90 x 67.5, rounded to 68,
    // with (72 - 68) / 2 = 2 lines above. For 1280 x 720 the height is 50.625, so 51, and the 10.5
    // lines above are cut to 10. A picture smaller than the box is enlarged.
    struct Case {
        int width, height, scaledWidth, scaledHeight, dy;
    } cases[] = {{720, 576, 90, 72, 0}, {640, 480, 90, 68, 2}, {1280, 720, 90, 51, 10}, {45, 36, 90, 72, 0}};
    for (const Case& c : cases) {
        testList t(300);
        t.list.setImageWidth(90);
        t.list.setImageHeight(72);
        clsGDIImage picture;
        ASSERT_TRUE(picture.createNew(c.width, c.height, 32, nullptr, 0xFFFFFF));
        t.list.addItem(QStringLiteral("A"), &picture);
        // The box at (Padding, Padding) is black above the picture, white where it is.
        EXPECT_EQ(pixel(t.list, 8 + 45, 8 + c.dy), 0xFFFFFFu) << c.width;
        // With dy 0 the line above would be padding outside the box, not its black.
        if (c.dy > 0) {
            EXPECT_EQ(pixel(t.list, 8 + 45, 8 + c.dy - 1), 0u) << c.width;
        }
        EXPECT_EQ(pixel(t.list, 8 + 45, 8 + c.dy + c.scaledHeight - 1), 0xFFFFFFu) << c.width;
    }
}

TEST(ctlFancyList, selectionKeysAndClicksRaiseClickAsTheyShould)
{
    testList t(300);
    t.add(5);
    spy seen(t.list);
    // -1 selects nothing and 5 is past the last row, and neither raises Click; choosing row 2
    // twice raises it twice.
    t.list.setSelectedItem(-1);
    t.list.setSelectedItem(5);
    EXPECT_EQ(seen.clicks, 0);
    t.list.setSelectedItem(2);
    t.list.setSelectedItem(2);
    EXPECT_EQ(seen.clicks, 2);

    // At either end the arrow key has nowhere to go and raises no Click; with nothing selected,
    // Down begins at row 0.
    t.list.setSelectedItem(0);
    seen.clicks = 0;
    key(t.list, QEvent::KeyPress, Qt::Key_Up);
    EXPECT_EQ(seen.clicks, 0);
    t.list.setSelectedItem(4);
    seen.clicks = 0;
    key(t.list, QEvent::KeyPress, Qt::Key_Down);
    EXPECT_EQ(seen.clicks, 0);
    t.list.Clear();
    t.add(5);
    key(t.list, QEvent::KeyPress, Qt::Key_Down);
    EXPECT_EQ(t.list.selectedItem(), 0);

    // A press below the last row clears the selection; the release still clicks.
    t.list.setSelectedItem(1);
    seen.clicks = 0;
    t.list.Clear();
    t.add(2);
    mouse(t.list, QEvent::MouseButtonPress, 200);
    EXPECT_EQ(t.list.selectedItem(), -1);
    mouse(t.list, QEvent::MouseButtonRelease, 200);
    // The count was reset before Clear, add and the press, so the release alone raised this one.
    EXPECT_EQ(seen.clicks, 1);
    mouse(t.list, QEvent::MouseButtonPress, 70);
    EXPECT_EQ(t.list.selectedItem(), 1);
    mouse(t.list, QEvent::MouseButtonPress, 10, Qt::RightButton);
    EXPECT_EQ(t.list.selectedItem(), 1);

    // A key's release raises keyUp only after the list itself received its press: a release alone
    // (its press went to a window that closed meanwhile) or after the list lost the focus is none.
    key(t.list, QEvent::KeyRelease, Qt::Key_Return);
    key(t.list, QEvent::KeyPress, Qt::Key_Return);
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&t.list, &away);
    key(t.list, QEvent::KeyRelease, Qt::Key_Return);
    // Press and release have to be of the same key, so Escape going down does not make the release
    // of Return count.
    key(t.list, QEvent::KeyPress, Qt::Key_Escape);
    key(t.list, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_TRUE(seen.keys.isEmpty());
    for (auto modifier : {Qt::ShiftModifier, Qt::MetaModifier}) {
        key(t.list, QEvent::KeyPress, Qt::Key_Delete, modifier);
        key(t.list, QEvent::KeyRelease, Qt::Key_Delete, modifier);
    }
    key(t.list, QEvent::KeyPress, Qt::Key_Delete);
    // A release made by key repeat raises nothing and does not use up the press, so the true
    // release after it still counts. The three entries are Shift, Meta, which also sets the flag,
    // and the plain key.
    key(t.list, QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, true);
    key(t.list, QEvent::KeyRelease, Qt::Key_Delete);
    ASSERT_EQ(seen.keys.size(), 3);
    EXPECT_TRUE(seen.keys[0].second);
    EXPECT_TRUE(seen.keys[1].second);
    EXPECT_FALSE(seen.keys[2].second);
}

TEST(ctlFancyList, movesRemovalAndScrolling)
{
    testList t(300);
    t.add(5);
    t.list.setSelectedItem(2);
    // moveUp goes to the higher index: Item 2 changes places with Item 3 and the selection goes
    // with it. At the last row moveUp changes nothing, nor does moveDown at the first.
    t.list.moveUp(2);
    EXPECT_EQ(t.list.itemText(2), QStringLiteral("Item 3"));
    EXPECT_EQ(t.list.selectedItem(), 3);
    t.list.moveUp(4);
    EXPECT_EQ(t.list.itemText(4), QStringLiteral("Item 4"));
    t.list.moveDown(0);
    EXPECT_EQ(t.list.itemText(0), QStringLiteral("Item 0"));

    testList abcd(300);
    for (const char* s : {"A", "B", "C", "D"})
        abcd.list.addItem(QString::fromLatin1(s));
    abcd.list.setSelectedItem(1);
    // Removing row 2 clears the selection although the selected row 1 stays.
    abcd.list.removeItem(2);
    EXPECT_EQ(abcd.list.Count(), 3);
    EXPECT_EQ(abcd.list.itemText(2), QStringLiteral("D"));
    EXPECT_EQ(abcd.list.selectedItem(), -1);

    testList tall(100);
    tall.add(10); // range 540
    // One unit is 12 lines and a negative number goes down, so -2 gives 24. The range is 10 * 64 -
    // 100 = 540, and larger moves stop at its ends.
    tall.list.Scroll(-2);
    EXPECT_EQ(tall.list.scrlBar()->value(), 24);
    tall.list.Scroll(1);
    EXPECT_EQ(tall.list.scrlBar()->value(), 12);
    tall.list.Scroll(5);
    EXPECT_EQ(tall.list.scrlBar()->value(), 0);
    tall.list.Scroll(-1000);
    EXPECT_EQ(tall.list.scrlBar()->value(), 540);

    // Wheel notches of 120 scroll one unit; a touchpad's small steps add up.
    tall.list.scrlBar()->setValue(240);
    for (int i = 0; i < 4; ++i) {
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 30), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&tall.list, &wheel);
    }
    EXPECT_EQ(tall.list.scrlBar()->value(), 228);

    // An item well inside the view does not scroll; one below it ends at the bottom with a row after it.
    tall.list.scrlBar()->setValue(0);
    testList view(300);
    view.add(10);
    view.list.focusOn(2);
    EXPECT_EQ(view.list.scrlBar()->value(), 0);
    view.list.focusOn(6);
    // Row 6 begins at 384 and the 128 covers it and the next row, so the view of 300 ends at 512
    // and starts at 212.
    EXPECT_EQ(view.list.scrlBar()->value(), 6 * 64 + 128 - 300);
}

TEST(ctlFancyList, refreshOffKeepsThePictureAndSmallRowsCountAsTwo)
{
    testList t(300);
    t.add(2);
    const QImage before = t.list.backBuffer().copy();
    t.list.setRefresh(false);
    t.list.Clear();
    t.list.addItem(QStringLiteral("new"));
    EXPECT_EQ(t.list.backBuffer(), before);
    t.list.setRefresh(true);
    EXPECT_NE(t.list.backBuffer(), before);

    // A height of 0 counts as 2, so row 0 has just the gradient's first line at 0 and its last at
    // 1.
    t.list.setItemHeight(0);
    t.list.setSelectedItem(0);
    EXPECT_EQ(pixel(t.list, 0, 0), qRgb(61, 132, 246) & 0xFFFFFF);
    EXPECT_EQ(pixel(t.list, 0, 1), qRgb(37, 80, 148) & 0xFFFFFF);
}

TEST(ctlFancyList, aDropHandsOnTheLocalFilesInOrder)
{
    testList t(300);
    spy seen(t.list);
    QMimeData data;
    // The web address in the middle must be left out, and b before a shows that the names are not
    // sorted.
    data.setUrls({QUrl::fromLocalFile("/videos/b.mkv"), QUrl("https://example.org/x.mkv"), QUrl::fromLocalFile("/videos/a.mp4")});
    QDragEnterEvent accepted(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&t.list, &accepted);
    EXPECT_TRUE(accepted.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&t.list, &drop);
    ASSERT_EQ(seen.drops.size(), 1);
    EXPECT_EQ(seen.drops[0], QStringList({"/videos/b.mkv", "/videos/a.mp4"}));

    QMimeData text;
    text.setText(QStringLiteral("no files"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&t.list, &enter);
    EXPECT_FALSE(enter.isAccepted());
}
