/*
 * Runs the main window, where a project's titles are listed, edited and sent to be encoded. The
 * global project holds the data: most commands change it and then call refreshTitleList, which
 * rebuilds the list, destination box, meter and information from it, while the move commands shift
 * project and list together. Row numbers serve as title indexes, so both must keep the same order.
 * Create DVD passes through a table of checks that share one encodeGate, and the first refusal
 * ends it. Load needs the project to exist, since it fills the window at once.
 */
#include "ui/frmMain.h"
#include "core/appInfo.h"
#include "ui/frmAbout.h"
#include "core/clsCommonDialog.h"
#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "core/clsFilterList.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modDestinationFiles.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modShellEx.h"
#include "core/modStrings.h"
#include "core/modUtil.h"
#include "core/modUtilTools.h"
#include "encode/modEncodeChecks.h"
#include "platform/fileLock.h"
#include "model/clsProject.h"
#include "render/clsSubFile.h"
#include "render/modSubFacts.h"
#include "render/modUtilPictures.h"
#include "ui/ctlFancyList.h"
#include "ui/dialogControls.h"
#include "ui/editToolbar.h"
#include "ui/frmProjectSettings.h"
#include "ui/frmTitle.h"
#include "ui/frmMenuSettings.h"
#include "ui/modMain.h"
#include "ui/modModal.h"
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStorageInfo>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <tuple>

namespace frmMain {

std::unique_ptr<Window> window;

namespace {

const QString projectFilter = QStringLiteral("Vorlan project (*.vlproj)|*.vlproj|All files (*.*)|*.*");
// Has to stay in lower case, because projectFileName compares it with the lower-cased end of the
// chosen name.
const QString projectExtension = QStringLiteral(".vlproj");

// The open and save dialogs' flags as the system names them.
constexpr int32_t OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_ALLOWMULTISELECT = 0x200,
                  OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000, OFN_NOREADONLYRETURN = 0x8000,
                  OFN_EXPLORER = 0x80000, OFN_LONGNAMES = 0x200000;

// Works on the text of the path alone: "/data/dvd/" and "/data/x/../dvd" both become "/data/dvd",
// which makes paths comparable with ==.
QString cleaned(const QString& path) { return QDir::cleanPath(path); }

// Compares a folder with the root of the file system it lies on. With a disk mounted at
// /media/disk, that folder gives true and /media/disk/dvd gives false. The canonical path makes a
// link to a mount point count as well, and a folder that does not exist gives false.
bool isMountRoot(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    const QStorageInfo storage(path);
    return storage.isValid() && cleaned(storage.rootPath()) == cleaned(info.canonicalFilePath());
}

QFont smallFont(const QWidget* w, double points)
{
    QFont font = w->font();
    font.setPointSizeF(points);
    return font;
}

} // namespace

// Major and minor are joined without a separator: 1, 2 and 34 give "v=12&b=34".
QString updateAddress(int major, int minor, int revision)
{
    return websiteAddress + QStringLiteral("/update.php?v=") + QString::number(major) + QString::number(minor) +
           QStringLiteral("&b=") + QString::number(revision);
}

// Tells whether a folder is unfit to be emptied for a run. An empty or relative path counts as
// shared, as do the root and a mount point. The folders in the list match only as themselves, so a
// folder inside the home folder can still be used.
bool isSharedFolder(const QString& folder)
{
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return true;
    const QString path = cleaned(folder);
    if (path == u"/" || isMountRoot(path))
        return true;
    const QStringList shared = {QDir::homePath(), modUtil::specialFolder(1), modUtil::specialFolder(4), appPath, dataPath,
                                tempPath};
    for (const QString& own : shared)
        if (!own.isEmpty() && cleaned(own) == path)
            return true;
    return false;
}

// ---- the meter

meterBox::meterBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// Draws into a buffer that paintEvent copies, so a repaint needs no new calculation. It has to be
// called again whenever the widget's size changes. Without any area the buffer is dropped.
void meterBox::drawMeter(float usedPercent, bool full)
{
    const int W = width(), H = height();
    if (W <= 0 || H <= 0) {
        buffer_ = QImage();
        return;
    }
    buffer_ = QImage(W, H, QImage::Format_RGB32);
    buffer_.fill(palette().color(QPalette::Dark));
    // The first filled row, counted from the top: at 25 percent and a height of 200 it is 75 * 200
    // / 100 = 150, so the lowest 50 rows are coloured.
    const int y0 = int(nearest((100.0 - usedPercent) * H / 100.0));
    QPainter painter(&buffer_);
    const QColor body = full ? QColor(255, 63, 31) : QColor(244, 191, 43);
    const QColor light = full ? QColor(255, 127, 63) : QColor(244, 227, 53);
    const QColor dark = full ? QColor(192, 31, 0) : QColor(191, 139, 38);
    painter.fillRect(QRect(0, y0, W, H - y0), body);
    painter.fillRect(QRect(0, y0, 2, H - y0), light);
    painter.fillRect(QRect(W - 7, y0, 7, H - y0), dark);
    update();
}

void meterBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget is marked as painting all its pixels itself, so Qt does not clear it first. Until
    // the buffer has been redrawn for a new size, the whole area is filled with the background
    // colour instead.
    if (buffer_.size() == size())
        painter.drawImage(0, 0, buffer_);
    else
        painter.fillRect(rect(), palette().color(QPalette::Dark));
}

// ---- the window

