/*
 * Lists the edited title's subtitles and lets the user add, edit, remove and reorder them. A
 * browsed or dropped file goes through addSubtitleFile, which refuses graphical, unreadable and
 * empty files, warns about overlapping times, and hands the facts of the parsed file to the title.
 * The title's Subtitles collection is the real data, and refreshSubtitleList rebuilds the rows
 * from it after a change, in the same order, so a row number is also an index into the collection.
 * The list methods need an edited title.
 */
#include "ui/frmTitleSubtitles.h"
#include "core/clsCommonDialog.h"
#include "core/clsError.h"
#include "core/clsFilterList.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modUtilTools.h"
#include "model/clsTitle.h"
#include "render/clsSubFile.h"
#include "render/modSubFacts.h"
#include "ui/editToolbar.h"
#include "ui/frmSubtitle.h"
#include "ui/frmTitle.h"
#include "ui/frmTitlePage.h"
#include "ui/listPage.h"
#include "ui/modModal.h"

namespace frmTitle {

using page::placed;

// Builds three lines: the file name, the format and the language. A frame-based subtitle also
// shows its frame rate, so its second line may read "Format: MicroDVD, 25 FPS"; for others no rate
// is shown.
QString subtitleText(const clsSubtitle& subtitle)
{
    QString text = subtitle.fileName + QStringLiteral("\r\nFormat: ") + subtitle.fileFormat;
    if (subtitle.frameBased == 1)
        text += QStringLiteral(", ") + localNumberText(subtitle.FPS) + QStringLiteral(" FPS");
    // A language number outside the list reads as the default language.
    const int32_t language = subtitle.Language >= 0 && subtitle.Language < langCodes->Count() ? subtitle.Language : 28;
    // The language number is used as a position in langCodes, and the second half of that entry is
    // the text. The range check above keeps the position inside the list.
    return text + QStringLiteral("\r\nLanguage: ") + langCodes->entries().value(language).second.toText() + QStringLiteral("\r\n");
}

subtitleTracksPage::subtitleTracksPage(Window& frame) : QWidget(&frame), frame(frame)
{
    setGeometry(page::left, page::top, page::width, page::height);
    flSubs = placed(new ctlFancyList(this), 4, 8, 489, 301);
    tlbEditSubs = editToolbar(this, {{QStringLiteral("add"), QStringLiteral("Add  "), QStringLiteral("Add a subtitle file (Insert)")},
                                     {QStringLiteral("edit"), QStringLiteral("Edit  "), QStringLiteral("Edit the subtitle (Enter)")},
                                     {QStringLiteral("remove"), QStringLiteral("Remove  "), QStringLiteral("Remove the subtitle (Delete)")},
                                     {},
                                     {QStringLiteral("up"), QStringLiteral("Move up  "), QStringLiteral("Move up (Ctrl+Up)")},
                                     {QStringLiteral("down"), QStringLiteral("Move down  "), QStringLiteral("Move down (Ctrl+Down)")}});
    // Sets the list's final width; the 489 above only holds until the toolbar's own width is
    // known.
    page::placeToolbar(tlbEditSubs, this, flSubs);
    connectControls();
}

void subtitleTracksPage::connectControls()
{
    const listPage::Commands commands{[this] { browseSubtitleFile(); }, [this] { editSubtitle(); }, [this] { removeSubtitle(); },
                                      [this] { moveSubtitleUp(); }, [this] { moveSubtitleDown(); }};
    listPage::connectCommands(flSubs, tlbEditSubs, this, commands);
    connect(flSubs, &ctlFancyList::filesDropped, this, [this](const QStringList& files) {
        // The limit is asked before each file, as earlier files of the same drop take up places.
        // With two places left and three good files dropped, two are added and the third brings
        // the message.
        for (const QString& f : files)
            if (!subtitlesFull())
                addSubtitleFile(f);
        refreshSubtitleList();
    });
}

void subtitleTracksPage::refreshSubtitleList()
{
    flSubs->setThumbnails(false);
    // Room for the three text lines of subtitleText.
    flSubs->setItemHeight(60);
    listPage::rebuild(
        flSubs,
        [this] {
            for (const std::shared_ptr<clsSubtitle>& s : frame.editedTitle->Subtitles)
                flSubs->addItem(subtitleText(*s));
        },
        true);
}

// Both tests and tells: a true result means the user has already seen the message, so callers just
// stop. The title is full once the count equals the maximum.
bool subtitleTracksPage::subtitlesFull()
{
    if (frame.editedTitle->Subtitles.Count() < Window::maxSubtitles)
        return false;
    frmDialog::Display(QStringLiteral("The maximum number of allowed subtitles has been reached."), 0x21);
    return true;
}

void subtitleTracksPage::browseSubtitleFile()
{
    // Asked before the picker opens, so that no file is chosen in vain.
    if (subtitlesFull())
        return;
    const QString path = listPage::pickOneFile(&frame, QStringLiteral("Select subtitle file"), subtitleFileFilter);
    if (!path.isEmpty())
        addSubtitleFile(path);
}

// Each refusal shows its message and returns before the title is touched, so a rejected file
// leaves the title and the list as they were.
void subtitleTracksPage::addSubtitleFile(const QString& path)
{
    const QString corrupt = QStringLiteral("The subtitle file is corrupt or is unsupported by Vorlan.");
    // Declared outside the try block because the overlap check and the add below still use it.
    clsSubFile subFile;
    try {
        // Tested before parsing, so a graphical file gets its own explanation and not the message
        // about corrupt files.
        if (modUtil::isGraphicalSubtitle(path)) {
            frmDialog::Display(QStringLiteral("The subtitle file you selected appears to be graphical. Vorlan only supports textual "
                                              "subtitles."),
                               0x41);
            return;
        }
        // A file that opens but holds no blocks is refused as well. The block count is asked only
        // after a successful open.
        if (!subFile.openFrom(path, -1) || subFile.blockCount() == 0) {
            frmDialog::Display(corrupt + subFile.unreadLineText(), 0x21);
            return;
        }
    } catch (const clsError&) {
        // A file that cannot be opened or read at all.
        frmDialog::Display(corrupt, 0x21);
        return;
    }
    // Overlaps bring a warning but don't stop the add; the code goes on to the title in either
    // case.
    if (subFile.fixOverlaps(false) > 0)
        frmDialog::Display(QStringLiteral("WARNING: the subtitle has overlapping timestamps. Vorlan will attempt to fix them, but the "
                                          "resulting DVD may end up truncated."),
                           0x21);
    frame.setEnabled(false);
    // The title is given what modSubFacts::of returns, not subFile itself, which ends with this
    // method.
    frame.editedTitle->addSub(modSubFacts::of(subFile));
    refreshSubtitleList();
    // Looked up after the rebuild, since only then does the list have a row for the new subtitle.
    const int32_t last = flSubs->Count() - 1;
    flSubs->setSelectedItem(last);
    flSubs->focusOn(last);
    frame.setEnabled(true);
}

void subtitleTracksPage::editSubtitle()
{
    const int32_t i = flSubs->selectedItem();
    // Stops when nothing is selected or the row has no subtitle behind it.
    if (i < 0 || i >= frame.editedTitle->Subtitles.Count())
        return;
    frmSubtitle::window->Setup(frame.editedTitle->Subtitles.Item(i), frame.editedTitle);
    modModal::showModal(frmSubtitle::window.get());
    // The format, frame rate and language are part of the row text, so the rows are rebuilt after
    // the editor closes, whatever the user did there.
    refreshSubtitleList();
}

void subtitleTracksPage::removeSubtitle()
{
    // The callback rebuilds the rows from the collection, which keeps row numbers and indexes
    // equal after a removal.
    listPage::removeSelected(flSubs, frame.editedTitle->Subtitles,
                             {QStringLiteral("Are you sure you want to remove this subtitle?"), QStringLiteral("dialogRemoveTitleSub"), {}},
                             [this] { refreshSubtitleList(); });
}

void subtitleTracksPage::moveSubtitleUp()
{
    listPage::moveSelected(flSubs, frame.editedTitle->Subtitles, -1, [this] { refreshSubtitleList(); }, false);
}

void subtitleTracksPage::moveSubtitleDown()
{
    // The step of +1 leads towards the last subtitle, the -1 above towards the first.
    listPage::moveSelected(flSubs, frame.editedTitle->Subtitles, +1, [this] { refreshSubtitleList(); }, false);
}

}
