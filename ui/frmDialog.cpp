/*
 * Shows one reusable modal message box whose icon, banner, buttons and answer follow from the bits
 * in flags. Display clears what the last message left behind, picks the controls, wraps the text,
 * stacks everything below it and blocks in exec until press has noted a button and hidden the
 * window. The noted button and the chosen button set together give the result. Load hands the
 * window over with install, and Unload withdraws it before destroying it.
 */
#include "ui/frmDialog.h"
#include "core/clsError.h"
#include "ui/dialogControls.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>

namespace frmDialog {

std::unique_ptr<Window> window;

namespace {

// Wider than the window's inner width of 537 - 6 = 531, so the strip is clipped at the right edge
// before the gradient reaches its end colour.
constexpr int bannerWidth = 800, bannerHeight = 21;
constexpr int iconLeft = 16, iconTop = 32, iconSize = 32;
constexpr int leftButtonLeft = 12, rightButtonLeft = 388, buttonWidth = 137;
constexpr int notAgainLeft = 68, notAgainWidth = 241;
// Below the message: 32 pixels to the buttons, or 16 to the box and 16 more to the buttons.
constexpr int messageGap = 32, notAgainGap = 16, bottomMargin = 38;

bool installed = false;

QLabel* pictureLabel(QWidget* parent, const QPixmap& picture, int left, int top)
{
    auto* label = new QLabel(parent);
    label->setPixmap(picture);
    label->setGeometry(left, top, picture.width(), picture.height());
    return label;
}

QLabel* iconLabel(QWidget* parent, QStyle::StandardPixmap icon)
{
    QLabel* label = pictureLabel(parent, parent->style()->standardIcon(icon).pixmap(iconSize, iconSize), iconLeft, iconTop);
    // The four icons share one position, so they stay hidden until Display shows the one a message
    // asks for.
    label->hide();
    return label;
}

} // namespace

QPixmap bannerPicture(bool red)
{
    QPixmap picture(bannerWidth, bannerHeight);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, bannerWidth, 0);
    gradient.setColorAt(0, red ? QColor(120, 0, 0) : QColor(16, 40, 104));
    gradient.setColorAt(1, red ? QColor(224, 48, 40) : QColor(96, 144, 216));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

QStringList wrapMessage(const QString& message, const QFont& font, int width)
{
    QString text = message;
    // The pair goes first: replacing single carriage returns first would turn each CR LF into two
    // breaks and add a blank line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QTextOption option;
    // A word longer than a whole line, such as a file path, is broken inside instead of running
    // past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        // An empty paragraph still makes one (empty) line. The blanks at a break stay at the end of
        // the line before it and are dropped; blanks that begin a paragraph are shown.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text the line takes, so it must be set before the length
            // is read and before the next createLine, which goes on from there.
            line.setLineWidth(width);
            QString shown = paragraph.mid(line.textStart(), line.textLength());
            while (shown.endsWith(u' '))
                shown.chop(1);
            lines.append(shown);
        }
        layout.endLayout();
    }
    return lines;
}

Window::Window()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(appProjectName);
    setFixedWidth(outerWidth - 2 * frameBorder);

    imgTop = pictureLabel(this, bannerPicture(false), 0, 0);
    imgTopRed = pictureLabel(this, bannerPicture(true), 0, 0);
    imgIconCritical = iconLabel(this, QStyle::SP_MessageBoxCritical);
    imgIconExclamation = iconLabel(this, QStyle::SP_MessageBoxWarning);
    imgIconInfo = iconLabel(this, QStyle::SP_MessageBoxInformation);
    imgIconQuestion = iconLabel(this, QStyle::SP_MessageBoxQuestion);

    lblMessage = new QLabel(this);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps a message that contains angle brackets from being read as markup.
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);

    chkNotAgain = new QCheckBox(QStringLiteral("Do not display this again"), this);
    cmdButton1 = new QPushButton(this);
    cmdButton2 = new QPushButton(this);
    // Enter always means the right button, whichever button has the focus.
    cmdButton1->setAutoDefault(false);
    cmdButton2->setAutoDefault(false);
    cmdButton2->setDefault(true);
    connect(cmdButton1, &QPushButton::clicked, this, [this] { press(1); });
    connect(cmdButton2, &QPushButton::clicked, this, [this] { press(2); });
}

void Window::press(int button)
{
    // Noted before hiding, because hiding ends the loop in exec and Display reads the value right
    // afterwards.
    pressedButton_ = button;
    hide();
}

void Window::reject()
{
    if (!cmdButton1->isHidden())
        press(1);
    else if (!cmdButton2->isHidden())
        press(2);
    else
        press(0);
}

