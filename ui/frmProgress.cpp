/*
 * Shows the progress of an encoding run and passes the user's choices on through variables outside
 * the window. Load creates the one window and hands it to install; the constructor builds the
 * controls first and places them afterwards. For a run, Setup resets the icons, the clock and the
 * buttons, Advance moves the busy mark from stage to stage, and Finish stops the clock and enables
 * Close. The stage position is kept between calls, so Setup has to come before the first Advance.
 * A one-second timer drives the elapsed time, and closing is refused until unload has set its
 * flag.
 */
#include "ui/frmProgress.h"
#include "ui/dialogControls.h"
#include "ui/frmTetris.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modPipes.h"
#include "core/modStrings.h"
#include "encode/modEncode.h"
#include "model/clsProject.h"
#include "ui/ctlSeparator.h"
#include "ui/frmDialog.h"
#include "ui/modUtilWindows.h"
#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace frmProgress {

std::unique_ptr<Window> window;

namespace {

constexpr int bannerTop = 0, columnTop = 32, rowGap = 6, margin = 12, closeHeight = 25;
// The status lines start 8 pixels below the bar: 308 + 21 + 8 = 337.
constexpr int statusTop = Window::barTop + Window::barHeight + 8, percentWidth = 90;
constexpr int toolbarIcon = 24;

// The window's pictures, drawn here: the two stage icons, the toolbar's three and the program's.
QPixmap drawn(int size, const std::function<void(QPainter&)>& draw)
{
    QPixmap picture(size, size);
    // A new QPixmap holds undefined pixels, so it is cleared before anything is painted;
    // transparent keeps the background visible around the shape.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return picture;
}

// The points are pixels in a 16 by 16 square and do not scale: a change of iconSize needs new
// points here and in busyIcon. The toolbar pictures depend on toolbarIcon in the same way.
QPixmap doneIcon()
{
    return drawn(Window::iconSize, [](QPainter& p) {
        p.setPen(QPen(QColor(24, 140, 48), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    });
}

QPixmap busyIcon()
{
    return drawn(Window::iconSize, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(32, 96, 200));
        p.drawPolygon(QPolygonF({QPointF(4, 2.5), QPointF(13, 8), QPointF(4, 13.5)}));
    });
}

QIcon abortIcon()
{
    return drawn(toolbarIcon, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 32, 32));
        p.drawEllipse(QRectF(2, 2, 20, 20));
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(16, 16));
        p.drawLine(QPointF(16, 8), QPointF(8, 16));
    });
}

QIcon trayIcon()
{
    return drawn(toolbarIcon, [](QPainter& p) {
        p.setPen(QPen(QColor(48, 64, 96), 1.5));
        p.setBrush(QColor(232, 240, 252));
        p.drawRect(QRectF(2.5, 3.5, 19, 13));
        p.fillRect(QRectF(3, 4, 18, 3), QColor(64, 112, 192));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(48, 64, 96));
        p.drawPolygon(QPolygonF({QPointF(8, 17), QPointF(16, 17), QPointF(12, 22)}));
    });
}

QIcon gameIcon()
{
    return drawn(toolbarIcon, [](QPainter& p) {
        const QColor colours[] = {QColor(224, 64, 64), QColor(64, 160, 64), QColor(64, 96, 224), QColor(232, 176, 32)};
        const QPoint cells[] = {{0, 2}, {1, 2}, {2, 2}, {1, 1}, {3, 1}, {3, 2}, {3, 0}, {0, 1}};
        // Two cells in a row of the table share a colour, through i / 2. Cells lie 5 pixels apart
        // and are 4 wide, which leaves a gap of 1. For i = 5 the cell (3, 2) is painted at x = 2 +
        // 15 = 17, y = 4 + 10 + 2 = 16 in colours[2].
        for (int i = 0; i < 8; ++i)
            p.fillRect(QRect(2 + cells[i].x() * 5, 4 + cells[i].y() * 5 + 2, 4, 4), colours[i / 2]);
    });
}

QIcon programIcon()
{
    return drawn(32, [](QPainter& p) {
        QRadialGradient shine(QPointF(12, 10), 20);
        shine.setColorAt(0, QColor(250, 250, 255));
        shine.setColorAt(1, QColor(150, 170, 210));
        p.setPen(QPen(QColor(80, 90, 120), 1));
        p.setBrush(shine);
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QRectF(12, 12, 8, 8));
    });
}