Window::Window()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vorlan"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveDVDIcon));
    // 759 by 539 is the size with the frame, while resize takes the size without it. The controls
    // do not exist yet, but Qt holds back the resize event of a hidden window until it is shown,
    // and layoutControls needs them all.
    resize(759 - frameWidth, 539 - frameHeight);

    // The order matters in one place: buildProjectInfo widens the toolbar that buildEditColumn
    // makes. The minimum size and the tab order below need the finished controls.
    buildMainToolbar();
    buildTitleList();
    buildEditColumn();
    buildMeter();
    buildProjectInfo();
    buildDestination();

    // Smaller than its design size the window has no room for the edit column above the project
    // information, and narrower than the toolbar it hides commands behind the toolbar's arrow.
    setMinimumSize(std::max(width(), tlbMain->sizeHint().width()), height());

    setTabOrder(flTitles, txtDestFolder);
    setTabOrder(txtDestFolder, cmdBrowseDestFolder);
    // Project settings, Menu settings, Create DVD and the rest have no key of their own: Tab goes on
    // from Browse through both toolbars and back to the list.
    dialogControls::tabThrough(tlbEditFunctions, dialogControls::tabThrough(tlbMain, cmdBrowseDestFolder));
}

// The order of the entries also fixes the numbers that mainButton takes, separators counted: New
// project is 1, Create DVD 8 and Update 12.
void Window::buildMainToolbar()
{
    // The buttons in order, each with its picture from the style, its key and its command; an
    // entry without a caption is a separator.
    const struct {
        QStyle::StandardPixmap picture;
        const char* caption;
        const char* tip;
        int key;
        void (Window::*command)();
    } buttons[] = {
        {QStyle::SP_FileIcon, "New project", "New project (Ctrl+N)", (Qt::CTRL | Qt::Key_N).toCombined(), &Window::newProject},
        {QStyle::SP_DialogOpenButton, "Open project", "Open project (Ctrl+O)", (Qt::CTRL | Qt::Key_O).toCombined(), &Window::openProject},
        {QStyle::SP_DialogSaveButton, "Save project", "Save project (Ctrl+S)", (Qt::CTRL | Qt::Key_S).toCombined(), &Window::saveProject},
        {},
        {QStyle::SP_FileDialogDetailedView, "Project settings", "Project settings", 0, &Window::editProjectSettings},
        {QStyle::SP_FileDialogListView, "Menu settings", "Menu settings", 0, &Window::editMenuSettings},
        {},
        {QStyle::SP_DriveDVDIcon, "Create DVD", "Create DVD", 0, &Window::startEncode},
        {},
        {QStyle::SP_DialogHelpButton, "Guide", "Guide (F1)", Qt::Key_F1, &Window::openGuide},
        {QStyle::SP_MessageBoxInformation, "About", "About", 0, &Window::showAbout},
        {QStyle::SP_BrowserReload, "Update", "Check for a newer version", 0, &Window::openUpdatePage},
    };
    tlbMain = new QToolBar(this);
    tlbMain->setIconSize(QSize(32, 32));
    tlbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlbMain->setMovable(false);
    for (const auto& button : buttons) {
        // An empty pair of braces zeroes the whole entry, so its caption is null.
        if (!button.caption) {
            tlbMain->addSeparator();
            continue;
        }
        QAction* action = tlbMain->addAction(tlbMain->style()->standardIcon(button.picture), QString::fromLatin1(button.caption));
        action->setToolTip(QString::fromLatin1(button.tip));
        // A key of 0 means that the command has no shortcut.
        if (button.key)
            action->setShortcut(QKeySequence(button.key));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, button.command);
    }
}

void Window::buildTitleList()
{
    flTitles = new ctlFancyList(this);
    flTitles->setToolTip(QStringLiteral("Titles: Insert adds, Enter edits, Delete removes, Ctrl+Up/Down moves (with Shift ten places)"));
    connect(flTitles, &ctlFancyList::DblClick, this, &Window::editSelectedTitle);
    // Delete and Enter are taken from the list's own key signal and not as window shortcuts, so
    // pressing them in the destination box does not remove or edit a title.
    connect(flTitles, &ctlFancyList::keyUp, this, &Window::listKeyUp);
    connect(flTitles, &ctlFancyList::filesDropped, this, &Window::addFiles);
}

void Window::buildEditColumn()
{
    tlbEditFunctions = editToolbar(this, {{QStringLiteral("add"), QStringLiteral("  Add title...  "), QStringLiteral("Add title (Insert)")},
                                          {QStringLiteral("edit"), QStringLiteral("  Edit title...  "), QStringLiteral("Edit title (Enter)")},
                                          {QStringLiteral("remove"), QStringLiteral("  Remove title  "), QStringLiteral("Remove title (Delete)")},
                                          {},
                                          {QStringLiteral("up"), QStringLiteral("  Move up  "), QStringLiteral("Move up (Ctrl+Up; with Shift ten places)")},
                                          {QStringLiteral("down"), QStringLiteral("  Move down  "), QStringLiteral("Move down (Ctrl+Down; with Shift ten places)")},
                                          {},
                                          {QStringLiteral("compact"), QStringLiteral("  Compact list  "), QStringLiteral("Compact or expand the list")}});
    // The numbers count the separators, which are 4 and 7; an entry put in between moves those
    // after it.
    connect(editButton(1), &QAction::triggered, this, &Window::addTitles);
    connect(editButton(2), &QAction::triggered, this, &Window::editSelectedTitle);
    connect(editButton(3), &QAction::triggered, this, &Window::removeSelectedTitle);
    // The lambda drops the checked flag of the signal, which would otherwise arrive as the step.
    // Called without a step, the move looks at the Shift key.
    connect(editButton(5), &QAction::triggered, this, [this] { moveTitleUp(); });
    connect(editButton(6), &QAction::triggered, this, [this] { moveTitleDown(); });
    connect(editButton(8), &QAction::triggered, this, &Window::toggleCompactList);
    connect(new QShortcut(QKeySequence(Qt::Key_Insert), this), &QShortcut::activated, this, &Window::addTitles);
    // The shortcuts pass their number of places outright, so moveStep does not look at the
    // keyboard for them.
    for (auto [key, places, up] : {std::tuple{QKeySequence(Qt::CTRL | Qt::Key_Up), 1, true},
                                   std::tuple{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up), 10, true},
                                   std::tuple{QKeySequence(Qt::CTRL | Qt::Key_Down), 1, false},
                                   std::tuple{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down), 10, false}})
        connect(new QShortcut(key, this), &QShortcut::activated, this,
                [this, places, up] { up ? moveTitleUp(places) : moveTitleDown(places); });
}

