#include "ui/frmMain.h"
#include "core/appInfo.h"
#include "ui/frmAbout.h"
#include "ui/modModal.h"
#include "core/clsBurnerDevice.h"
#include "core/clsBurnerDeviceEnum.h"
#include "core/clsCommonDialog.h"
#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "core/clsFilterList.h"
#include "core/clsLog.h"
#include "core/modDestinationFiles.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modShellEx.h"
#include "core/modStrings.h"
#include "core/modUtil.h"
#include "core/modUtilTools.h"
#include "encode/modEncode.h"
#include "platform/diskSpace.h"
#include "platform/fileLock.h"
#include "model/clsProject.h"
#include "render/clsSubFile.h"
#include "render/modSubFacts.h"
#include "render/modUtilPictures.h"
#include "ui/ctlFancyList.h"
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
#include <QToolButton>
#include <QUrl>
#include <cmath>
#include <tuple>

namespace frmMain {

std::unique_ptr<Window> window;

namespace {

int nearest(double x) { return static_cast<int>(std::nearbyint(x)); }

const QString projectFilter = QStringLiteral("Vorlan project (*.vlproj)|*.vlproj|All files (*.*)|*.*");
const QString projectExtension = QStringLiteral(".vlproj");

// The open and save dialogs' flags as the system names them.
constexpr int32_t OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_ALLOWMULTISELECT = 0x200,
                  OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000, OFN_NOREADONLYRETURN = 0x8000,
                  OFN_EXPLORER = 0x80000, OFN_LONGNAMES = 0x200000;

QString cleaned(const QString& path) { return QDir::cleanPath(path); }

// The nearest folder of the path that exists, so a destination still to be made has a drive.
QString existingFolderOf(const QString& folder)
{
    QFileInfo info(QDir::cleanPath(folder));
    while (!info.exists() && !info.isRoot() && info.filePath() != info.path())
        info.setFile(info.path());
    return info.filePath();
}

bool isMountRoot(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    const QStorageInfo storage(path);
    return storage.isValid() && cleaned(storage.rootPath()) == cleaned(info.canonicalFilePath());
}

// The machine's own facts: the mounts of the optical drives from the system's mount table.
class systemChecks : public iEncodeChecks {
public:
    QString burnerDriveOf(const QString& folder) override
    {
        const QStorageInfo storage(existingFolderOf(folder));
        if (!storage.isValid() || !burnerList)
            return {};
        const QString device = QString::fromLocal8Bit(storage.device());
        for (int32_t i = 0; i < burnerList->deviceCount(); ++i) {
            const QString drive = burnerList->getDevice(i)->deviceDriveChar;
            if (!drive.isEmpty() && (device == drive || QFileInfo(device).canonicalFilePath() == QFileInfo(drive).canonicalFilePath()))
                return drive;
        }
        return {};
    }
    QList<modEncode::diskSpaceNeed> diskSpaceFigures() override { return modEncode::diskSpaceFigures(); }
    QString fileSystemType(const QString& folder) override { return diskSpace::query().at(existingFolderOf(folder)).fileSystem; }
    double estimateDiskSpace() override { return modEncode::estimateDiskSpace(); }
    void encodeProject() override { modEncode::encodeProject(); }
};

systemChecks machine;
iEncodeChecks* checks = &machine;

// Our toolbar pictures, all from the style, in one place.
QIcon buttonIcon(const QWidget* owner, const QString& name)
{
    static const QHash<QString, QStyle::StandardPixmap> pictures = {
        {QStringLiteral("new"), QStyle::SP_FileIcon},
        {QStringLiteral("open"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("save"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("settings"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("menus"), QStyle::SP_FileDialogListView},
        {QStringLiteral("dvd"), QStyle::SP_DriveDVDIcon},
        {QStringLiteral("guide"), QStyle::SP_DialogHelpButton},
        {QStringLiteral("about"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("update"), QStyle::SP_BrowserReload},
        {QStringLiteral("add"), QStyle::SP_FileDialogNewFolder},
        {QStringLiteral("edit"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("remove"), QStyle::SP_TrashIcon},
        {QStringLiteral("up"), QStyle::SP_ArrowUp},
        {QStringLiteral("down"), QStyle::SP_ArrowDown},
        {QStringLiteral("compact"), QStyle::SP_TitleBarShadeButton},
    };
    return owner->style()->standardIcon(pictures.value(name));
}

QAction* addButton(QToolBar* bar, const QString& picture, const QString& caption, const QString& tip)
{
    QAction* action = bar->addAction(buttonIcon(bar, picture), caption);
    action->setToolTip(tip);
    return action;
}

QFont smallFont(const QWidget* w, double points)
{
    QFont font = w->font();
    font.setPointSizeF(points);
    return font;
}

} // namespace

void installChecks(iEncodeChecks* newChecks) { checks = newChecks ? newChecks : &machine; }

QString updateAddress(int major, int minor, int revision)
{
    return websiteAddress + QStringLiteral("/update.php?v=") + QString::number(major) + QString::number(minor) +
           QStringLiteral("&b=") + QString::number(revision);
}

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

void meterBox::drawMeter(float usedPercent, bool full)
{
    const int W = width(), H = height();
    if (W <= 0 || H <= 0) {
        buffer_ = QImage();
        return;
    }
    buffer_ = QImage(W, H, QImage::Format_RGB32);
    buffer_.fill(palette().color(QPalette::Dark));
    const int y0 = nearest((100.0 - usedPercent) * H / 100.0);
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
    setWindowIcon(buttonIcon(this, QStringLiteral("dvd")));
    resize(759 - frameWidth, 539 - frameHeight);

    tlbMain = new QToolBar(this);
    tlbMain->setIconSize(QSize(32, 32));
    tlbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlbMain->setMovable(false);
    QAction* newButton = addButton(tlbMain, QStringLiteral("new"), QStringLiteral("New project"), QStringLiteral("New project (Ctrl+N)"));
    QAction* openButton = addButton(tlbMain, QStringLiteral("open"), QStringLiteral("Open project"), QStringLiteral("Open project (Ctrl+O)"));
    QAction* saveButton = addButton(tlbMain, QStringLiteral("save"), QStringLiteral("Save project"), QStringLiteral("Save project (Ctrl+S)"));
    tlbMain->addSeparator();
    QAction* settingsButton = addButton(tlbMain, QStringLiteral("settings"), QStringLiteral("Project settings"), QStringLiteral("Project settings"));
    QAction* menusButton = addButton(tlbMain, QStringLiteral("menus"), QStringLiteral("Menu settings"), QStringLiteral("Menu settings"));
    tlbMain->addSeparator();
    QAction* createButton = addButton(tlbMain, QStringLiteral("dvd"), QStringLiteral("Create DVD"), QStringLiteral("Create DVD"));
    tlbMain->addSeparator();
    QAction* guideButton = addButton(tlbMain, QStringLiteral("guide"), QStringLiteral("Guide"), QStringLiteral("Guide (F1)"));
    QAction* aboutButton = addButton(tlbMain, QStringLiteral("about"), QStringLiteral("About"), QStringLiteral("About"));
    QAction* updateButton = addButton(tlbMain, QStringLiteral("update"), QStringLiteral("Update"), QStringLiteral("Check for a newer version"));
    connect(aboutButton, &QAction::triggered, this, [] {
        if (frmAbout::window)
            modModal::showModal(frmAbout::window.get());
    });
    newButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    openButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    saveButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    guideButton->setShortcut(QKeySequence(Qt::Key_F1));
    for (QAction* a : tlbMain->actions())
        a->setShortcutContext(Qt::WindowShortcut);
    connect(newButton, &QAction::triggered, this, &Window::newProject);
    connect(openButton, &QAction::triggered, this, &Window::openProject);
    connect(saveButton, &QAction::triggered, this, &Window::saveProject);
    connect(settingsButton, &QAction::triggered, this, &Window::editProjectSettings);
    connect(menusButton, &QAction::triggered, this, [] {
        frmMenuSettings::window->Setup();
        modModal::showModal(frmMenuSettings::window.get());
    });
    connect(createButton, &QAction::triggered, this, &Window::startEncode);
    connect(guideButton, &QAction::triggered, this, &Window::openGuide);
    connect(updateButton, &QAction::triggered, this, &Window::openUpdatePage);

    flTitles = new ctlFancyList(this);
    flTitles->setToolTip(QStringLiteral("Titles: Insert adds, Enter edits, Delete removes, Ctrl+Up/Down moves (with Shift ten places)"));
    connect(flTitles, &ctlFancyList::DblClick, this, &Window::editSelectedTitle);
    connect(flTitles, &ctlFancyList::keyUp, this, &Window::listKeyUp);
    connect(flTitles, &ctlFancyList::filesDropped, this, &Window::addFiles);

    tlbEditFunctions = new QToolBar(this);
    tlbEditFunctions->setOrientation(Qt::Vertical);
    tlbEditFunctions->setMovable(false);
    tlbEditFunctions->setIconSize(QSize(16, 16));
    tlbEditFunctions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* addTitleButton = addButton(tlbEditFunctions, QStringLiteral("add"), QStringLiteral("  Add title...  "), QStringLiteral("Add title (Insert)"));
    QAction* editTitleButton = addButton(tlbEditFunctions, QStringLiteral("edit"), QStringLiteral("  Edit title...  "), QStringLiteral("Edit title (Enter)"));
    QAction* removeTitleButton = addButton(tlbEditFunctions, QStringLiteral("remove"), QStringLiteral("  Remove title  "), QStringLiteral("Remove title (Delete)"));
    tlbEditFunctions->addSeparator();
    QAction* upButton = addButton(tlbEditFunctions, QStringLiteral("up"), QStringLiteral("  Move up  "), QStringLiteral("Move up (Ctrl+Up; with Shift ten places)"));
    QAction* downButton = addButton(tlbEditFunctions, QStringLiteral("down"), QStringLiteral("  Move down  "), QStringLiteral("Move down (Ctrl+Down; with Shift ten places)"));
    tlbEditFunctions->addSeparator();
    QAction* compactButton = addButton(tlbEditFunctions, QStringLiteral("compact"), QStringLiteral("  Compact list  "), QStringLiteral("Compact or expand the list"));
    connect(addTitleButton, &QAction::triggered, this, &Window::addTitles);
    connect(editTitleButton, &QAction::triggered, this, &Window::editSelectedTitle);
    connect(removeTitleButton, &QAction::triggered, this, &Window::removeSelectedTitle);
    connect(upButton, &QAction::triggered, this, [this] { moveTitleUp(); });
    connect(downButton, &QAction::triggered, this, [this] { moveTitleDown(); });
    connect(compactButton, &QAction::triggered, this, &Window::toggleCompactList);
    connect(new QShortcut(QKeySequence(Qt::Key_Insert), this), &QShortcut::activated, this, &Window::addTitles);
    for (auto [key, places, up] : {std::tuple{QKeySequence(Qt::CTRL | Qt::Key_Up), 1, true},
                                   std::tuple{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up), 10, true},
                                   std::tuple{QKeySequence(Qt::CTRL | Qt::Key_Down), 1, false},
                                   std::tuple{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down), 10, false}})
        connect(new QShortcut(key, this), &QShortcut::activated, this,
                [this, places, up] { up ? moveTitleUp(places) : moveTitleDown(places); });

    picMeter = new meterBox(this);
    lblPercentage = new QLabel(QStringLiteral("100%"), picMeter);
    lblPercentage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblPercentage->setFont(smallFont(this, 6.75));
    QPalette percentColours = lblPercentage->palette();
    percentColours.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
    lblPercentage->setPalette(percentColours);
    lblPercentage->setGeometry(0, 4, meterWidth - 4, lblPercentage->sizeHint().height());

    lblProjectInfo = new QLabel(QStringLiteral("Project Info"), this);
    lblProjectInfo->setFont(smallFont(this, 6.75));
    lblProjectInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblDestFolder = new QLabel(QStringLiteral("Project destination folder"), this);
    QFont bold = lblDestFolder->font();
    bold.setBold(true);
    lblDestFolder->setFont(bold);
    txtDestFolder = new QLineEdit(this);
    txtDestFolder->setToolTip(QStringLiteral("The folder the DVD is made in"));
    connect(txtDestFolder, &QLineEdit::textChanged, this, [](const QString& text) {
        project->Modified = true;
        project->destinationDir = text;
    });
    cmdBrowseDestFolder = new QPushButton(QStringLiteral("Browse..."), this);
    cmdBrowseDestFolder->setToolTip(QStringLiteral("Browse for destination folder"));
    connect(cmdBrowseDestFolder, &QPushButton::clicked, this, &Window::browseDestFolder);

    setTabOrder(flTitles, txtDestFolder);
    setTabOrder(txtDestFolder, cmdBrowseDestFolder);
    for (QWidget* bar : {static_cast<QWidget*>(tlbMain), static_cast<QWidget*>(tlbEditFunctions)})
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            button->setFocusPolicy(Qt::NoFocus);

    // The edit column is as wide as its widest button, and room for the project information.
    lblProjectInfo->setText(QStringLiteral("Harddisk space required\n0000000 Kb"));
    const int column = std::max(tlbEditFunctions->sizeHint().width(), lblProjectInfo->sizeHint().width());
    tlbEditFunctions->setFixedWidth(column);
    for (QAction* a : tlbEditFunctions->actions())
        if (QWidget* button = tlbEditFunctions->widgetForAction(a))
            button->setMinimumWidth(column - 4);
    lblProjectInfo->setText(QStringLiteral("Project Info"));
}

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
    if (event->type() == QEvent::WindowActivate && project)
        setCaption();
    return QWidget::event(event);
}

// ---- placement and layout

void Window::setPlacement(float left, float top, float width, float height, int32_t state)
{
    const QRect frame(nearest(left / 15.0), nearest(top / 15.0), std::max(1, nearest(width / 15.0)),
                      std::max(1, nearest(height / 15.0)));
    QRect inner(frame.left() + frameWidth / 2, frame.top() + frameHeight - frameWidth / 2,
                std::max(1, frame.width() - frameWidth), std::max(1, frame.height() - frameHeight));
    // A window whose place lies on no screen now comes back on the primary one.
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(frame);
    if (!onScreen)
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            inner.moveTopLeft(primary->availableGeometry().topLeft() + QPoint(frameWidth / 2, frameHeight - frameWidth / 2));
    setGeometry(inner);
    setWindowState(state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    placed_ = {left, top, width, height, inner};
}

void Window::placement(float& left, float& top, float& width, float& height, int32_t& state) const
{
    state = isMaximized() ? 2 : 0;
    const QRect inner = isMaximized() && normalGeometry().isValid() ? normalGeometry() : geometry();
    // A window left where it was placed gives back the settings' own figures, to the fraction.
    if (inner == placed_.geometry) {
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

void Window::layoutControls()
{
    if (isMinimized())
        return;
    const int W = width(), H = height();
    const int T = tlbMain->sizeHint().height();
    tlbMain->setGeometry(0, 0, W, T);
    const int bw = tlbEditFunctions->width();
    const auto clamp0 = [](int x) { return std::max(0, x); };
    picMeter->setGeometry(meterLeft, T, meterWidth, clamp0(H - T - 12));
    const int listWidth = clamp0(W - listLeft - bw - 24), listHeight = clamp0(H - T - 64);
    flTitles->setGeometry(listLeft, T, listWidth, listHeight);
    tlbEditFunctions->setGeometry(listLeft + listWidth + 10, T, bw, tlbEditFunctions->sizeHint().height());
    const int boxTop = T + listHeight + 28;
    const int boxHeight = txtDestFolder->sizeHint().height();
    txtDestFolder->setGeometry(listLeft, boxTop, listWidth, boxHeight);
    cmdBrowseDestFolder->setGeometry(listLeft + listWidth + 8, boxTop, bw, boxHeight);
    const int labelHeight = lblDestFolder->sizeHint().height();
    lblDestFolder->setGeometry(listLeft, boxTop - labelHeight - 4, clamp0(std::max(189, lblDestFolder->sizeHint().width())), labelHeight);
    const int infoHeight = lblProjectInfo->sizeHint().height();
    lblProjectInfo->setGeometry(listLeft + listWidth + 12, T + listHeight - infoHeight - 8, bw, infoHeight);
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
    if (project && project->Modified && !unattended) {
        if (isMinimized())
            showNormal();
        if (frmDialog::Display(QStringLiteral("Your project has been modified. Are you sure you want to exit?"), 0x84) == 8) {
            event->ignore();
            return;
        }
    }
    event->accept();
    if (closing_)
        return;
    closing_ = true;
    modMain::shutDown(true);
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
    if (!chosen || chosen->Count() == 0)
        return;
    QStringList files;
    for (const auto& [position, path] : chosen->entries())
        files << path.toText();
    addFiles(files);
    flTitles->setSelectedItem(flTitles->Count() - 1);
    flTitles->focusOn(flTitles->selectedItem());
}

void Window::addFiles(const QStringList& files)
{
    // Analysing a file yields to the message loop: nothing else may start meanwhile.
    const modModal::step adding;
    setEnabled(false);
    for (const QString& file : files)
        if (!addFileAsTitle(file))
            break;
    refreshTitleList();
    setEnabled(true);
}

bool Window::addFileAsTitle(const QString& path)
{
    std::shared_ptr<clsTitle> added;
    // A title this add made and did not keep goes again, so no title without a video remains.
    const auto removeAdded = [&added] {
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
                // subtitle file does not open and is passed over.
                const QDir folder = video.absoluteDir();
                for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
                    if (name == video.fileName() ||
                        QFileInfo(name).completeBaseName().compare(video.completeBaseName(), Qt::CaseInsensitive) != 0)
                        continue;
                    clsSubFile subtitle;
                    if (subtitle.openFrom(folder.filePath(name), -1))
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

void Window::refreshTitleList()
{
    const int32_t remembered = flTitles->selectedItem();
    flTitles->setRefresh(false);
    flTitles->Clear();
    for (const auto& title : project->Titles) {
        QString text = title->Name.section(QStringLiteral("\r\n"), 0, 0) + QStringLiteral("\r\n");
        const int videos = title->Videos.Count();
        const QString tracks = QString::number(title->audioTracks.Count()) + QStringLiteral(" audio track(s)");
        const QString subs = QString::number(title->Subtitles.Count()) + QStringLiteral(" subtitle(s)");
        if (compactList) {
            text += modStrings::durationText(title->Duration()) + QStringLiteral(", ") + QString::number(videos) +
                    QStringLiteral(" sources, ") + tracks + QStringLiteral(", ") + subs;
            flTitles->addItem(text);
            continue;
        }
        const auto& first = title->Videos.Item(0);
        text += first->Source->fileName();
        for (int32_t v = 1; v < videos; ++v)
            text += QStringLiteral(", ") + QFileInfo(title->Videos.Item(v)->Source->fileName()).fileName();
        text += QStringLiteral("\r\nDuration: ") + modStrings::durationText(title->Duration()) + QStringLiteral("\r\n") + tracks +
                QStringLiteral("\r\n") + subs;
        const std::shared_ptr<clsGDIImage> thumbnail = first->Thumbnail();
        const clsGDIImage* picture = thumbnail ? thumbnail.get() : noThumbnailImage.get();
        const auto boxed = modUtil::letterboxImage(picture, flTitles->imageWidth(), flTitles->imageHeight(), first->PAR);
        flTitles->addItem(text, boxed.get());
    }
    if (remembered < 0 || remembered >= flTitles->Count()) {
        if (flTitles->Count() > 0)
            flTitles->setSelectedItem(0);
    } else {
        flTitles->setSelectedItem(remembered);
    }
    flTitles->setRefresh(true);

    const bool wasModified = project->Modified;
    txtDestFolder->setText(project->destinationDir);
    project->Modified = wasModified;

    updateSizeMeter();
    drawSizeMeter();

    const auto budget = project->calculateSizes();
    const int64_t E = project->Titles.Count() > 0 ? nearest(checks->estimateDiskSpace()) : 0;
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
    return share > 100 ? 100.0f : share;
}

void Window::updateSizeMeter()
{
    const auto budget = project->calculateSizes();
    usedPercent = usedShare(budget->Item(QStringLiteral("sizeUsed")).toDouble(), budget->Item(QStringLiteral("discSize")).toDouble());
    discFull = usedPercent == 100;
    lblPercentage->setText(QString::number(nearest(usedPercent)) + QStringLiteral("%"));
}

void Window::drawSizeMeter() { picMeter->drawMeter(usedPercent, discFull); }

void Window::toggleCompactList()
{
    compactList = !compactList;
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
    project->Titles.Remove(selected);
    project->Modified = true;
    refreshTitleList();
}

void Window::moveTitleUp(int step)
{
    int32_t p = flTitles->selectedItem();
    if (p <= 0)
        return;
    for (int n = moveStep(step); n > 0 && p > 0; --n) {
        project->Titles.moveBackward(p);
        --p;
        flTitles->moveUp(p);
    }
    flTitles->setSelectedItem(p);
    flTitles->focusOn(p);
}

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
    if (!project->unSerialize(path))
        frmDialog::Display(path + QStringLiteral(" is not a valid Vorlan project file."), 0x21);
    refreshTitleList();
    setCaption();
}

QString Window::projectFileName(const QString& chosen, bool& appended) const
{
    appended = chosen.right(projectExtension.size()).toLower() != projectExtension;
    return appended ? chosen + projectExtension : chosen;
}

void Window::saveProject()
{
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
    project->Modified = false;
    setCaption();
}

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

void Window::startEncode()
{
    encodeWarnings.clear();
    const auto D = [] { return project->destinationDir; };

    if (flTitles->Count() == 0) {
        frmDialog::Display(QStringLiteral("There are no titles present in your project."), 0x41);
        return;
    }
    const QString burner = checks->burnerDriveOf(D());
    if (!burner.isEmpty()) {
        frmDialog::Display(QStringLiteral("The current project destination folder points to a removable disc drive (") + burner +
                               QStringLiteral("). You must choose a folder on a harddrive as the project destination. It will be used as a temporary place to store and process files before burning them onto a disc."),
                           0x41);
        return;
    }
    // The tools take any UTF-8 name, but the multiplexer reads "%" in its output name as a format
    // and the authoring XML a line break as a blank.
    const bool unsafeCharacter = std::any_of(D().cbegin(), D().cend(), [](QChar c) { return c == u'%' || c.unicode() < 0x20 || c.unicode() == 0x7f; });
    if (unsafeCharacter) {
        frmDialog::Display(QStringLiteral("Your project's destination folder path contains non-standard characters, like \u30FBor \u30FB Please use a different path without any of such characters."), 0x41);
        return;
    }
    if (QDir::isRelativePath(D())) {
        frmDialog::Display(QStringLiteral("The project destination folder (") + D() +
                               QStringLiteral(") is not a full path. The folder must be a full path beginning with \"/\"."),
                           0x41);
        return;
    }
    // The clean-up below empties the folder: it must be one of the project's own.
    if (isSharedFolder(D())) {
        frmDialog::Display(QStringLiteral("You cannot use ") + D() + QStringLiteral(" as project destination folder. Please choose a folder of its own."), 0x41);
        return;
    }
    if (!unattended && discFull) {
        if (frmDialog::Display(QStringLiteral("Your project's DVD disc is full. You must remove titles or audio tracks, or set a different target bitrate in order to be able to fit the contents of your project onto the target disc size specified. Are you sure you want to continue?"), 0x24) == 8)
            return;
        encodeWarnings += QStringLiteral("DVDDiscFull | ");
    }
    // One run per destination: its lock, held through the clean-up and the whole run, is taken
    // before the folder is touched; a folder made below is locked as soon as it exists.
    fileLock destinationLock;
    const auto lockDestination = [&] {
        if (destinationLock.acquire(D() + u'/' + modDestinationFiles::lockFileName()) != fileLock::state::busy)
            return true;
        frmDialog::Display(QStringLiteral("The destination folder ") + D() + QStringLiteral(" is in use by another run."), 0x21);
        return false;
    };
    const bool existed = QFileInfo(D()).isDir();
    if (existed && !lockDestination())
        return;
    if (existed) {
        if (!unattended &&
            frmDialog::Display(QStringLiteral("WARNING!\r\n\r\nThe destination folder (") + D() +
                                   QStringLiteral(") already exists. If you continue the destination folder's contents will be DELETED. Are you sure you want to continue?"),
                               0x14) == 8)
            return;
        while (!modUtil::cleanOutputFolder(D()))
            if (frmDialog::Display(QStringLiteral("The folder ") + D() + QStringLiteral(" is in use by another program. Please close this program first before continuing."), 0x28) == 2)
                return;
    }
    QString reason;
    if (!modUtil::createFolderPath(D(), &reason)) {
        frmDialog::Display(QStringLiteral("Unable to create the destination folder (") + D() + QStringLiteral("): ") + reason + u'.', 0x21);
        return;
    }
    if (!existed && !lockDestination())
        return;
    // The run needs the estimate in the destination and a little room in the temporary folder;
    // where both lie on one file system, that one needs both. The first that falls short is asked about.
    for (const modEncode::diskSpaceNeed& figures : checks->diskSpaceFigures()) {
        const double free = figures.availableKB / 1024.0;
        const int need = nearest(figures.neededKB / 1024.0);
        if (free >= need)
            continue;
        if (frmDialog::Display(QStringLiteral("There is not enough free hard drive space available on drive ") + figures.mountPoint +
                                   QStringLiteral(" to create your DVD. You need at least ") + QString::number(need) +
                                   QStringLiteral(" Megabytes of free space available to be able to complete the encoding. Are you sure you want to continue?"),
                               0x24) == 8)
            return;
        encodeWarnings += QStringLiteral("NoFreeSpace | ");
        break;
    }
    if (!unattended) {
        const QString type = checks->fileSystemType(D()).toLower();
        if (type == u"vfat" || type == u"msdos") {
            frmDialog::Display(QStringLiteral("It is recommended to put your project's destination folder on a drive with the NTFS file system. Older file systems like FAT32 cannot handle files larger than 2 Gigabytes in size, which can be created during the encoding process. If this happens, encoding will fail."), 0x21);
            encodeWarnings += QStringLiteral("NTFSRequired | ");
        }
        if (configuration->ReadSetting(QStringLiteral("dialogEnsureBlankDisc"), int32_t(1)).toLong() == 1 && project->enableBurning) {
            const int answer = frmDialog::Display(QStringLiteral("The project will be burnt to disc after it has finished encoding. Please make sure there is a blank disc in the recorder drive you selected."), 0x42, true);
            if (answer & 0x20)
                configuration->WriteSetting(QStringLiteral("dialogEnsureBlankDisc"), int32_t(0));
            if (answer & 2)
                return;
            encodeWarnings += QStringLiteral("EnsureEmptyDiscInserted | ");
        }
    }
    checks->encodeProject();
}

void Load()
{
    mainLog->Add(QStringLiteral("Loading frmMain..."), 0);
    window = std::make_unique<Window>();
    window->flTitles->setItemHeight(88);
    window->flTitles->setPadding(8);
    window->flTitles->setImageWidth(90);
    window->flTitles->setImageHeight(72);
    window->compactList = false;
    window->refreshTitleList();
    install(window.get());
}

void Unload()
{
    install(nullptr);
    // Closing the window ends the program from inside the window's own close: it goes once that is over.
    if (window && window->isClosing())
        window.release()->deleteLater();
    window.reset();
}

} // namespace frmMain