QLabel* label(QWidget* parent, const QString& text, int left, int top, int width, int lines = 1)
{
    auto* l = new QLabel(text, parent);
    // By default a QLabel guesses whether its text is rich text; as plain text, a title or path
    // with angle brackets is shown as it stands.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(left, top, width, l->fontMetrics().height() * lines + 2);
    return l;
}

// A status line too long for its label (a deep path) loses its middle, not its end; the whole
// text stays in the tooltip.
void showLine(QLabel* line, const QString& text)
{
    // The text is cut to the label's width at this moment and is not cut again on a resize, so
    // layOutColumns must have set the final width before a status is shown.
    const QString shown = line->fontMetrics().elidedText(text, Qt::ElideMiddle, line->width());
    line->setText(shown);
    line->setToolTip(shown == text ? QString() : text);
}

// Texts of the run may hold CR LF between lines; a label breaks at LF alone.
QString shownLines(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}

// Example across the wrap: now = 5 and last = 4294967290 give 11, the 6 ms up to the wrap and the
// 5 after it. Only gaps shorter than one full turn of the counter come out right.
uint32_t tickDifference(uint32_t now, uint32_t last) { return now - last; }

uint32_t tickCount()
{
    // The clock starts at the first call and is shared by later ones, so readings count from that
    // call. Only the difference of two readings has a meaning.
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return static_cast<uint32_t>(clock.elapsed());
}

// The value is kept when the range changes, so the bar moves: value 50 shows half at a maximum of
// 100 and a quarter after setMax(200).
void barControl::setMax(float newMax)
{
    max_ = newMax;
    show();
}

void barControl::setValue(float newValue)
{
    value_ = newValue;
    show();
}

void barControl::show()
{
    // The control counts whole steps: it shows the share of the range in ten thousandths. A range
    // of 0 shows an empty bar (Qt would animate it as busy).
    constexpr int steps = 10000;
    // The maximum has to be set before the value, because QProgressBar ignores a value outside its
    // range and its own default maximum is 100.
    bar_->setMaximum(steps);
    // Value 50 of 200 gives 0.25 and so step 2500. A value above the maximum shows a full bar, a
    // negative one an empty bar, and a maximum of 0 or less never reaches the division.
    const float share = max_ > 0 ? std::clamp(value_ / max_, 0.0f, 1.0f) : 0.0f;
    bar_->setValue(static_cast<int>(share * steps));
}

// bar_ has no control behind it until buildStatus, so its setters must not be called earlier.
// layOutColumns measures controls from all three build methods and therefore comes after them.
Window::Window() : bar_(nullptr)
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint);
    setWindowIcon(programIcon());
    buildStages();
    buildStatus();
    buildActions();
    setWindowTitle(appProjectName + QStringLiteral(" Progress"));
    layOutColumns();
    modUtil::enableCloseButton(this, false);
}

// The banner and the seven stages, each an icon and its name.
void Window::buildStages()
{
    imgTop = new QLabel(this);
    imgTop->setPixmap(frmDialog::bannerPicture(false));
    imgTop->setGeometry(0, bannerTop, 800, 21);

    iconDone_ = doneIcon();
    iconBusy_ = busyIcon();
    // The order is that of imgProgress, and Advance relies on it: its audio-only jump goes to
    // index 2, "Encode audio".
    const char* const names[] = {"Prepare files", "Encode video", "Encode audio", "Combine sources",
                                 "Add subtitles", "Author DVD", "Finalize"};
    std::array<QLabel*, 7> names_{};
    for (int i = 0; i < 7; ++i) {
        const int top = iconTop + i * iconStep;
        imgProgress[i] = new QLabel(this);
        imgProgress[i]->setGeometry(iconLeft, top, iconSize, iconSize);
        names_[i] = label(this, QString::fromLatin1(names[i]), labelLeft, top, 300);
        // Centres the name on its icon. A label 20 pixels high gives (16 - 20) / 2 = -2 and starts
        // 2 pixels above the icon.
        names_[i]->move(labelLeft, top + (iconSize - names_[i]->height()) / 2);
    }
    lblPrepare = names_[0];
    lblEncVideo = names_[1];
    lblEncAudio = names_[2];
    lblCombine = names_[3];
    lblAddSubs = names_[4];
    lblAuthor = names_[5];
    lblFinalize = names_[6];
}