void Window::buildMeter()
{
    picMeter = new meterBox(this);
    // A child of the meter, so it moves along with it and is painted on top of the drawn level.
    lblPercentage = new QLabel(QStringLiteral("100%"), picMeter);
    lblPercentage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblPercentage->setFont(smallFont(this, 6.75));
    QPalette percentColours = lblPercentage->palette();
    percentColours.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    lblPercentage->setPalette(percentColours);
    lblPercentage->setGeometry(0, 4, meterWidth - 4, lblPercentage->sizeHint().height());
}

void Window::buildProjectInfo()
{
    lblProjectInfo = new QLabel(QStringLiteral("Project Info"), this);
    lblProjectInfo->setFont(smallFont(this, 6.75));
    lblProjectInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The edit column above it is as wide as its widest button, and room for the information.
    lblProjectInfo->setText(QStringLiteral("Harddisk space required\n0000000 Kb"));
    setEditToolbarWidth(tlbEditFunctions, std::max(tlbEditFunctions->width(), lblProjectInfo->sizeHint().width()));
    lblProjectInfo->setText(QStringLiteral("Project Info"));
}

void Window::buildDestination()
{
    lblDestFolder = new QLabel(QStringLiteral("Project destination folder"), this);
    QFont bold = lblDestFolder->font();
    bold.setBold(true);
    lblDestFolder->setFont(bold);
    txtDestFolder = new QLineEdit(this);
    txtDestFolder->setToolTip(QStringLiteral("The folder the DVD is made in"));
    // Runs on each change of the text, typed or set by code, and writes it straight into the
    // project. Code that only displays the folder therefore has to restore Modified afterwards, as
    // refreshTitleList does.
    connect(txtDestFolder, &QLineEdit::textChanged, this, [](const QString& text) {
        project->Modified = true;
        project->destinationDir = text;
    });
    cmdBrowseDestFolder = new QPushButton(QStringLiteral("Browse..."), this);
    cmdBrowseDestFolder->setToolTip(QStringLiteral("Browse for destination folder"));
    connect(cmdBrowseDestFolder, &QPushButton::clicked, this, &Window::browseDestFolder);
}

void Window::showAbout()
{
    if (frmAbout::window)
        modModal::showModal(frmAbout::window.get());
}

void Window::editMenuSettings()
{
    frmMenuSettings::window->Setup();
    modModal::showModal(frmMenuSettings::window.get());
}

// Takes a number counted from 1, as editButton does; one outside the toolbar gives null.
QAction* Window::mainButton(int index) const { return tlbMain->actions().value(index - 1); }
QAction* Window::editButton(int index) const { return tlbEditFunctions->actions().value(index - 1); }

void Window::Show()
{
    show();
    raise();
    activateWindow();
}

void Window::setCaption() { setWindowTitle(appProjectName + QStringLiteral(" - ") + project->Title); }

bool Window::event(QEvent* event)
{
    // The title is read again on each activation, so a change made in another window shows when
    // this one becomes active. The test for a project covers activations while there is none.
    if (event->type() == QEvent::WindowActivate && project)
        setCaption();
    return QWidget::event(event);
}

// ---- placement and layout

