/*
 * Shows a modal window with version, notice and link over a painted picture, and scrolls a list of
 * credits in a box near its foot. The constructor places the controls and collects the lines.
 * Showing the window starts a timer whose ticks move one shared position, which the box reads when
 * it paints; hiding the window stops the timer. The button, the keys, a window close and a click
 * on the notice all leave through closeClick, so the modal showing is ended in one place.
 */
#include "ui/frmAbout.h"
#include "core/appInfo.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "core/modStrings.h"
#include "ui/ctlSeparator.h"
#include "ui/dialogControls.h"
#include "ui/frmMain.h"
#include "ui/frmSplash.h"
#include "ui/frmTetris.h"
#include "ui/modModal.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace frmAbout {

std::unique_ptr<Window> window;

namespace {

constexpr int clientWidth = 512, clientHeight = 413;
constexpr double creditsPointSize = 8.25;

QLabel* smallLabel(QWidget* parent, const QString& caption, int x, int y, int width, int height)
{
    auto* label = new QLabel(caption, parent);
    QFont font = label->font();
    font.setPointSizeF(6.75);
    label->setFont(font);
    // The window paints its picture behind the labels; an opaque background would cut a rectangle
    // out of it.
    label->setStyleSheet(QStringLiteral("color: rgb(64, 64, 64); background: transparent"));
    label->setGeometry(x, y, width, height);
    return label;
}

// The credits' box: draws the lines from the window's position each time it is painted.
class scrollBox : public QWidget {
public:
    // The box is a child of the window it points to, so the pointer stays valid while the box can
    // paint.
    explicit scrollBox(Window* about) : QWidget(about), about_(about) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const QStringList& lines = about_->creditLines();
        // drawText takes the baseline, not the top of the text, hence the added ascent. Rows
        // wholly outside the box are skipped: at position -100, with rows of 18 pixels in a box 61
        // high, row 4 ends at -10 and row 9 starts at 62, so rows 5 to 8 are drawn.
        const int ascent = fontMetrics().ascent();
        for (int j = 0; j < lines.size(); ++j) {
            const int top = about_->scrollY() + about_->lineHeight() * j;
            if (top + about_->lineHeight() >= 0 && top < height())
                p.drawText(0, top + ascent, lines[j]);
        }
    }

private:
    Window* about_;
};

} // namespace

Window::Window()
{
    setWindowTitle(QStringLiteral("About ") + appProjectName);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(clientWidth, clientHeight);

    lblVersion = smallLabel(this, modStrings::versionText(), 108, 212, 369, 13);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblDebugFlags = smallLabel(this, QString(), 104, 224, 373, 13);
    lblDebugFlags->setAlignment(Qt::AlignRight | Qt::AlignTop);
    for (QLabel* label : {lblVersion, lblDebugFlags})
        label->setFixedHeight(std::max(13, label->fontMetrics().height()));
    ctlSeparator1 = new ctlSeparator(this);
    // Runs from -4 to 521 in a window 512 wide, so both ends of the line lie out of view.
    ctlSeparator1->setGeometry(-4, 256, 525, 2);
    lblCopyright = smallLabel(this,
                              QStringLiteral("Vorlan is free software of its developers, who hold its copyright.\n"
                                             "It comes with no warranty; you may use, copy and share it freely.\n"
                                             "The tools it runs are their authors' own, under their own licences."),
                              16, 272, 477, 37);
    lblCopyright->setCursor(Qt::PointingHandCursor);
    lblCopyright->installEventFilter(this);

    const QString address = websiteAddress + u'/';
    lblURL = dialogControls::linkLabel(this, address, QColor(0, 0, 255), [this] { urlClick(); });
    lblURL->setToolTip(QStringLiteral("This site has monies!"));
    lblURL->setGeometry(16, 312, std::max(197, lblURL->sizeHint().width()), 17);

    picScroll = new scrollBox(this);
    QFont credits = picScroll->font();
    credits.setPointSizeF(creditsPointSize);
    picScroll->setFont(credits);
    picScroll->setGeometry(16, 340, 313, 61);
    lineHeight_ = static_cast<int>(nearest(creditsPointSize + 10));

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setDefault(true);
    cmdClose->setGeometry(348, 376, 153, 25);
    connect(cmdClose, &QPushButton::clicked, this, &Window::closeClick);

    // The timer is only prepared here; showEvent starts it.
    scrollTimer = new QTimer(this);
    scrollTimer->setInterval(scrollTickMs);
    connect(scrollTimer, &QTimer::timeout, this, &Window::scrollStep);

    // The first row is blank. On showing it stands at 61 - 18 = 43, which puts the first text row
    // at 61, just below the visible part, so that text enters with the first tick.
    creditLines_ = QStringList{QString()};
    const char* const lines[] = {
        "DVDAuthor by Scott Smith and others", "https://dvdauthor.sourceforge.net", "",
        "FFmpeg by the FFmpeg developers", "https://ffmpeg.org/", "",
        "mplex (MJPEG Tools) by the MJPEG Tools team", "",
        "Icons and pictures by the Vorlan developers", nullptr, "",
        "growisofs (dvd+rw-tools) by Andy Polyakov", "http://fy.chalmers.se/~appro/linux/DVD+RW/", "",
        "mkvextract (MKVToolNix) by Moritz Bunkus", "https://mkvtoolnix.download/", "",
        "p7zip (7-Zip) by Igor Pavlov and the p7zip team", "http://p7zip.sourceforge.net/", "",
        "AC-3 delay tool by the Vorlan developers", nullptr, "",
        "Pulldown tool by the Vorlan developers", nullptr, "",
        "mpgtx by Laurent Alacoque", "http://mpgtx.sourceforge.net/", "",
        "CPU facts by the Vorlan developers", nullptr, "",
        "Tray icon: Qt by The Qt Company and contributors", "",
        "bmp2png by the Vorlan developers", "",
        "Special thanks to",
        "The Debian project", "The Qt Project", "The GNU Compiler Collection", "CMake", "GoogleTest",
        "zlib", "fontconfig", "The DejaVu fonts", "cdrkit (genisoimage)", "lsdvd"};
    // nullptr stands for the program's own website, where the tools of ours are found.
    for (const char* line : lines)
        addCreditLine(line ? QString::fromUtf8(line) : websiteAddress);
    // Sixteen blank rows of 18 pixels take 288 ticks, about 16 seconds at 55 ms, during which the
    // box is empty before the credits begin again.
    for (int i = 0; i < 16; ++i)
        addCreditLine(QString());

    dialogControls::centreOnScreen(this, size());
}