int Window::Display(const QString& message, int flags, bool notAgain)
{
    for (QWidget* control : {static_cast<QWidget*>(imgIconCritical), static_cast<QWidget*>(imgIconExclamation),
                             static_cast<QWidget*>(imgIconInfo), static_cast<QWidget*>(imgIconQuestion),
                             static_cast<QWidget*>(cmdButton1), static_cast<QWidget*>(cmdButton2)})
        control->hide();
    // Unticked for each message, so an earlier tick can't leak into this answer.
    chkNotAgain->setVisible(notAgain);
    chkNotAgain->setChecked(false);

    imgIconCritical->setVisible(flags & 0x10);
    imgIconExclamation->setVisible(flags & 0x20);
    imgIconInfo->setVisible(flags & 0x40);
    imgIconQuestion->setVisible(flags & 0x80);
    // Either of the bits 0x10 and 0x20 gives the red banner; otherwise the normal one shows, so
    // exactly one of the two is visible.
    imgTopRed->setVisible(flags & 0x30);
    imgTop->setVisible(!(flags & 0x30));

    // The lowest button bit wins when several are set. With none, both buttons stay hidden, and
    // Esc or a close ends the box through press(0).
    int buttonBit = 0;
    if (flags & 0x01) {
        buttonBit = 0x01;
        cmdButton2->setText(QStringLiteral("Ok"));
        cmdButton2->show();
    } else if (flags & 0x02) {
        buttonBit = 0x02;
        cmdButton1->setText(QStringLiteral("Cancel"));
        cmdButton2->setText(QStringLiteral("Ok"));
    } else if (flags & 0x04) {
        buttonBit = 0x04;
        cmdButton1->setText(QStringLiteral("No"));
        cmdButton2->setText(QStringLiteral("Yes"));
    } else if (flags & 0x08) {
        buttonBit = 0x08;
        cmdButton1->setText(QStringLiteral("Cancel"));
        cmdButton2->setText(QStringLiteral("Retry"));
    }
    if (buttonBit > 0x01) {
        cmdButton1->show();
        cmdButton2->show();
    }

    const QStringList lines = wrapMessage(message, lblMessage->font(), messageWidth);
    // The label doesn't wrap by itself, so the lines counted here are the lines drawn and the
    // computed height fits them.
    lblMessage->setText(lines.join(u'\n'));
    const int messageHeight = static_cast<int>(lines.size()) * lblMessage->fontMetrics().lineSpacing();
    lblMessage->setGeometry(messageLeft, messageTop, messageWidth, messageHeight);

    // With a line spacing of 15, one line puts the buttons at 32 + 15 + 32 = 79. The outer height
    // is then 79 + 25 + 38 = 142, of which 142 - 19 - 6 = 117 lies inside the frame. With the
    // check box the buttons move to 100 and the box stands at 100 - 21 - 16 = 63.
    int buttonTop = messageTop + messageHeight + messageGap;
    if (notAgain)
        buttonTop += notAgainHeight;
    cmdButton1->setGeometry(leftButtonLeft, buttonTop, buttonWidth, buttonHeight);
    cmdButton2->setGeometry(rightButtonLeft, buttonTop, buttonWidth, buttonHeight);
    outerHeight_ = buttonTop + buttonHeight + bottomMargin;
    setFixedHeight(outerHeight_ - captionHeight - 2 * frameBorder);
    if (notAgain)
        chkNotAgain->setGeometry(notAgainLeft, buttonTop - notAgainHeight - notAgainGap, notAgainWidth, notAgainHeight);

    // Just the first message is centred; for later ones this code leaves the position alone.
    if (!shownBefore_) {
        shownBefore_ = true;
        dialogControls::centreOnScreen(this, QSize(outerWidth, outerHeight_));
    }

    pressedButton_ = 0;
    // isHidden is asked because isVisible is false for every child until the window itself is
    // shown.
    if (!cmdButton2->isHidden())
        cmdButton2->setFocus();
    exec();

    int result = 0;
    // Flags 0x84 offer No and Yes: Yes gives 4 and No gives 8, and a ticked box adds 0x20, so Yes
    // becomes 36.
    if (pressedButton_ == 2)
        result = buttonBit == 0x08 ? 16 : buttonBit == 0x04 ? 4 : buttonBit ? 1 : 0;
    else if (pressedButton_ == 1)
        result = buttonBit == 0x04 ? 8 : buttonBit ? 2 : 0;
    if (notAgain && chkNotAgain->isChecked())
        result |= 0x20;
    return result;
}

void Load()
{
    window = std::make_unique<Window>();
    // Only a person can answer the box: on the display-less platform the messages go to the log.
    installed = QGuiApplication::platformName() != QStringLiteral("offscreen");
    if (installed)
        install(window.get());
}

void Unload()
{
    // Withdrawn before the window is destroyed, so that no pointer to a dead window stays
    // installed. If Load installed nothing, nothing is withdrawn.
    if (installed)
        install(nullptr);
    installed = false;
    window.reset();
}

} // namespace frmDialog