void Window::setPlacement(float left, float top, float width, float height, int32_t state)
{
    // The settings hold twips, 15 to a pixel: a width of 11385 is 759 pixels. Width and height are
    // kept at 1 or more.
    const QRect frame(int(nearest(left / 15.0)), int(nearest(top / 15.0)), std::max(1, int(nearest(width / 15.0))),
                      std::max(1, int(nearest(height / 15.0))));
    // Qt places the area inside the frame. Half of frameWidth goes to each side and to the bottom,
    // and what is left of frameHeight lies above as the caption.
    QRect inner(frame.left() + frameWidth / 2, frame.top() + frameHeight - frameWidth / 2,
                std::max(1, frame.width() - frameWidth), std::max(1, frame.height() - frameHeight));
    // A window whose place lies on no screen now comes back on the primary one.
    bool onScreen = false;
    // Touching the free area of one screen is enough for the window to keep its place.
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(frame);
    if (!onScreen)
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            inner.moveTopLeft(primary->availableGeometry().topLeft() + QPoint(frameWidth / 2, frameHeight - frameWidth / 2));
    setGeometry(inner);
    // Only 2 means maximized; another state opens the window at its normal size. The geometry is
    // set first, so it is there to return to when the window is restored.
    setWindowState(state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    // Keeps the given figures beside the geometry they led to, for placement to compare with.
    placed_ = {left, top, width, height, inner};
}

void Window::placement(float& left, float& top, float& width, float& height, int32_t& state) const
{
    // Set before the early return below, so the state is current even when the old figures are
    // given back.
    state = isMaximized() ? 2 : 0;
    // A maximized window reports its normal place, so the settings do not take the screen's size
    // for the window's.
    const QRect inner = isMaximized() && normalGeometry().isValid() ? normalGeometry() : geometry();
    // A window left where it was placed gives back the settings' own figures, to the fraction.
    if (inner == placed_.geometry) {
        // Converting back would shift the figures: a left of 100 twips becomes 7 pixels, and 7 *
        // 15 is 105. A window that was brought onto the primary screen also gives back its old
        // place as long as it is not moved or resized.
        left = placed_.left, top = placed_.top, width = placed_.width, height = placed_.height;
        return;
    }
    left = float((inner.left() - frameWidth / 2) * 15);
    top = float((inner.top() - (frameHeight - frameWidth / 2)) * 15);
    width = float((inner.width() + frameWidth) * 15);
    height = float((inner.height() + frameHeight) * 15);
}

void Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

// Gives the meter and the edit column their fixed widths and the list what is left. Runs on each
// resize and after the information text has changed.
void Window::layoutControls()
{
    // A minimized window keeps the layout it had.
    if (isMinimized())
        return;
    const int W = width(), H = height();
    const int T = tlbMain->sizeHint().height();
    tlbMain->setGeometry(0, 0, W, T);
    const int bw = tlbEditFunctions->width();
    // In a very small window the differences below would turn negative; they stop at 0.
    const auto clamp0 = [](int x) { return std::max(0, x); };
    picMeter->setGeometry(meterLeft, T, meterWidth, clamp0(H - T - 12));
    const int listWidth = clamp0(W - listLeft - bw - 24), listHeight = clamp0(H - T - 64);
    flTitles->setGeometry(listLeft, T, listWidth, listHeight);
    tlbEditFunctions->setGeometry(listLeft + listWidth + 10, T, bw, tlbEditFunctions->sizeHint().height());
    // With the list height of H - T - 64 this comes to H - 36, so the box keeps its distance from
    // the bottom edge and the 28 pixels above it hold the label.
    const int boxTop = T + listHeight + 28;
    const int boxHeight = txtDestFolder->sizeHint().height();
    txtDestFolder->setGeometry(listLeft, boxTop, listWidth, boxHeight);
    cmdBrowseDestFolder->setGeometry(listLeft + listWidth + 8, boxTop, bw, boxHeight);
    const int labelHeight = lblDestFolder->sizeHint().height();
    lblDestFolder->setGeometry(listLeft, boxTop - labelHeight - 4, clamp0(std::max(189, lblDestFolder->sizeHint().width())), labelHeight);
    const int infoHeight = lblProjectInfo->sizeHint().height();
    // Hangs from the lower end of the list, 8 pixels above it. The top depends on the text's
    // height, which is why a new text calls for a new layout.
    lblProjectInfo->setGeometry(listLeft + listWidth + 12, T + listHeight - infoHeight - 8, bw, infoHeight);
    // The meter's buffer has to match its new size.
    drawSizeMeter();
}

// ---- closing

void Window::closeEvent(QCloseEvent* event)
{
    // Shut-down inside an add or a dialog's run would pull the windows from under it.
    if (modModal::closeWaits(this)) {
        event->ignore();
        return;
    }
    // Unsaved changes are asked about here, except in an unattended run, where nobody could
    // answer.
    if (project && project->Modified && !unattended) {
        if (isMinimized())
            showNormal();
        // 8 is the answer that declines, here and in the other questions of this window that test
        // for it.
        if (frmDialog::Display(QStringLiteral("Your project has been modified. Are you sure you want to exit?"), 0x84) == 8) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // A close that arrives while shutDown is still running is accepted and goes no further, so the
    // shut-down is not started twice.
    if (closing_)
        return;
    closing_ = true;
    modMain::shutDown(true);
    // Touches the window after shutDown, so the object must still exist here; Unload sees to that
    // by deferring its deletion.
    closing_ = false;
}

// ---- the title list

void Window::listKeyUp(int key, bool shift)
{
    if (key == Qt::Key_Delete && !shift)
        removeSelectedTitle();
    else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !shift)
        editSelectedTitle();
}

// A step above 0 is used as it is. Otherwise the Shift key decides at the moment of the call, so a
// click on a move button with Shift held goes ten places.
int Window::moveStep(int step) const
{
    if (step > 0)
        return step;
    return QGuiApplication::keyboardModifiers() & Qt::ShiftModifier ? 10 : 1;
}

void Window::addTitles()
{
    const auto chosen = commonDialog->openFile(this, QStringLiteral("Select video file"), videoFileFilter, QString(), QString(),
                                               OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_LONGNAMES | OFN_FILEMUSTEXIST |
                                                   OFN_HIDEREADONLY,
                                               1);
    // Both no result and an empty one mean that nothing was chosen.
    if (!chosen || chosen->Count() == 0)
        return;
    QStringList files;
    for (const auto& [position, path] : chosen->entries())
        files << path.toText();
    addFiles(files);
    // Puts the selection on the last row instead of the one that refreshTitleList has kept. On an
    // empty list the index is -1.
    flTitles->setSelectedItem(flTitles->Count() - 1);
    flTitles->focusOn(flTitles->selectedItem());
}

void Window::addFiles(const QStringList& files)
{
    // Analysing a file yields to the message loop: nothing else may start meanwhile.
    const modModal::step adding;
    setEnabled(false);
    // The first false ends the add, but the titles made before it stay, and the list is still
    // rebuilt and the window enabled again.
    for (const QString& file : files)
        if (!addFileAsTitle(file))
            break;
    refreshTitleList();
    setEnabled(true);
}

// Returns true even for a file that was turned down, so the files after it get their turn. Only a
// clsError or a project that gives no new title returns false and ends the whole add.
bool Window::addFileAsTitle(const QString& path)
{
    std::shared_ptr<clsTitle> added;
    // A title this add made and did not keep goes again, so no title without a video remains.
    const auto removeAdded = [&added] {
        // Looks for the title by identity, from the end of the list. With no title made yet the
        // loop does not run, so the error path can call this at any point.
        for (int32_t i = project->Titles.Count() - 1; added && i >= 0; --i)
            if (project->Titles.Item(i) == added) {
                project->Titles.Remove(i);
                break;
            }
        added.reset();
    };
    try {
        const std::shared_ptr<clsSource> source = project->getSource(path);
        if (!source) {
            frmDialog::Display(path + QStringLiteral(" could not be opened. The file may be corrupted or it's format may be unsupported."), 0x21);
        } else {
            added = project->addTitle();
            if (!added) {
                frmStatus::Hide();
                return false;
            }
            // A title stays in the project only with at least one video, because refreshTitleList
            // takes the first video of each title for its text and picture.
            if (!added->scanFile(source)) {
                removeAdded();
            } else if (added->Videos.Count() == 0) {
                frmDialog::Display(path + QStringLiteral(" has no usable video track. It will not be added to the project."), 0x21);
                removeAdded();
            } else {
                project->Modified = true;
                added->readChapterSettings();
                const QFileInfo video(path);
                added->Name = video.completeBaseName();
                // Subtitle files beside the video with its name, in name order; what is no
                // subtitle file, or one without entries, is passed over.
                const QDir folder = video.absoluteDir();
                for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
                    // Only the last extension is cut off before comparing: for film.mkv both
                    // film.srt and FILM.SRT fit, while film.en.srt does not, as its base name is
                    // "film.en".
                    if (name == video.fileName() ||
                        QFileInfo(name).completeBaseName().compare(video.completeBaseName(), Qt::CaseInsensitive) != 0)
                        continue;
                    clsSubFile subtitle;
                    if (subtitle.openFrom(folder.filePath(name), -1) && subtitle.blockCount() > 0)
                        added->addSub(modSubFacts::of(subtitle));
                }
            }
        }
    } catch (const clsError& error) {
        removeAdded();
        frmDialog::displayError(error);
        frmStatus::Hide();
        return false;
    }
    frmStatus::Hide();
    return true;
}

