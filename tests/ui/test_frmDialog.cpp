/*
 * Shows the message box for real and checks the number it returns, the icon, banner and captions
 * it shows, and its size. Each test goes through answer(), which queues one action, calls Display
 * and gets control back once that action has ended the modal loop; an action that left the box
 * open would hang the test. Tests with several showings reuse one Window, so a tick, an answer or
 * a height left over from one showing would be caught in the next.
 */
#include "ui/frmDialog.h"
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using frmDialog::Window;

namespace {

// The press goes to the window itself, whichever control has the focus, and is handled before this
// returns. No release follows, so the window has to act on the press alone.
void key(Window& w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
}

// Shows the box and acts on it from inside its modal loop, as a person would.
int answer(Window& w, int flags, bool notAgain, const std::function<void(Window&)>& act,
           const QString& message = QStringLiteral("Go on?"))
{
    // Queued before Display, which does not return until the box is closed; the zero timer fires
    // once the box's own event loop runs. With the window as context, the timer dies with it.
    QTimer::singleShot(0, &w, [&w, act] { act(w); });
    return w.Display(message, flags, notAgain);
}

const auto enter = [](Window& w) { key(w, Qt::Key_Return); };
const auto escape = [](Window& w) { key(w, Qt::Key_Escape); };
const auto left = [](Window& w) { w.cmdButton1->click(); };
// setChecked also works on a hidden check box, so this can tick a box that was not offered.
const auto tickThenRight = [](Window& w) { w.chkNotAgain->setChecked(true); w.cmdButton2->click(); };
const auto tickThenLeft = [](Window& w) { w.chkNotAgain->setChecked(true); w.cmdButton1->click(); };

} // namespace

TEST(frmDialog, answersByTheResultTable)
{
    struct Case {
        int flags;
        bool notAgain;
        std::function<void(Window&)> act;
        int expected;
    };
    // The low digit of the flags picks the buttons (1 Ok, 2 Ok and Cancel, 4 Yes and No, 8 Retry
    // and Cancel), the high digit the icon. Answers are 1 Ok, 2 Cancel, 4 Yes, 8 No, 16 Retry,
    // plus 0x20 for the tick: Yes with it is 4 + 32 = 36, No is 8 + 32 = 40.
    const Case cases[] = {
        {0x11, false, enter, 1},          {0x11, false, escape, 1},      // OK alone: Esc also means OK
        {0x42, false, enter, 1},          {0x42, false, left, 2},        {0x42, false, escape, 2},
        {0x84, false, enter, 4},          {0x84, false, escape, 8},      {0x84, false, left, 8},
        {0x84, true, tickThenRight, 36},  {0x84, true, tickThenLeft, 40},
        {0x84, false, tickThenRight, 4},  // the box not offered never adds 0x20
        {0x28, false, enter, 16},         {0x28, false, escape, 2},
        {0x40, false, escape, 0},         // no button flag
    };
    Window w;
    for (const Case& c : cases)
        EXPECT_EQ(answer(w, c.flags, c.notAgain, c.act), c.expected) << "flags " << c.flags;
}

TEST(frmDialog, aCloseWithoutAButtonNeverRepeatsTheEarlierAnswer)
{
    Window w;
    // This Yes must not linger as the result: closing gives what Esc gives, No for 0x84 and Cancel
    // for 0x42.
    EXPECT_EQ(answer(w, 0x84, false, enter), 4);
    EXPECT_EQ(answer(w, 0x84, false, [](Window& d) { d.close(); }), 8);
    EXPECT_EQ(answer(w, 0x42, false, [](Window& d) { d.close(); }), 2);
}

TEST(frmDialog, showsTheIconsBannerAndCaptionsTheFlagsChoose)
{
    struct Case {
        int flags;
        bool red;
        // A pointer to member, so the table can name a label before any window exists.
        QLabel* Window::*icon;
        const char* left;  // nullptr: hidden
        const char* right;
    };
    const Case cases[] = {
        {0x11, true, &Window::imgIconCritical, nullptr, "Ok"},
        {0x24, true, &Window::imgIconExclamation, "No", "Yes"},
        {0x42, false, &Window::imgIconInfo, "Cancel", "Ok"},
        {0x84, false, &Window::imgIconQuestion, "No", "Yes"},
        {0x28, true, &Window::imgIconExclamation, "Cancel", "Retry"},
    };
    Window w;
    for (const Case& c : cases) {
        // The checks run inside the modal loop because isVisible is true only while the box is
        // showing. The click at the end is what lets Display return.
        answer(w, c.flags, false, [&c](Window& d) {
            EXPECT_EQ(d.imgTopRed->isVisible(), c.red) << c.flags;
            EXPECT_EQ(d.imgTop->isVisible(), !c.red) << c.flags;
            for (QLabel* Window::*icon : {&Window::imgIconCritical, &Window::imgIconExclamation,
                                          &Window::imgIconInfo, &Window::imgIconQuestion})
                EXPECT_EQ((d.*icon)->isVisible(), icon == c.icon) << c.flags;
            EXPECT_EQ(d.cmdButton1->isVisible(), c.left != nullptr) << c.flags;
            if (c.left) {
                EXPECT_EQ(d.cmdButton1->text(), c.left);
            }
            EXPECT_EQ(d.cmdButton2->text(), c.right);
            EXPECT_FALSE(d.chkNotAgain->isVisible());
            d.cmdButton2->click();
        });
    }
    EXPECT_EQ(w.windowTitle(), "Vorlan");
}