// The bar with its percentage and the two status lines.
void Window::buildStatus()
{
    prgBarControl = new QProgressBar(this);
    prgBarControl->setTextVisible(false);
    prgBarControl->setMinimum(0);
    // Replaces the wrapper made without a control. bar_ itself stays the same member, so a
    // reference from prgBar() remains valid as long as the window lives.
    bar_ = barControl(prgBarControl);
    bar_.setMax(100);

    lblPrctControl = label(this, QString(), 0, statusTop, percentWidth, 2);
    lblPrctControl->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblStatus = label(this, QString(), barLeft, statusTop, 100);
    lblSubStatus = label(this, QString(), barLeft, statusTop + lblStatus->height(), 100);

    ctlSeparator1 = new ctlSeparator(this);
    ctlSeparator1->setOrientation(1);
}

// The right column's controls: the toolbar, the two lists, the elapsed time and Close; the clock
// and the tray icon.
void Window::buildActions()
{
    tlbActions = new QToolBar(this);
    tlbActions->setOrientation(Qt::Vertical);
    tlbActions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tlbActions->setIconSize(QSize(toolbarIcon, toolbarIcon));
    const QString before(8, u' '), after(2, u' ');
    // The order of these four entries, separator included, fixes the numbers used elsewhere: 1
    // Abort, 2 tray, 3 separator, 4 game. toolbarClick and the calls of toolbarButton(1) must
    // change with it.
    tlbActions->addAction(abortIcon(), before + QStringLiteral("Abort") + after);
    tlbActions->addAction(trayIcon(), before + QStringLiteral("Minimize to tray") + after);
    tlbActions->addSeparator();
    tlbActions->addAction(gameIcon(), before + QStringLiteral("Entertain me") + after);
    connect(tlbActions, &QToolBar::actionTriggered, this, &Window::toolbarClick);
    // Abort, the tray and the game are reached by Tab as well, ahead of the two lists.
    dialogControls::tabThrough(tlbActions, tlbActions);

    lblProcPriority = label(this, QStringLiteral("Process priority"), 0, 0, 100);
    cmbPriority = new QComboBox(this);
    cmbPriority->addItems({QStringLiteral("Above normal"), QStringLiteral("Normal"), QStringLiteral("Below normal"),
                           QStringLiteral("Idle")});
    // Connected after the items are added: the first item added to an empty list becomes current
    // and emits this signal, and priorityClick would then write to the project while the window is
    // still being built.
    connect(cmbPriority, &QComboBox::currentIndexChanged, this, &Window::priorityClick);
    lblWhenDone = label(this, QStringLiteral("When done..."), 0, 0, 100);
    cmbWhenDone = new QComboBox(this);
    cmbWhenDone->addItems({QStringLiteral("Do nothing"), QStringLiteral("Shut down"), QStringLiteral("Reboot"),
                           QStringLiteral("Enter stand by")});
    lblElapsed = label(this, QString(), 0, 0, 100, 2);
    lblElapsed->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setDefault(true);
    cmdClose->setEnabled(false);
    connect(cmdClose, &QPushButton::clicked, this, &Window::closeClick);

    tElapsed = new QTimer(this);
    tElapsed->setInterval(1000);
    connect(tElapsed, &QTimer::timeout, this, &Window::tick);

    Tray = new QSystemTrayIcon(this);
    connect(Tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double click can arrive as Trigger and then DoubleClick; the second call of
        // restoreFromTray finds nothing left to do. Other reasons, such as a right click, are
        // ignored.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            restoreFromTray();
    });
}