void Window::editProjectSettings()
{
    frmProjectSettings::window->manualActivate();
    modModal::showModal(frmProjectSettings::window.get());
    // The disc size, target format and destination may have changed.
    refreshTitleList();
}

// Brings the whole window in line with the project. It can be called at any time after a change,
// and does not itself count as one: the Modified flag comes out as it went in.
void Window::refreshTitleList()
{
    const int32_t remembered = flTitles->selectedItem();
    // Held off until rows and selection are complete, then switched on again below.
    flTitles->setRefresh(false);
    flTitles->Clear();
    for (const auto& title : project->Titles) {
        // Only the first line of a name is used, so a name of several lines does not push the
        // other details out of the row.
        QString text = title->Name.section(QStringLiteral("\r\n"), 0, 0) + QStringLiteral("\r\n");
        const int videos = title->Videos.Count();
        const QString tracks = QString::number(title->audioTracks.Count()) + QStringLiteral(" audio track(s)");
        const QString subs = QString::number(title->Subtitles.Count()) + QStringLiteral(" subtitle(s)");
        // The short form puts everything after the name on one line and adds no picture, to suit
        // the lower rows that toggleCompactList sets.
        if (compactList) {
            text += modStrings::durationText(title->Duration()) + QStringLiteral(", ") + QString::number(videos) +
                    QStringLiteral(" sources, ") + tracks + QStringLiteral(", ") + subs;
            flTitles->addItem(text);
            continue;
        }
        const auto& first = title->Videos.Item(0);
        text += first->Source->fileName();
        // The first source appears with its name as held, the others without their folder.
        for (int32_t v = 1; v < videos; ++v)
            text += QStringLiteral(", ") + QFileInfo(title->Videos.Item(v)->Source->fileName()).fileName();
        text += QStringLiteral("\r\nDuration: ") + modStrings::durationText(title->Duration()) + QStringLiteral("\r\n") + tracks +
                QStringLiteral("\r\n") + subs;
        const std::shared_ptr<clsGDIImage> thumbnail = first->Thumbnail();
        // A video without a thumbnail gets the common substitute picture, fitted to the list's
        // image size in the same way.
        const clsGDIImage* picture = thumbnail ? thumbnail.get() : noThumbnailImage.get();
        const auto boxed = modUtil::letterboxImage(picture, flTitles->imageWidth(), flTitles->imageHeight(), first->PAR);
        flTitles->addItem(text, boxed.get());
    }
    // The selection is kept by row, not by title. After row 1 of five is removed, row 1 is
    // selected again and holds the next title; after the last one is removed, row 4 no longer
    // exists and the first row is taken.
    if (remembered < 0 || remembered >= flTitles->Count()) {
        if (flTitles->Count() > 0)
            flTitles->setSelectedItem(0);
    } else {
        flTitles->setSelectedItem(remembered);
    }
    flTitles->setRefresh(true);

    // Setting the text runs the box's textChanged handler, which marks the project as modified.
    // The flag is put back because showing the folder is no change.
    const bool wasModified = project->Modified;
    txtDestFolder->setText(project->destinationDir);
    project->Modified = wasModified;

    // The figures have to be worked out first, as drawSizeMeter only uses the stored ones.
    updateSizeMeter();
    drawSizeMeter();

    const auto budget = project->calculateSizes();
    // An empty project needs no space and is not estimated. The figure is in kilobytes; the
    // division for megabytes drops the fraction, so 1500000 Kb shows as 1464 Mb.
    const int64_t E = project->Titles.Count() > 0 ? int64_t(nearest(modEncodeChecks::checks().estimateDiskSpace())) : 0;
    lblProjectInfo->setText(QStringList{QStringLiteral("Total duration"), modStrings::durationText(project->Duration()),
                                        QString::number(project->Titles.Count()) + QStringLiteral(" titles"), QString(),
                                        QStringLiteral("Average bitrate"),
                                        QString::number(budget->Item(QStringLiteral("avgBitRate")).toLong()) + QStringLiteral(" Kbit/s"),
                                        QString(), QStringLiteral("Harddisk space required"),
                                        QString::number(E / 1024) + QStringLiteral(" Mb"), QString::number(E) + QStringLiteral(" Kb")}
                                .join(u'\n'));
    layoutControls();
    picMeter->setToolTip(QString::number(budget->Item(QStringLiteral("sizeUsed")).toLong() / 1024) + QStringLiteral(" Mb of ") +
                         QString::number(budget->Item(QStringLiteral("discSize")).toLong() / 1024) + QStringLiteral(" Mb used"));
}

float usedShare(double sizeUsed, double discSize)
{
    // A disc of no size holds nothing: full.
    const float share = discSize > 0 ? static_cast<float>(100.0 * sizeUsed / discSize) : 100.0f;
    // Capped at exactly 100, which updateSizeMeter relies on when it tests for a full disc.
    // Contents of 5000 on a disc of 4000 would be 125 and become 100.
    return share > 100 ? 100.0f : share;
}

