/*
 * Builds the title editor's window, moves it from title to title and shows one of its five pages
 * at a time. Setup points the shared editedIndex and editedTitle at a title and has the pages
 * refill themselves from it; prevTitle and nextTitle call it again for the neighbour. The page
 * list drives showPage, and an application-wide event filter adds the Alt+arrow keys. Accept,
 * closing and Esc all leave through Accept, which marks the project modified and ends the modal
 * run. Setup has to run before the window is shown, since showing it draws the thumbnail.
 */
#include "ui/frmTitle.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "model/clsProject.h"
#include "model/clsTitle.h"
#include "ui/ctlFancyList.h"
#include "ui/ctlSeparator.h"
#include "ui/frmTitlePage.h"
#include "ui/modModal.h"
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace frmTitle {

std::unique_ptr<Window> window;

using page::placed;

namespace {
// All the buttons share one row and size, so just x differs. A null tip means no tooltip.
QPushButton* button(QWidget* parent, const char* text, const char* tip, int x)
{
    auto* b = placed(new QPushButton(QString::fromLatin1(text), parent), x, 336, 137, 25);
    if (tip)
        b->setToolTip(QString::fromLatin1(tip));
    return b;
}
}

// The pages are made before the references such as txtName, which bind to the pages' own members.
// The order comes from the declarations in the class, so moving a reference above its page there
// would read an unset pointer.
Window::Window(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      flTitleOptions(placed(new ctlFancyList(this), 12, 12, 137, 301)),
      ctlSeparator1(placed(new ctlSeparator(this), 12, 324, 737, 2)),
      cmdPrevTitle(button(this, "< Previous title", "Previous title (Alt+Left)", 156)),
      cmdNextTitle(button(this, "Next title >", "Next title (Alt+Right)", 296)),
      cmdAccept(button(this, "Accept", nullptr, 612)),
      framGeneral(new generalPage(*this)),
      framChapters(new chaptersPage(*this)),
      framVideoSources(new videoSourcesPage(*this)),
      framAudioTracks(new audioTracksPage(*this)),
      framSubtitleTracks(new subtitleTracksPage(*this)),
      txtName(framGeneral->txtName),
      cmbAspect(framGeneral->cmbAspect),
      picThumb(framGeneral->picThumb),
      dtTimeIndex(framGeneral->dtTimeIndex),
      chkCopyTS(framGeneral->chkCopyTS),
      chkChapterInterval(framChapters->chkChapterInterval),
      cmbChapterInterval(framChapters->cmbChapterInterval),
      chkChapterCount(framChapters->chkChapterCount),
      cmbChapterCount(framChapters->cmbChapterCount),
      cmdUseDefault(framChapters->cmdUseDefault),
      cmdAllChapters(framChapters->cmdAllChapters),
      flVideos(framVideoSources->flVideos),
      cmbPAR(framVideoSources->cmbPAR),
      flTracks(framAudioTracks->flTracks),
      cmbTrackLang(framAudioTracks->cmbTrackLang),
      cmdUseDefaultAudio(framAudioTracks->cmdUseDefaultAudio),
      flSubs(framSubtitleTracks->flSubs),
      tlbEditSubs(framSubtitleTracks->tlbEditSubs)
{
    setWindowTitle(QStringLiteral("Title properties"));
    setFixedSize(innerWidth, innerHeight);
    connect(cmdPrevTitle, &QPushButton::clicked, this, &Window::prevTitle);
    connect(cmdNextTitle, &QPushButton::clicked, this, &Window::nextTitle);
    connect(cmdAccept, &QPushButton::clicked, this, &Window::Accept);

    flTitleOptions->setThumbnails(false);
    flTitleOptions->setPadding(8);
    flTitleOptions->setItemHeight(32);
    // showPage compares the selected text with these names, so a change here must be made there
    // too.
    for (const char* name : {"General", "Chapters", "Video sources", "Audio tracks", "Subtitle tracks"})
        flTitleOptions->addItem(QString::fromLatin1(name));
    connect(flTitleOptions, &ctlFancyList::Click, this, &Window::showPage);
    flTitleOptions->setSelectedItem(0);
    // Installed on the application because key events go to the focused control, not to this
    // window. Qt removes the filter when the window is destroyed.
    qApp->installEventFilter(this);
}

// Index counts from 0 and must name an existing title; the caption shows it plus 1. The thumbnail
// is not drawn here: the step buttons do that afterwards, and showEvent does it on opening.
void Window::Setup(int32_t Index)
{
    // Set before the pages are refreshed, because they take the edited title from these members.
    editedIndex = Index;
    editedTitle = project->Titles.Item(Index);
    setWindowTitle(QStringLiteral("Properties of title ") + QString::number(Index + 1) + QStringLiteral(" - ") + editedTitle->Name);
    framAudioTracks->refreshTrackList();
    framSubtitleTracks->refreshSubtitleList();
    framVideoSources->refreshVideoList();
    framGeneral->Setup();
    framChapters->showChapterSettings();
    framGeneral->setThumbnailTime();
    cmdPrevTitle->setEnabled(Index != 0);
    // With three titles, index 2 disables Next; a single title disables both buttons.
    cmdNextTitle->setEnabled(Index != project->Titles.Count() - 1);
}

// Sets Modified even if nothing was changed, as no comparison with the earlier state is made.
void Window::Accept()
{
    project->Modified = true;
    modModal::endModal(this);
}

void Window::prevTitle()
{
    // The disabled button does not cover Alt+Left, which arrives here directly from eventFilter,
    // so the end of the list is checked again.
    if (editedIndex == 0)
        return;
    Setup(editedIndex - 1);
    framGeneral->drawThumbnail();
}

void Window::nextTitle()
{
    if (editedIndex + 1 == project->Titles.Count())
        return;
    Setup(editedIndex + 1);
    framGeneral->drawThumbnail();
}

void Window::showPage()
{
    if (flTitleOptions->selectedItem() < 0)
        return;
    const QString name = flTitleOptions->selectedText();
    const std::pair<const char*, QWidget*> pages[] = {{"General", framGeneral},
                                                       {"Chapters", framChapters},
                                                       {"Video sources", framVideoSources},
                                                       {"Audio tracks", framAudioTracks},
                                                       {"Subtitle tracks", framSubtitleTracks}};
    // All pages are hidden first so that two are never visible together.
    for (const auto& [text, page] : pages)
        page->hide();
    for (const auto& [text, page] : pages)
        if (name == QLatin1String(text))
            page->show();
}

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    framGeneral->drawThumbnail();
}

void Window::changeEvent(QEvent* event)
{
    // Losing activation raises the same event, so isActiveWindow() limits the redraw to coming
    // back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        framGeneral->drawThumbnail();
    QWidget::changeEvent(event);
}

void Window::closeEvent(QCloseEvent* event)
{
    // Every edit is already in the title: a close is Accept, so the project's Modified is never missed.
    event->ignore();
    Accept();
}

void Window::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        Accept();
    else
        QWidget::keyPressEvent(event);
}

// The type test must precede the cast, since an application filter also receives events for
// objects that are not widgets. Comparing window() leaves the keys of other windows alone.
bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this &&
        isVisible()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Holding a key down produces auto-repeat releases; skipping them makes one press move one
        // title. Alt must still be held, with no other modifier, when the arrow is released.
        if (!key->isAutoRepeat() && key->modifiers() == Qt::AltModifier) {
            if (key->key() == Qt::Key_Left) {
                prevTitle();
                // Returning true keeps the release from the focused control.
                return true;
            }
            if (key->key() == Qt::Key_Right) {
                nextTitle();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Load(QWidget* owner)
{
    // The window can be loaded without a log.
    if (mainLog)
        mainLog->Add(QStringLiteral("Loading frmTitle..."), 0);
    window = std::make_unique<Window>(owner);
}

void Unload() { window.reset(); }

}