void Window::layOutColumns()
{
    // The right column: the toolbar as wide as its widest button, the lists and the elapsed time as
    // wide as the toolbar, Close 16 wider; the separator 24 to the left of it, the bar ending 24
    // before the separator, the status lines beside the percentage.
    int buttonWidth = 0;
    for (QAction* action : tlbActions->actions())
        if (QWidget* button = tlbActions->widgetForAction(action); button && !action->isSeparator())
            buttonWidth = std::max(buttonWidth, button->sizeHint().width());
    tlbActions->setFixedWidth(buttonWidth + 4);
    // With the present places this is 24 + 385 + 48 = 457, which puts the separator at 433 and the
    // bar's right end at 409. The percentage, 90 wide, starts at 319 and ends level with the bar.
    const int columnLeft = barLeft + barWidth + 2 * columnGap;
    const int columnWidth = tlbActions->width();
    tlbActions->setGeometry(columnLeft, columnTop, columnWidth, tlbActions->sizeHint().height());
    // The height stays 0 until the window's inner height is known at the end of this method.
    ctlSeparator1->setGeometry(columnLeft - columnGap, columnTop, 2, 0);
    prgBarControl->setGeometry(barLeft, barTop, barWidth, barHeight);
    lblPrctControl->move(barLeft + barWidth - percentWidth, statusTop);
    lblStatus->resize(barWidth - percentWidth - columnGap, lblStatus->height());
    lblSubStatus->resize(lblStatus->width(), lblSubStatus->height());

    int top = tlbActions->geometry().bottom() + 1 + 2 * rowGap;
    for (QWidget* control : {static_cast<QWidget*>(lblProcPriority), static_cast<QWidget*>(cmbPriority),
                             static_cast<QWidget*>(lblWhenDone), static_cast<QWidget*>(cmbWhenDone),
                             static_cast<QWidget*>(lblElapsed)}) {
        // The labels got their height from label(), but the lists have not been sized yet, so
        // theirs comes from the size hint. The gap is 2 below a label and 12 below a list, which
        // keeps each caption close to its list.
        const int height = qobject_cast<QComboBox*>(control) ? control->sizeHint().height() : control->height();
        control->setGeometry(columnLeft, top, columnWidth, height);
        top += height + (qobject_cast<QComboBox*>(control) ? 2 * rowGap : 2);
    }
    const int leftBottom = lblSubStatus->geometry().bottom() + 1;
    // Close ends level with the lower status line, unless the right column reaches further down.
    // With leftBottom = 375 it starts at 350, but at 366 if top is 360.
    const int closeTop = std::max(top + rowGap, leftBottom - closeHeight);
    cmdClose->setGeometry(columnLeft, closeTop, columnWidth + 16, closeHeight);
    const int innerHeight = closeTop + closeHeight + margin;
    ctlSeparator1->resize(2, innerHeight - margin - columnTop);
    setFixedSize(cmdClose->geometry().right() + 1 + margin, innerHeight);
}

// Returns null for an index outside 1 to the number of entries. The calls with 1 use the result
// unchecked, which holds as long as buildActions adds Abort first.
QAction* Window::toolbarButton(int index) const
{
    const QList<QAction*> buttons = tlbActions->actions();
    return index >= 1 && index <= buttons.size() ? buttons[index - 1] : nullptr;
}

void Window::Setup()
{
    stageIndex_ = 0;
    for (QLabel* icon : imgProgress)
        icon->clear();
    audioSkip_ = project->AudioEncodeOnly ? 1 : 0;
    imgProgress[0]->setPixmap(iconBusy_);
    toolbarButton(1)->setEnabled(true);
    cmdClose->setEnabled(false);
    cmbWhenDone->setCurrentIndex(0);
    // A change of position runs priorityClick, which writes the same value back to the project and
    // sets the pending priority. If the position is already current, no signal comes.
    cmbPriority->setCurrentIndex(project->encodePriority);
    updateCaption();
    elapsedMs_ = 0;
    // Must precede tick, which adds the time since lastTick_; otherwise the time since the last
    // run's final tick would count in the new one. The direct call shows the starting time without
    // waiting a second for the timer.
    lastTick_ = tickCount();
    tick();
    tElapsed->start();
}

void Window::resetStatus()
{
    lblStatus->clear();
    lblSubStatus->clear();
    setLblPrct(QString());
    bar_.setValue(0);
    prgBarControl->hide();
}

void Window::setStatus(const QString& message) { showLine(lblStatus, message); }

void Window::setSubStatus(const QString& message) { showLine(lblSubStatus, message); }

void Window::Advance()
{
    // On entry stageIndex_ must be 0 to 6, as it indexes the seven icons. In a full run six calls
    // bring the busy mark to "Finalize", and the seventh marks that done and returns with 7. In an
    // audio-only run the first call goes from 0 to 2, and the second marks icon 2 done and stops
    // at the audioSkip_ check.
    imgProgress[stageIndex_]->setPixmap(iconDone_);
    ++stageIndex_;
    if (stageIndex_ > 6)
        return;
    if (project->AudioEncodeOnly) {
        // An audio-only run jumps from the preparation to the audio icon once, then marks no more.
        if (audioSkip_ <= 0)
            return;
        stageIndex_ = 2;
        --audioSkip_;
    }
    imgProgress[stageIndex_]->setPixmap(iconBusy_);
}

void Window::showBar(bool visible) { prgBarControl->setVisible(visible); }

void Window::Finish()
{
    // Brings the window back first, so that a run ending while it is in the tray or minimised is
    // seen.
    restoreFromTray();
    setWindowTitle(appProjectName + QStringLiteral(" - Done"));
    tElapsed->stop();
    cmdClose->setEnabled(true);
    toolbarButton(1)->setEnabled(false);
}