TEST(frmDialog, sizesItselfToAOneLineMessage)
{
    Window w;
    answer(w, 0x41, false, enter, QStringLiteral("Done."));
    const int lineHeight = w.lblMessage->fontMetrics().lineSpacing();
    EXPECT_EQ(w.lblMessage->geometry(), QRect(64, 32, 460, lineHeight));
    // The message starts at 32 and has 32 pixels under it: with a line height of 15 the buttons
    // start at 79 and the outer height is 79 + 25 + 38 = 142.
    const int buttonTop = 32 + lineHeight + 32;
    EXPECT_EQ(w.cmdButton2->geometry(), QRect(388, buttonTop, 137, 25));
    EXPECT_EQ(w.cmdButton1->geometry(), QRect(12, buttonTop, 137, 25));
    EXPECT_EQ(w.outerHeight(), buttonTop + 25 + 38);
    // The outer size counts a frame of 6 pixels across and 25 down, which the widget's own size
    // leaves out.
    EXPECT_EQ(w.size(), QSize(537 - 6, w.outerHeight() - 25));

    // The offered box sits 16 pixels under the message and pushes the buttons down by its height.
    answer(w, 0x84, true, enter, QStringLiteral("Done."));
    EXPECT_EQ(w.chkNotAgain->geometry(), QRect(68, 32 + lineHeight + 16, 241, 21));
    // Only the box's 21 pixels are added: its 16 pixel distance comes out of the 32 already there,
    // which leaves 16 between box and buttons.
    EXPECT_EQ(w.cmdButton2->y(), buttonTop + 21);
    EXPECT_EQ(w.outerHeight(), buttonTop + 21 + 25 + 38);
}

TEST(frmDialog, growsDownwardToShowALongMessageInFull)
{
    // The path has no space in it, so wrapping at spaces alone could not fit it into the label's
    // width.
    const QString path = QStringLiteral("/home/user/Videos/") + QString(160, u'x') + QStringLiteral(".mkv");
    const QString message = QString(QStringLiteral("The quick brown fox jumps over the lazy dog. ")).repeated(12) +
                            QStringLiteral("\r\n") + path;
    Window w;
    answer(w, 0x21, false, enter, message);

    const QStringList lines = w.lblMessage->text().split(u'\n');
    EXPECT_GT(lines.size(), 4);
    for (const QString& line : lines)
        EXPECT_LE(w.lblMessage->fontMetrics().horizontalAdvance(line), 460) << line.toStdString();
    // Every character is shown: the long path breaks where it must instead of being cut off.
    QString shown = lines.join(QString());
    // Spaces and line breaks are taken out of both texts, as wrapping may change those; any other
    // lost or doubled character makes them differ.
    QString given = message;
    shown.remove(u' ');
    given.remove(u' ').remove(u'\r').remove(u'\n');
    EXPECT_EQ(shown, given);

    const int height = static_cast<int>(lines.size()) * w.lblMessage->fontMetrics().lineSpacing();
    EXPECT_EQ(w.lblMessage->height(), height);
    EXPECT_EQ(w.outerHeight(), 32 + height + 32 + 25 + 38);
}

TEST(frmDialog, showsEmptyLinesAndIndentationAsGiven)
{
    // Each \r\n becomes one \n, and a break at the end opens one more line, so "Done.\r\n" is two
    // lines high. The empty text still takes one line, and coming last it also shows that the
    // label shrinks again.
    const std::pair<QString, QString> cases[] = {
        {"Could not write:\r\n\r\n  /tmp/a.vob", "Could not write:\n\n  /tmp/a.vob"},
        {"Done.\r\n", "Done.\n"},
        {"", ""},
    };
    Window w;
    const int lineHeight = w.lblMessage->fontMetrics().lineSpacing();
    for (const auto& [message, shown] : cases) {
        answer(w, 0x41, false, enter, message);
        EXPECT_EQ(w.lblMessage->text(), shown);
        EXPECT_EQ(w.lblMessage->height(), static_cast<int>(shown.count(u'\n') + 1) * lineHeight) << shown.toStdString();
    }
}
