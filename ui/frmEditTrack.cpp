/*
 * Edits the sources that one audio track is made of. Setup hands the window a track, and the add,
 * remove, move and delay commands work on that track's Sources and then rebuild the list from it,
 * so a row's number is also the index of its source. A new stream gets in only if it matches the
 * format of the first source. The window object outlives a modal run: Accept lets go of the track
 * and ends the run, and the next Setup brings in another.
 */
#include "ui/frmEditTrack.h"
#include "core/clsError.h"
#include "core/clsCommonDialog.h"
#include "core/clsFilterList.h"
#include "core/clsLog.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modStrings.h"
#include "model/clsAudioTrack.h"
#include "model/clsProject.h"
#include "ui/ctlFancyList.h"
#include "ui/editToolbar.h"
#include "ui/frmSelectTrack.h"
#include "ui/inputBox.h"
#include "ui/listPage.h"
#include "ui/modModal.h"
#include "ui/stepAside.h"
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolBar>

namespace frmEditTrack {

std::unique_ptr<Window> window;

// Reads its figures from the part's streamInfo dictionary. Delay and bit rate appear only when
// they are not 0, and the stream index is shown counted from 1, so index 0 reads as "track 1".
QString sourceText(const clsAudio& part)
{
    const std::shared_ptr<Dictionary> info = part.streamInfo();
    auto item = [&](const char* key) { return info->Item(QString::fromLatin1(key)); };
    QString text = part.Source->fileName() + QStringLiteral(", track ") + QString::number(part.streamIndex() + 1) +
                   QStringLiteral("\r\nDuration: ") + modStrings::durationText(item("Duration").toSingle());
    if (item("Delay").toLong() != 0)
        text += QStringLiteral(", ") + QString::number(item("Delay").toLong()) + QStringLiteral(" ms delay");
    text += QStringLiteral("\r\n") + item("Compression").toText() + (item("VBR").toBool() ? QStringLiteral(" VBR") : QStringLiteral(" CBR")) +
            QStringLiteral(", ") + QString::number(item("sampleRate").toLong()) + QStringLiteral(" Hz, ") +
            QString::number(item("Channels").toLong()) + QStringLiteral(" channels");
    if (item("bitRate").toLong() != 0)
        text += QStringLiteral(", ") + QString::number(item("bitRate").toLong()) + QStringLiteral(" kbit\\s");
    return text;
}

Window::Window(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Audio track sources"));
    setFixedSize(innerWidth, innerHeight);
    flAudios = new ctlFancyList(this);
    flAudios->setThumbnails(false);
    flAudios->setItemHeight(60);
    // The empty entry is a separator and takes a number of its own in editButton: add is 1, remove
    // 2, up 4 and down 5.
    tlbEdit = editToolbar(this, {{QStringLiteral("add"), QStringLiteral("Add  "), QStringLiteral("Add a source (Insert)")},
                                 {QStringLiteral("remove"), QStringLiteral("Remove  "), QStringLiteral("Remove the source (Delete)")},
                                 {},
                                 {QStringLiteral("up"), QStringLiteral("Move up  "), QStringLiteral("Move up (Ctrl+Up)")},
                                 {QStringLiteral("down"), QStringLiteral("Move down  "), QStringLiteral("Move down (Ctrl+Down)")}});
    // The outer width is the inner one and the 3-pixel frame on each side.
    const int outer = innerWidth + 6, tw = tlbEdit->width();
    tlbEdit->move(outer - tw - 16, 8);
    tlbEdit->resize(tw, tlbEdit->sizeHint().height());
    // The list starts at 8 and ends at outer - tw - 24, which leaves 8 pixels before the toolbar
    // at outer - tw - 16. With an outer width of 566 the toolbar ends at 550, ten pixels inside
    // the window.
    flAudios->setGeometry(8, 8, outer - tw - 32, 240);
    cmdEditDelay = new QPushButton(QStringLiteral("Audio Delay Setting (ms)"), this);
    cmdEditDelay->setGeometry(8, 260, 190, 25);
    cmdEditDelay->setAutoDefault(true);
    chkIgnoreDelay = new QCheckBox(QStringLiteral("Ignore audio delay for this track"), this);
    chkIgnoreDelay->setGeometry(210, 262, 230, 21);
    cmdAccept = new QPushButton(QStringLiteral("Accept"), this);
    cmdAccept->setGeometry(innerWidth - 8 - 100, 260, 100, 25);
    cmdAccept->setDefault(true);
    cmdAccept->setAutoDefault(true);

    // The commands go by position. The second slot stays empty because this list has no command
    // for it.
    const listPage::Commands commands{[this] { browseAudioSource(); }, {}, [this] { removeSource(); }, [this] { moveSourceUp(); },
                                      [this] { moveSourceDown(); }};
    listPage::connectCommands(flAudios, tlbEdit, this, commands);
    // Dropped files take the same path as a browsed one, each with its own track choice. A file
    // that cannot be loaded or ends in a clsError does not stop the files after it.
    connect(flAudios, &ctlFancyList::filesDropped, this, [this](const QStringList& files) {
        for (const QString& f : files)
            addAudioSource(f);
        refreshSourceList();
    });
    connect(cmdEditDelay, &QPushButton::clicked, this, &Window::editDelay);
    connect(cmdAccept, &QPushButton::clicked, this, &Window::Accept);
}

// QList::value gives null for an index outside the toolbar instead of failing.
QAction* Window::editButton(int index) const { return tlbEdit->actions().value(index - 1); }

// Has to run before the window is shown. The track is stored first because refreshSourceList reads
// it; the check box shows ignoreDelay as it stands now and is not written back until Accept.
void Window::Setup(const std::shared_ptr<clsAudioTrack>& Track)
{
    editedTrack = Track;
    refreshSourceList();
    flAudios->setSelectedItem(0);
    chkIgnoreDelay->setChecked(Track->ignoreDelay == 1);
}

// The callback adds one row per source in track order, which keeps row and index equal. Once
// Accept has dropped the track it adds nothing.
void Window::refreshSourceList()
{
    flAudios->setThumbnails(false);
    flAudios->setItemHeight(60);
    listPage::rebuild(
        flAudios,
        [this] {
            if (editedTrack)
                for (const std::shared_ptr<clsAudio>& part : editedTrack->Sources)
                    flAudios->addItem(sourceText(*part));
        },
        false);
}

void Window::browseAudioSource()
{
    const QString path = listPage::pickOneFile(this, QStringLiteral("Select audio source"), audioFileFilter);
    if (!path.isEmpty())
        addAudioSource(path);
}

// Needs a track that already has a source, as item 0 supplies the format to compare with. The
// chosen streams are judged one by one, so a single file can have some of its streams added and
// others refused.
void Window::addAudioSource(const QString& f)
{
    stepAside aside(this);
    try {
        const std::shared_ptr<clsSource> source = project->getSource(f);
        // Compression, sample rate and channel count of the first source decide. If it has 48000
        // Hz, a stream of 44100 Hz is refused even when the other two agree.
        const std::shared_ptr<Dictionary> reference = editedTrack->Sources.Item(0)->streamInfo();
        if (!source) {
            // The status window is hidden on each way out of getSource, whether it gives null, a
            // source or a clsError, before a dialog comes up.
            frmStatus::Hide();
            frmDialog::Display(QStringLiteral("Unable to load ") + f + QStringLiteral("."), 0x21);
            return;
        }
        frmStatus::Hide();
        if (frmSelectTrack::window->Setup(source)) {
            modModal::showModal(frmSelectTrack::window.get());
            // The key of an entry is the stream's index in the source, held as text; the value is
            // the caption used in the refusal.
            for (const auto& [key, text] : frmSelectTrack::window->Tracks->entries()) {
                const int32_t s = key.toInt();
                const std::shared_ptr<Dictionary> info = source->streamInfo(s);
                if (info->Item(QStringLiteral("Compression")).toText() != reference->Item(QStringLiteral("Compression")).toText() ||
                    info->Item(QStringLiteral("sampleRate")).toLong() != reference->Item(QStringLiteral("sampleRate")).toLong() ||
                    info->Item(QStringLiteral("Channels")).toLong() != reference->Item(QStringLiteral("Channels")).toLong()) {
                    frmDialog::Display(text.toText() + QStringLiteral("\r\nThis audio source cannot be added to the track. You can only "
                                                                      "combine audio sources that are equal in compression method, "
                                                                      "samplerate and channel count."),
                                       0x21);
                    continue;
                }
                editedTrack->addSource(source, s);
            }
            refreshSourceList();
        }
    } catch (const clsError& error) {
        // An analysis that fails (the temporary folder gone, say) ends this add only.
        frmStatus::Hide();
        frmDialog::displayError(error);
    }
}

// One source has to stay, because addAudioSource takes its reference from item 0.
void Window::removeSource()
{
    listPage::removeSelected(flAudios, editedTrack->Sources,
                             {QStringLiteral("Are you sure you want to remove this audio source?"), {},
                              QStringLiteral("You cannot delete all audio sources, there must be at least one.")},
                             [this] { refreshSourceList(); });
}

void Window::moveSourceUp() { listPage::moveSelected(flAudios, editedTrack->Sources, -1, [this] { refreshSourceList(); }, true); }

void Window::moveSourceDown() { listPage::moveSelected(flAudios, editedTrack->Sources, +1, [this] { refreshSourceList(); }, true); }

// The delay belongs to the selected source, not to the whole track. Without a selection the index
// is negative and nothing is asked.
void Window::editDelay()
{
    const int32_t i = flAudios->selectedItem();
    if (i < 0)
        return;
    const std::shared_ptr<clsAudio> part = editedTrack->Sources.Item(i);
    const QString answer = inputBox::ask(this, QStringLiteral("Audio Delay Input (ms)"), QStringLiteral("Audio Delay"),
                                         QString::number(part->streamInfo()->Item(QStringLiteral("Delay")).toLong()));
    // An empty answer keeps the old delay, so a delay is taken away by entering 0.
    if (answer.isEmpty())
        return;
    // Text that is not a number counts as 0: "abc" clears the delay, while "-120" sets it to -120.
    part->setDelay(IsNumeric(Variant(answer)) ? CLngBounded(Variant(answer)) : 0);
    refreshSourceList();
}

// The box is stored before the track is released. The test for a track lets the window close even
// when none is set.
void Window::Accept()
{
    if (editedTrack)
        editedTrack->ignoreDelay = chkIgnoreDelay->isChecked() ? 1 : 0;
    editedTrack.reset();
    modModal::endModal(this);
}

void Window::closeEvent(QCloseEvent* event)
{
    // The close itself is refused and Accept ends the modal run instead, so the box is stored on
    // this way out too.
    event->ignore();
    Accept();
}

void Window::keyPressEvent(QKeyEvent* event)
{
    // Accept is the default button: Enter reaches it from every control that does not take the key
    // itself (the delay button takes it as its own click).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        Accept();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        cmdAccept->click();
    else
        QWidget::keyPressEvent(event);
}

void Load(QWidget* owner)
{
    if (mainLog)
        mainLog->Add(QStringLiteral("Loading frmEditTrack..."), 0);
    // An owner deletes its child windows in Qt, so Unload has to come before the owner is
    // destroyed; otherwise this pointer would delete the window a second time.
    window = std::make_unique<Window>(owner);
}

void Unload() { window.reset(); }

}
