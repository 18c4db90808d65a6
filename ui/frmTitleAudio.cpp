/*
 * Lists the edited title's audio tracks and lets the user add, edit, remove and reorder them and
 * set their language. A file, browsed or dropped, goes through addAudioFile: the project supplies
 * the source, a modal window picks its streams, and each pick becomes a track. The title's
 * audioTracks collection is the real data; the list rows are text rebuilt from it by
 * refreshTrackList, so a change to the collection must be followed by that call. Row number and
 * track index are the same. The page shares editedTitle, selectedTrack and loadingControls with
 * the dialog window, and needs an edited title before its list methods run.
 */
#include "ui/frmTitleAudio.h"
#include "core/clsCommonDialog.h"
#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "core/clsFilterList.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modStrings.h"
#include "model/clsProject.h"
#include "model/clsTitle.h"
#include "ui/editToolbar.h"
#include "ui/frmEditTrack.h"
#include "ui/frmSelectTrack.h"
#include "ui/frmTitle.h"
#include "ui/frmTitlePage.h"
#include "ui/listPage.h"
#include "ui/modModal.h"
#include "ui/modUtilWindows.h"
#include "ui/stepAside.h"
#include <QComboBox>
#include <QPushButton>

namespace frmTitle {

using page::label;
using page::placed;

// The first source shows its name just as fileName() gives it; later ones are cut to the part
// after the last folder. Two sources named C:/a/x.ac3 and C:/a/y.ac3 read "C:/a/x.ac3 + y.ac3",
// then "2 sources, " and the duration on the second line. A track without sources has an empty
// first line.
QString trackText(const clsAudioTrack& track)
{
    QString first;
    for (int32_t i = 0; i < track.Sources.Count(); ++i) {
        const QString& name = track.Sources.Item(i)->Source->fileName();
        first += i == 0 ? name : QStringLiteral(" + ") + page::fileNameOf(name);
    }
    return first + QStringLiteral("\r\n") + QString::number(track.Sources.Count()) + QStringLiteral(" sources, ") +
           modStrings::durationText(track.Duration());
}

audioTracksPage::audioTracksPage(Window& frame) : QWidget(&frame), frame(frame)
{
    setGeometry(page::left, page::top, page::width, page::height);
    flTracks = placed(new ctlFancyList(this), 4, 8, 489, 269);
    tlbEditTracks = editToolbar(this, {{QStringLiteral("add"), QStringLiteral("Add  "), QStringLiteral("Add an audio file (Insert)")},
                                       {QStringLiteral("edit"), QStringLiteral("Edit  "), QStringLiteral("Edit the track (Enter)")},
                                       {QStringLiteral("remove"), QStringLiteral("Remove  "), QStringLiteral("Remove the track (Delete)")},
                                       {},
                                       {QStringLiteral("up"), QStringLiteral("Move up  "), QStringLiteral("Move up (Ctrl+Up)")},
                                       {QStringLiteral("down"), QStringLiteral("Move down  "), QStringLiteral("Move down (Ctrl+Down)")}});
    // This changes the list's width to what the toolbar leaves free, so it must come before the
    // button below is lined up with the list's right edge.
    page::placeToolbar(tlbEditTracks, this, flTracks);
    label(this, QStringLiteral("Track language"), 8, 288);
    cmbTrackLang = placed(new QComboBox(this), 118, 284, 180, 24);
    modUtil::fillLanguageCombo(cmbTrackLang);
    cmdUseDefaultAudio = placed(new QPushButton(QStringLiteral("Use as default"), this), 356, 284, 137, 25);
    // Replaces the x of 356 given above. With a toolbar 100 wide the list is 601 - 100 - 8 = 493
    // wide, and the button goes to 4 + 493 - 137 = 360.
    cmdUseDefaultAudio->move(flTracks->x() + flTracks->width() - cmdUseDefaultAudio->width(), 284);
    // Connected last, so filling the language box above runs no handler.
    connectControls();
}

void audioTracksPage::connectControls()
{
    const listPage::Commands commands{[this] { browseAudioFile(); }, [this] { editAudioTrack(); }, [this] { removeTrack(); },
                                      [this] { moveTrackUp(); }, [this] { moveTrackDown(); }};
    listPage::connectCommands(flTracks, tlbEditTracks, this, commands);
    connect(flTracks, &ctlFancyList::Click, this, &audioTracksPage::trackSelected);
    connect(flTracks, &ctlFancyList::filesDropped, this, [this](const QStringList& files) {
        // The limit is asked again before each file, since one file can add several tracks and use
        // up the room for the next.
        for (const QString& f : files)
            if (!tracksFull())
                addAudioFile(f);
        refreshTrackList();
    });
    connect(cmbTrackLang, &QComboBox::currentIndexChanged, this, [this](int position) {
        // The row number itself is stored as the language. The flag keeps out changes made by
        // trackSelected while it fills the box, and -1 means that no row is chosen.
        if (!frame.loadingControls && frame.selectedTrack && position >= 0)
            frame.selectedTrack->Language = position;
    });
    connect(cmdUseDefaultAudio, &QPushButton::clicked, this, [this] {
        // Only the track selected in the list now: selectedTrack may belong to another title.
        const int32_t i = flTracks->selectedItem();
        // The setting written here is the one addAudioFile reads for each new track.
        if (frame.editedTitle && i >= 0 && i < frame.editedTitle->audioTracks.Count())
            configuration->WriteSetting(QStringLiteral("titleAudioLanguage"), frame.editedTitle->audioTracks.Item(i)->Language);
    });
}

void audioTracksPage::refreshTrackList()
{
    flTracks->setThumbnails(false);
    // Room for the two text lines of trackText.
    flTracks->setItemHeight(44);
    listPage::rebuild(
        flTracks,
        [this] {
            for (const std::shared_ptr<clsAudioTrack>& t : frame.editedTitle->audioTracks)
                flTracks->addItem(trackText(*t));
        },
        true);
    // The rebuild may leave another row selected, or none, so selectedTrack and the language box
    // are brought in line with it here.
    trackSelected();
}

// Makes the selected row's track the one the language box edits. Without a valid row the box is
// emptied and disabled, while selectedTrack keeps its earlier track; code that needs the current
// row must therefore ask the list, as the default button does.
void audioTracksPage::trackSelected()
{
    // While this is set the language box's handler stores nothing, so showing a track can't alter
    // it.
    frame.loadingControls = true;
    const int32_t i = flTracks->selectedItem();
    if (i >= 0 && flTracks->Count() > 0 && i < frame.editedTitle->audioTracks.Count()) {
        frame.selectedTrack = frame.editedTitle->audioTracks.Item(i);
        const int32_t language = frame.selectedTrack->Language;
        // A language outside the box's rows shows as row 28, but only on screen: a track holding
        // 500 still holds 500 until the user picks a row.
        cmbTrackLang->setCurrentIndex(language >= 0 && language < cmbTrackLang->count() ? language : 28);
        cmbTrackLang->setEnabled(true);
    } else {
        cmbTrackLang->setEnabled(false);
        cmbTrackLang->setCurrentIndex(-1);
    }
    frame.loadingControls = false;
}

bool audioTracksPage::tracksFull()
{
    if (frame.editedTitle->audioTracks.Count() < Window::maxAudioTracks)
        return false;
    frmDialog::Display(QStringLiteral("The maximum number of allowed audio tracks has been reached."), 0x21);
    return true;
}

void audioTracksPage::browseAudioFile()
{
    // Asked before the file picker opens, so that nobody chooses a file that can't be added.
    if (tracksFull())
        return;
    const QString path = listPage::pickOneFile(&frame, QStringLiteral("Select audio source"), audioFileFilter);
    if (!path.isEmpty())
        addAudioFile(path);
}

void audioTracksPage::addAudioFile(const QString& path)
{
    // Declared outside the try block, so it lives through the early returns and the error message
    // below.
    stepAside aside(&frame);
    try {
        const std::shared_ptr<clsSource> source = project->getSource(path);
        // Hidden before any of the windows below can open. An exception skips this line, which is
        // why the catch block hides it too.
        frmStatus::Hide();
        if (!source) {
            frmDialog::Display(QStringLiteral("Unable to load ") + path + QStringLiteral("."), 0x21);
            return;
        }
        // A false result ends the add without a message from here.
        if (!frmSelectTrack::window->Setup(source))
            return;
        modModal::showModal(frmSelectTrack::window.get());
        clsTitle& title = *frame.editedTitle;
        // The entries are read after the modal window has closed; each key, turned into a number,
        // tells addTrack which stream to take. No entries means no new tracks.
        for (const auto& [key, text] : frmSelectTrack::window->Tracks->entries()) {
            // A DVD holds eight audio streams: the picks beyond are refused once.
            if (tracksFull())
                break;
            const std::shared_ptr<clsAudioTrack> track = title.addTrack(source, key.toInt());
            // The track's own language is passed as the fallback, so it stays when no default has
            // been saved.
            if (track)
                track->Language = configuration->ReadSetting(QStringLiteral("titleAudioLanguage"), track->Language).toLong();
        }
        // The rows must be rebuilt before the last one is looked up, because Count() counts rows,
        // not tracks.
        refreshTrackList();
        const int32_t last = flTracks->Count() - 1;
        if (last >= 0) {
            flTracks->setSelectedItem(last);
            flTracks->focusOn(last);
        }
    } catch (const clsError& error) {
        // An analysis that fails (the temporary folder gone, say) ends this add only.
        frmStatus::Hide();
        frmDialog::displayError(error);
    }
}

void audioTracksPage::editAudioTrack()
{
    const int32_t i = flTracks->selectedItem();
    // Covers both no selection, which is below 0, and a row with no track behind it.
    if (i < 0 || i >= frame.editedTitle->audioTracks.Count())
        return;
    frmEditTrack::window->Setup(frame.editedTitle->audioTracks.Item(i));
    modModal::showModal(frmEditTrack::window.get());
    // Runs however the editor was closed, since sources and duration are part of the row text.
    refreshTrackList();
}

void audioTracksPage::removeTrack()
{
    listPage::removeSelected(flTracks, frame.editedTitle->audioTracks,
                             {QStringLiteral("Are you sure you want to remove this track?"), QStringLiteral("dialogRemoveTitleTrack"), {}},
                             [this] { refreshTrackList(); });
}

void audioTracksPage::moveTrackUp()
{
    // The step of -1 leads towards the first track. The callback rebuilds the rows from the
    // changed collection and, through trackSelected, the language box.
    listPage::moveSelected(flTracks, frame.editedTitle->audioTracks, -1, [this] { refreshTrackList(); }, false);
}

void audioTracksPage::moveTrackDown()
{
    listPage::moveSelected(flTracks, frame.editedTitle->audioTracks, +1, [this] { refreshTrackList(); }, false);
}

}