void Window::Show()
{
    // Centred only when it was hidden; a later call while the window is visible leaves it where
    // the user moved it.
    if (!isVisible())
        dialogControls::centreOnScreen(this, frameSize());
    show();
    raise();
}

// repaint draws at once, whereas update would wait for the event loop, which may not run while the
// caller is working.
void Window::Refresh() { repaint(); }

void Window::setLblPrct(const QString& text)
{
    // The text is kept as given, CR LF included, so lblPrct returns what was set and not the form
    // changed for the label.
    percentText_ = text;
    lblPrctControl->setText(shownLines(text));
}

int Window::whenDoneAction() const { return cmbWhenDone->currentIndex(); }

void Window::stopElapsed() { tElapsed->stop(); }

void Window::unload()
{
    // Must be set before close(), because closeEvent refuses the request without it. It is not
    // reset; Unload destroys the window straight afterwards.
    unloading_ = true;
    Tray->hide();
    close();
}

void Window::keyPressEvent(QKeyEvent* event)
{
    // Close is the default button; it takes Enter once the run has ended and it is enabled.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        cmdClose->click();
    else
        QWidget::keyPressEvent(event);
}

void Window::closeEvent(QCloseEvent* event)
{
    // Only the program closes this window; the user returns to the main window through Close.
    if (unloading_)
        event->accept();
    else
        event->ignore();
}

void Window::updateCaption()
{
    setWindowTitle(QStringLiteral("Encoding ") + project->Title + QStringLiteral(" - ") + appProjectName);
}

void Window::abortEncoding()
{
    // An answer of 8 leaves the run as it was. Otherwise Abort is disabled, so it cannot be asked
    // for twice, and two flags are set; nothing is stopped in this method.
    if (frmDialog::Display(QStringLiteral("Are you sure you want to abort the encoding process?"), 132) == 8)
        return;
    toolbarButton(1)->setEnabled(false);
    modEncode::abortRequested = -1;
    childKillRequested = true;
}

void Window::minimizeToTray()
{
    // Without a notification area (as on most bare X servers) the window is minimised instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        return;
    }
    // The icon must be set before show, since Qt needs one to display a tray entry.
    Tray->setIcon(windowIcon());
    Tray->setToolTip(appProjectName + QStringLiteral(" Progress"));
    Tray->show();
    hide();
}

// Undoes both ways of minimizeToTray, the tray and the plain minimising. On a window in its normal
// state it does nothing, so Finish can call it without a check.
void Window::restoreFromTray()
{
    if (Tray->isVisible()) {
        show();
        Tray->hide();
    }
    if (isMinimized())
        showNormal();
}

void Window::tick()
{
    const uint32_t now = tickCount();
    // Adding up short differences in 64 bits lets the total run past the 32-bit tick's wrap. The
    // display takes whole seconds: 1999 ms show as 1.
    elapsedMs_ += tickDifference(now, lastTick_);
    lblElapsed->setText(shownLines(QStringLiteral("Time elapsed:\r\n") +
                                   modStrings::durationText(static_cast<float>(elapsedMs_ / 1000))));
    lastTick_ = tickCount();
}

void Window::toolbarClick(QAction* button)
{
    // indexOf gives -1 for an unknown action, which becomes 0 and falls to the default.
    switch (tlbActions->actions().indexOf(button) + 1) {
    case 1:
        abortEncoding();
        break;
    case 2:
        minimizeToTray();
        break;
    case 4:
        // Beside the run, not over it: the run goes on while the game is played.
        if (frmTetris::window) {
            frmTetris::window->show();
            frmTetris::window->raise();
            frmTetris::window->activateWindow();
        }
        break;
    default:
        break;
    }
}

void Window::priorityClick(int position)
{
    // A combo box reports -1 when nothing is selected; that must not reach the project or the
    // runner as a priority.
    if (position < 0)
        return;
    // The runner takes the list position and gives the running tool its priority.
    modPipes::pendingPriority = position;
    project->encodePriority = position;
}

void Window::closeClick()
{
    // Hidden and not closed: closeEvent would refuse, and the same instance serves the next run.
    hide();
    frmMain::Show();
}

void Load()
{
    mainLog->Add(QStringLiteral("Loading frmProgress..."), 0);
    window = std::make_unique<Window>();
    install(window.get());
}

void Unload()
{
    // install got a bare pointer in Load, so it is given null before the window is destroyed. The
    // check allows a call when no window was loaded.
    install(nullptr);
    if (window)
        window->unload();
    window.reset();
}

} // namespace frmProgress