void Window::updateSizeMeter()
{
    const auto budget = project->calculateSizes();
    usedPercent = usedShare(budget->Item(QStringLiteral("sizeUsed")).toDouble(), budget->Item(QStringLiteral("discSize")).toDouble());
    // Tests the exact share and not the rounded text: 99.6 percent is shown as "100%" but does not
    // count as full.
    discFull = usedPercent == 100;
    lblPercentage->setText(QString::number(int(nearest(usedPercent))) + QStringLiteral("%"));
}

// Uses the stored share, so a resize redraws the meter without calculating the project's sizes
// again.
void Window::drawSizeMeter() { picMeter->drawMeter(usedPercent, discFull); }

// Switches between the two forms of the list. The larger values match those that Load sets, so
// both places have to change together. The rows are rebuilt at the end because their text differs
// between the forms.
void Window::toggleCompactList()
{
    compactList = !compactList;
    // The caption names what the next click does, not the present state.
    editButton(8)->setText(compactList ? QStringLiteral("Expand list  ") : QStringLiteral("Compact list  "));
    flTitles->setItemHeight(compactList ? 36 : 88);
    flTitles->setPadding(compactList ? 6 : 8);
    QFont listFont = flTitles->font();
    listFont.setPointSizeF(compactList ? 7 : 8);
    flTitles->setFont(listFont);
    flTitles->setThumbnails(!compactList);
    refreshTitleList();
}

void Window::editSelectedTitle()
{
    const int32_t selected = flTitles->selectedItem();
    if (selected < 0 || !frmTitle::window)
        return;
    // The row number serves as the title's index, since the list is filled in the order of
    // project->Titles.
    frmTitle::window->Setup(selected);
    modModal::showModal(frmTitle::window.get());
    refreshTitleList();
}

void Window::removeSelectedTitle()
{
    const int32_t selected = flTitles->selectedItem();
    if (selected < 0)
        return;
    if (frmDialog::Display(QStringLiteral("Are you sure you want to remove this title?"), 0x84) == 8)
        return;
    // Removed by row number; refreshTitleList then keeps that row selected, which now holds the
    // title that followed.
    project->Titles.Remove(selected);
    project->Modified = true;
    refreshTitleList();
}

// Moves the title one place at a time in project and list together, so rows and indexes agree
// throughout and no rebuild is needed. The move stops at the top: ten places from row 3 end at row
// 0 after three steps.
void Window::moveTitleUp(int step)
{
    int32_t p = flTitles->selectedItem();
    if (p <= 0)
        return;
    for (int n = moveStep(step); n > 0 && p > 0; --n) {
        project->Titles.moveBackward(p);
        --p;
        // The list is called with the row's new place, while the project was called with the old
        // one.
        flTitles->moveUp(p);
    }
    flTitles->setSelectedItem(p);
    flTitles->focusOn(p);
}

// The counterpart of moveTitleUp, ending at the last title: with five titles, ten places from row
// 2 end at row 4 after two steps.
void Window::moveTitleDown(int step)
{
    int32_t p = flTitles->selectedItem();
    if (p < 0 || p >= project->Titles.Count() - 1)
        return;
    for (int n = moveStep(step); n > 0 && p < project->Titles.Count() - 1; --n) {
        project->Titles.moveForward(p);
        ++p;
        flTitles->moveDown(p);
    }
    flTitles->setSelectedItem(p);
    flTitles->focusOn(p);
}

// ---- project commands

void Window::newProject()
{
    if (project->Modified &&
        frmDialog::Display(QStringLiteral("Your project has not been saved. Are you sure you want to continue?"), 0x84) == 8)
        return;
    project->Reset();
    refreshTitleList();
    // The window may stay active throughout, so the caption is set here and does not wait for the
    // next activation.
    setCaption();
}

void Window::openProject()
{
    if (project->Modified &&
        frmDialog::Display(QStringLiteral("Your project has not been saved. Are you sure you want to continue?"), 0x84) == 8)
        return;
    const auto chosen = commonDialog->openFile(this, QStringLiteral("Open project"), projectFilter, QString(), QString(),
                                               OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, 1);
    if (!chosen || chosen->Count() == 0)
        return;
    const QString path = chosen->entries().first().second.toText();
    // A failed load is reported but not returned from, so the list and caption then show whatever
    // the project holds after the attempt.
    if (!project->unSerialize(path))
        frmDialog::Display(path + QStringLiteral(" is not a valid Vorlan project file."), 0x21);
    refreshTitleList();
    setCaption();
}

// Adds the extension unless the name already ends in it, in whatever case: "Film" becomes
// "Film.vlproj", "film.avi" becomes "film.avi.vlproj", and "Film.VLPROJ" stays. The flag tells the
// caller that the name differs from the chosen one.
QString Window::projectFileName(const QString& chosen, bool& appended) const
{
    appended = chosen.right(projectExtension.size()).toLower() != projectExtension;
    return appended ? chosen + projectExtension : chosen;
}

void Window::saveProject()
{
    // The dialog starts in the folder of the project's present file; a project without one gives
    // no starting folder.
    const QString initDir = project->fileName.isEmpty() ? QString() : QFileInfo(project->fileName).absolutePath();
    const QString chosen = commonDialog->saveFile(this, QStringLiteral("Save project"), projectFilter, initDir, project->fileName,
                                                  OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN, 1);
    if (chosen.isEmpty())
        return;
    bool appended = false;
    const QString path = projectFileName(chosen, appended);
    // The dialog asked about the name the user typed; the stored name is another file.
    if (appended && QFileInfo::exists(path) &&
        frmDialog::Display(path + QStringLiteral(" already exists. Do you want to replace it?"), 0x24) == 8)
        return;
    if (!project->Serialize(path)) {
        frmDialog::Display(QStringLiteral("The project could not be saved to ") + path + QStringLiteral("."), 0x21);
        return;
    }
    // Cleared only after the file was written, so a failed save still leads to the question about
    // unsaved changes.
    project->Modified = false;
    setCaption();
}