void Window::addCreditLine(const QString& text) { creditLines_.append(text); }

void Window::scrollStep()
{
    // The 64 rows of 18 pixels give a limit of -1152, where the last row has just left the top.
    // The position then becomes 61, the box height, with all rows below the visible part.
    const int limit = -(lineHeight_ * static_cast<int>(creditLines_.size()));
    if (--scrollY_ <= limit)
        scrollY_ = picScroll->height();
    picScroll->update();
}

void Window::paintEvent(QPaintEvent*)
{
    // Made at the first paint and kept for the rest of the run, so that repaints don't build it
    // again.
    static const QPixmap picture = frmSplash::splashPicture();
    QPainter(this).drawPixmap(0, 0, picture);
}

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. They must not restart the credits; hideEvent ignores its own kind likewise.
    if (event->spontaneous())
        return;
    scrollY_ = picScroll->height() - lineHeight_;
    scrollRunning_ = true;
    scrollTimer->start();
    picScroll->update();
}

void Window::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        scrollRunning_ = false;
        scrollTimer->stop();
    }
}

void Window::keyPressEvent(QKeyEvent* event)
{
    // The window is a plain QWidget, without QDialog's handling of Esc and Enter, so the keys are
    // turned into a click here.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        cmdClose->click();
    else
        QWidget::keyPressEvent(event);
}

void Window::closeEvent(QCloseEvent* event)
{
    // Ignored so that Qt doesn't hide the window on its own; the showing has to end through
    // closeClick.
    event->ignore();
    closeClick();
}

bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblCopyright && event->type() == QEvent::MouseButtonRelease) {
        copyrightClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Window::closeClick()
{
    // Just the flag changes here; the timer stops in hideEvent, once the window is hidden.
    scrollRunning_ = false;
    modModal::endModal(this);
}

void Window::copyrightClick()
{
    // About ends its own showing before the game's begins. Without a game window the click simply
    // closes About.
    closeClick();
    if (!frmTetris::window)
        return;
    modModal::showModal(frmTetris::window.get());
    // The About window is gone: the main window takes the focus back.
    if (frmMain::window) {
        frmMain::window->raise();
        frmMain::window->activateWindow();
    }
}

void Window::urlClick() { dialogControls::openAddress(lblURL->text()); }

void Load()
{
    mainLog->Add(QStringLiteral("Loading frmAbout..."), 0);
    window = std::make_unique<Window>();
}

// Destroying the window also deletes its controls and the timer, which are its children.
void Unload() { window.reset(); }

} // namespace frmAbout