// Turns down unsuitable folders while the user is choosing, each with its own message. A path
// typed into the box does not come through here; startEncode checks the destination again.
void Window::browseDestFolder()
{
    const QString chosen = commonDialog->selectFolder(this, QStringLiteral("Please select the destination folder of the DVD."));
    if (chosen.isEmpty())
        return;
    const QString path = cleaned(QFileInfo(chosen).absoluteFilePath());
    if (path == u"/" || isMountRoot(path)) {
        frmDialog::Display(QStringLiteral("You cannot use a drive's root as project destination folder."), 0x41);
        return;
    }
    const QString documents = modUtil::specialFolder(1), desktop = modUtil::specialFolder(4);
    if (!documents.isEmpty() && path == cleaned(documents)) {
        frmDialog::Display(QStringLiteral("You cannot use My Documents' root as project destination folder. Please use a folder inside My Documents instead."), 0x41);
        return;
    }
    if (!desktop.isEmpty() && path == cleaned(desktop)) {
        frmDialog::Display(QStringLiteral("You cannot use your desktop as project destination folder. Please use a folder on your desktop instead."), 0x41);
        return;
    }
    // Enough to store the folder, because the box's textChanged handler writes it to the project
    // and marks that as modified.
    txtDestFolder->setText(chosen);
}

void Window::openUpdatePage()
{
    QString address = updateAddress(appMajor, appMinor, appRevision);
    modShellEx::shellExecute(address, {}, 1, false, true);
}

void Window::openGuide()
{
    QString guide = appPath + QStringLiteral("guide/index.html");
    modShellEx::shellExecute(guide, {}, 1, false, true);
}

// ---- Create DVD

namespace {

// What the checks of one Create DVD share: the destination's lock, taken before the folder is
// touched and held through the clean-up and the whole run, and whether the folder was there before.
struct encodeGate {
    explicit encodeGate(const Window& owner) : window(owner) {}
    const Window& window;
    fileLock destinationLock;
    bool existed = false;
};

// The destination as the project holds it now, read afresh by every step.
QString destination() { return project->destinationDir; }

// Always gives false, so a check can be written as a condition followed by "||" and the message
// appears only when the condition fails.
bool refused(const QString& message)
{
    frmDialog::Display(message, 0x41);
    return false;
}

bool hasTitles(encodeGate& gate)
{
    return gate.window.flTitles->Count() > 0 || refused(QStringLiteral("There are no titles present in your project."));
}

bool destinationOffTheBurners(encodeGate&)
{
    // An empty answer means that the destination lies on no burner.
    const QString burner = modEncodeChecks::checks().burnerDriveOf(destination());
    return burner.isEmpty() ||
           refused(QStringLiteral("The current project destination folder points to a removable disc drive (") + burner +
                   QStringLiteral("). You must choose a folder on a harddrive as the project destination. It will be used as a temporary place to store and process files before burning them onto a disc."));
}

// The tools take any UTF-8 name, but the multiplexer reads "%" in its output name as a format and
// the authoring XML a line break as a blank.
bool destinationCharactersUsable(encodeGate&)
{
    const QString D = destination();
    // Refuses the percent sign and control characters only: "/data/100%" fails, while accented
    // letters pass.
    const bool unsafe = std::any_of(D.cbegin(), D.cend(), [](QChar c) { return c == u'%' || c.unicode() < 0x20 || c.unicode() == 0x7f; });
    return !unsafe ||
           refused(QStringLiteral("Your project's destination folder path contains non-standard characters, like \u30FBor \u30FB Please use a different path without any of such characters."));
}

bool destinationIsFullPath(encodeGate&)
{
    // Comes before the check for a shared folder, which also turns down relative paths but with a
    // less fitting message. An empty destination is relative too and stops here.
    return !QDir::isRelativePath(destination()) ||
           refused(QStringLiteral("The project destination folder (") + destination() +
                   QStringLiteral(") is not a full path. The folder must be a full path beginning with \"/\"."));
}

// The clean-up empties the folder: it must be one of the project's own.
bool destinationIsOwnFolder(encodeGate&)
{
    return !isSharedFolder(destination()) ||
           refused(QStringLiteral("You cannot use ") + destination() + QStringLiteral(" as project destination folder. Please choose a folder of its own."));
}

bool fullDiscAccepted(encodeGate& gate)
{
    // Relies on the share that updateSizeMeter stored last. An unattended run goes on without the
    // question and without a warning tag.
    if (unattended || !gate.window.discFull)
        return true;
    if (frmDialog::Display(QStringLiteral("Your project's DVD disc is full. You must remove titles or audio tracks, or set a different target bitrate in order to be able to fit the contents of your project onto the target disc size specified. Are you sure you want to continue?"), 0x24) == 8)
        return false;
    encodeWarnings += QStringLiteral("DVDDiscFull | ");
    return true;
}

// One run per destination: another run's lock refuses the folder.
bool lockDestination(encodeGate& gate)
{
    // Only a lock that another run holds refuses the folder; the other results let the checks go
    // on.
    if (gate.destinationLock.acquire(destination() + u'/' + modDestinationFiles::lockFileName()) != fileLock::state::busy)
        return true;
    frmDialog::Display(QStringLiteral("The destination folder ") + destination() + QStringLiteral(" is in use by another run."), 0x21);
    return false;
}

bool existingFolderLocked(encodeGate& gate)
{
    // Remembered because the folder will exist later in any case. It decides whether the lock is
    // taken here or only after the folder has been created, and whether there is anything to
    // empty.
    gate.existed = QFileInfo(destination()).isDir();
    return !gate.existed || lockDestination(gate);
}

bool existingFolderEmptied(encodeGate& gate)
{
    if (!gate.existed)
        return true;
    // An unattended run skips this question, and the folder's contents are deleted without one.
    if (!unattended &&
        frmDialog::Display(QStringLiteral("WARNING!\r\n\r\nThe destination folder (") + destination() +
                               QStringLiteral(") already exists. If you continue the destination folder's contents will be DELETED. Are you sure you want to continue?"),
                           0x14) == 8)
        return false;
    // Tries again after each answer except 2, which gives up. The user can close the other program
    // in between.
    while (!modUtil::cleanOutputFolder(destination()))
        if (frmDialog::Display(QStringLiteral("The folder ") + destination() + QStringLiteral(" is in use by another program. Please close this program first before continuing."), 0x28) == 2)
            return false;
    return true;
}

bool destinationCreated(encodeGate&)
{
    QString reason;
    if (modUtil::createFolderPath(destination(), &reason))
        return true;
    frmDialog::Display(QStringLiteral("Unable to create the destination folder (") + destination() + QStringLiteral("): ") + reason + u'.', 0x21);
    return false;
}

// A folder the checks made is locked as soon as it exists.
bool createdFolderLocked(encodeGate& gate) { return gate.existed || lockDestination(gate); }

// The run needs the estimate in the destination and a little room in the temporary folder; where
// both lie on one file system, that one needs both. The first that falls short is asked about.
bool freeSpaceAccepted(encodeGate&)
{
    for (const modEncode::diskSpaceNeed& figures : modEncodeChecks::checks().diskSpaceFigures()) {
        const double free = figures.availableKB / 1024.0;
        // The need is rounded to whole megabytes, while the free space keeps its fraction: 1500000
        // Kb needed is 1465 Mb, and 1464.9 Mb free falls short of it.
        const int need = int(nearest(figures.neededKB / 1024.0));
        if (free >= need)
            continue;
        if (frmDialog::Display(QStringLiteral("There is not enough free hard drive space available on drive ") + figures.mountPoint +
                                   QStringLiteral(" to create your DVD. You need at least ") + QString::number(need) +
                                   QStringLiteral(" Megabytes of free space available to be able to complete the encoding. Are you sure you want to continue?"),
                               0x24) == 8)
            return false;
        encodeWarnings += QStringLiteral("NoFreeSpace | ");
        // One acceptance covers the remaining figures as well, so there is a single question and a
        // single tag.
        break;
    }
    return true;
}

// Warns but does not refuse: it returns true whatever the file system is.
bool fileSystemWarned(encodeGate&)
{
    if (unattended)
        return true;
    const QString type = modEncodeChecks::checks().fileSystemType(destination()).toLower();
    if (type == u"vfat" || type == u"msdos") {
        frmDialog::Display(QStringLiteral("It is recommended to put your project's destination folder on a drive with the NTFS file system. Older file systems like FAT32 cannot handle files larger than 2 Gigabytes in size, which can be created during the encoding process. If this happens, encoding will fail."), 0x21);
        encodeWarnings += QStringLiteral("NTFSRequired | ");
    }
    return true;
}

bool blankDiscReminded(encodeGate&)
{
    // The reminder is for attended runs that will burn, and only as long as the setting is 1,
    // which is also its default.
    if (unattended || configuration->ReadSetting(QStringLiteral("dialogEnsureBlankDisc"), int32_t(1)).toLong() != 1 ||
        !project->enableBurning)
        return true;
    const int answer = frmDialog::Display(QStringLiteral("The project will be burnt to disc after it has finished encoding. Please make sure there is a blank disc in the recorder drive you selected."), 0x42, true);
    // The answer is a set of bits here, so it is tested with & and not ==. Bit 0x20 turns the
    // reminder off for good, and is stored before the cancel bit is looked at: 0x22 does both.
    if (answer & 0x20)
        configuration->WriteSetting(QStringLiteral("dialogEnsureBlankDisc"), int32_t(0));
    if (answer & 2)
        return false;
    encodeWarnings += QStringLiteral("EnsureEmptyDiscInserted | ");
    return true;
}

// The checks in their order; each returns false when the run is not to start.
bool (*const createDVDChecks[])(encodeGate&) = {
    hasTitles,           destinationOffTheBurners, destinationCharactersUsable, destinationIsFullPath,
    destinationIsOwnFolder, fullDiscAccepted,     existingFolderLocked,        existingFolderEmptied,
    destinationCreated,  createdFolderLocked,     freeSpaceAccepted,           fileSystemWarned,
    blankDiscReminded,
};

} // namespace

// The order of the checks protects the user's files: the path is judged before the folder is
// touched, an existing folder is locked before it is emptied, and a full disc is asked about
// before anything is deleted. Free space is measured after the clean-up, so the room it made
// counts.
void Window::startEncode()
{
    // The checks append their tags to this text, so those of an earlier attempt have to go first.
    encodeWarnings.clear();
    // Local to this method, so the lock lasts through encodeProject and is given up on an early
    // return as well.
    encodeGate gate(*this);
    for (const auto check : createDVDChecks)
        if (!check(gate))
            return;
    modEncodeChecks::checks().encodeProject();
}

void Load()
{
    mainLog->Add(QStringLiteral("Loading frmMain..."), 0);
    window = std::make_unique<Window>();
    // The picture size has to be set before the first refresh, which fits the thumbnails to it.
    window->flTitles->setItemHeight(88);
    window->flTitles->setPadding(8);
    window->flTitles->setImageWidth(90);
    window->flTitles->setImageHeight(72);
    window->compactList = false;
    window->refreshTitleList();
    // Registered last, when the window is complete and filled.
    install(window.get());
}

void Unload()
{
    // Withdrawn first, so the registered pointer does not outlive the window.
    install(nullptr);
    // Closing the window ends the program from inside the window's own close: it goes once that is over.
    if (window && window->isClosing())
        window.release()->deleteLater();
    // Does nothing after the deferred case above, since release has already emptied the pointer;
    // otherwise it destroys the window at once.
    window.reset();
}

} // namespace frmMain
