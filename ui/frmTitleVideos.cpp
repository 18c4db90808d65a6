/*
 * Builds the page that edits the video sources of frame.editedTitle and keeps the list, the option
 * controls and the title in step. Commands from the toolbar, the keys or a drop of files change
 * the title first; the list is then rebuilt from it, and videoSelected loads the selected source
 * into the two option controls. Those controls write back into frame.selectedVideo, except while
 * frame.loadingControls is set, which marks changes made by the code and not by the user. A file
 * joins only if its picture format equals that of the first source, and its audio streams are
 * spread over the title's tracks.
 */
#include "ui/frmTitleVideos.h"
#include "core/clsCommonDialog.h"
#include "core/clsError.h"
#include "core/clsFilterList.h"
#include "core/modConvert.h"
#include "core/modMain.h"
#include "core/modMessages.h"
#include "core/modStrings.h"
#include "model/clsProject.h"
#include "model/clsTitle.h"
#include "render/clsGDIImage.h"
#include "render/modUtilPictures.h"
#include "ui/dialogControls.h"
#include "ui/editToolbar.h"
#include "ui/frmTitle.h"
#include "ui/frmTitlePage.h"
#include "ui/listPage.h"
#include "ui/stepAside.h"
#include <QCheckBox>
#include <QComboBox>

namespace frmTitle {

using page::fileNameOf;
using page::infoItem;
using page::label;
using page::placed;

namespace {

// The pixel-aspect entries after "Default", which stands for the stream's own value.
const float parValues[] = {1.0f, 0.75f, 4.0f / 3.0f, 16.0f / 9.0f, 1.6f, 1.85f, 2.35f};

// Gives whole hundredths, not a number with two decimals. Two ratios compare equal when they agree
// to that precision: 4/3 and a stored 1.33 both give 133.
double twoDecimals(float v) { return nearest(static_cast<double>(v) * 100); }

}

// The first line is the file name, the second the duration, rates and format, the third the
// compression, size and aspects. SAR comes from the stream's information, while PAR is the
// source's own setting, so a choice in cmbPAR changes this text and needs a rebuild of the list.
QString videoText(const clsVideo& video)
{
    const std::shared_ptr<Dictionary> info = video.streamInfo();
    QString text = fileNameOf(video.Source->fileName()) + QStringLiteral("\r\nDuration: ") +
                   modStrings::durationText(infoItem(info, "Duration").toSingle()) + QStringLiteral(", ") +
                   localNumberText(infoItem(info, "FPS").toSingle()) + QStringLiteral(" FPS");
    // A bit rate of 0 is left out rather than shown as 0 Kbit/s.
    if (infoItem(info, "bitRate").toLong() != 0)
        text += QStringLiteral(", ") + QString::number(infoItem(info, "bitRate").toLong()) + QStringLiteral(" Kbit/s");
    text += QStringLiteral(", ") + video.guessedFormat() + QStringLiteral("\r\n") + infoItem(info, "Compression").toText() +
            QStringLiteral(", ") + QString::number(infoItem(info, "Width").toLong()) + QStringLiteral("x") +
            QString::number(infoItem(info, "Height").toLong()) + QStringLiteral(", ") +
            modStrings::aspectName(infoItem(info, "sourceAR").toSingle()) + QStringLiteral(" SAR, ") +
            modStrings::aspectName(video.PAR) + QStringLiteral(" PAR");
    if (video.Interlaced == 1)
        text += QStringLiteral(", Interlaced");
    return text;
}

videoSourcesPage::videoSourcesPage(Window& frame) : QWidget(&frame), frame(frame)
{
    setGeometry(page::left, page::top, page::width, page::height);
    flVideos = placed(new ctlFancyList(this), 4, 8, 489, 269);
    // The buttons stand in the order in which listPage::connectCommands hands out commands; moving
    // one here would tie it to another command.
    tlbEditVideos = editToolbar(this, {{QStringLiteral("add"), QStringLiteral("Add  "), QStringLiteral("Add video sources (Insert)")},
                                       {QStringLiteral("remove"), QStringLiteral("Remove  "), QStringLiteral("Remove the source (Delete)")},
                                       {},
                                       {QStringLiteral("up"), QStringLiteral("Move up  "), QStringLiteral("Move up (Ctrl+Up)")},
                                       {QStringLiteral("down"), QStringLiteral("Move down  "), QStringLiteral("Move down (Ctrl+Down)")}});
    page::placeToolbar(tlbEditVideos, this, flVideos);
    label(this, QStringLiteral("Pixel aspect ratio"), 8, 288);
    cmbPAR = placed(new QComboBox(this), 118, 284, 85, 24);
    // Entry 0 is the stream's own value and entry k is parValues[k - 1], so both lists must change
    // together: "4:3" is entry 3 and parValues[2].
    cmbPAR->addItems({QStringLiteral("Default"), QStringLiteral("1:1"), QStringLiteral("3:4"), QStringLiteral("4:3"),
                      QStringLiteral("16:9"), QStringLiteral("16:10"), QStringLiteral("1.85:1"), QStringLiteral("2.35:1")});
    imgIPAR = new helpIcon(QStringLiteral("If the video thumbnail appears to be stretched, use this setting to adjust the pixel "
                                          "aspect ratio. If it appears OK, leave it set to Default."),
                           this);
    imgIPAR->move(206, 284);
    chkInterlaced = placed(new QCheckBox(QStringLiteral("Interlaced"), this), 288, 284, 97, 21);
    // Comes last because it uses the widgets made above, and because filling the empty cmbPAR
    // already changes its current index, which need not reach parChosen.
    connectControls();
}

void videoSourcesPage::connectControls()
{
    // The empty second command is edit: this page has none, so Enter and a double click run
    // nothing.
    const listPage::Commands commands{[this] { browseVideoFiles(); }, {}, [this] { removeVideo(); },
                                      [this] { moveVideoSourceUp(); }, [this] { moveVideoSourceDown(); }};
    listPage::connectCommands(flVideos, tlbEditVideos, this, commands);
    connect(flVideos, &ctlFancyList::Click, this, &videoSourcesPage::videoSelected);
    connect(flVideos, &ctlFancyList::filesDropped, this, [this](const QStringList& files) {
        auto dict = Dictionary::create();
        for (int i = 0; i < files.size(); ++i)
            dict->Add(QString::number(i + 1), files[i]);
        addVideoFiles(dict);
        // Also shows the files that were added before an error ended addVideoFiles ahead of its
        // own rebuild.
        refreshVideoList();
    });
    connect(cmbPAR, &QComboBox::currentIndexChanged, this, &videoSourcesPage::parChosen);
    connect(chkInterlaced, &QCheckBox::toggled, this, [this](bool on) {
        if (frame.loadingControls || !frame.selectedVideo)
            return;
        frame.selectedVideo->Interlaced = on ? 1 : 0;
        refreshVideoList();
    });
}

void videoSourcesPage::refreshVideoList()
{
    listPage::rebuild(
        flVideos,
        [this] {
            flVideos->setImageWidth(64);
            flVideos->setImageHeight(50);
            flVideos->setItemHeight(66);
            for (const std::shared_ptr<clsVideo>& v : frame.editedTitle->Videos) {
                // A source without a thumbnail shows the shared placeholder picture. PAR goes into
                // the letterboxing, so the list shows the effect of the pixel aspect setting.
                const std::shared_ptr<clsGDIImage> thumb = v->Thumbnail();
                const std::unique_ptr<clsGDIImage> picture =
                    modUtil::letterboxImage(thumb ? thumb.get() : noThumbnailImage.get(), 64, 50, v->PAR);
                flVideos->addItem(videoText(*v), picture.get());
            }
        },
        true);
    // The rebuild may have moved the selection to item 0 or left none, so the controls are loaded
    // again.
    videoSelected();
}

void videoSourcesPage::refreshVideoAndTrackLists()
{
    refreshVideoList();
    frame.framAudioTracks->refreshTrackList();
}

// Loads the selected source into the controls, or disables and empties them when the selection is
// out of range. The loadingControls flag is held over the whole run, since setCurrentIndex and
// setChecked emit the signals that parChosen and the Interlaced handler listen to; without it,
// loading a source would write to it and rebuild the list.
void videoSourcesPage::videoSelected()
{
    frame.loadingControls = true;
    const int32_t i = flVideos->selectedItem();
    if (i < 0 || i >= frame.editedTitle->Videos.Count()) {
        cmbPAR->setEnabled(false);
        cmbPAR->setCurrentIndex(-1);
        chkInterlaced->setEnabled(false);
        chkInterlaced->setChecked(false);
    } else {
        frame.selectedVideo = frame.editedTitle->Videos.Item(i);
        const float pixelAR = infoItem(frame.selectedVideo->streamInfo(), "pixelAR").toSingle();
        int position = -1;
        // The stream's own value is tested first and exactly, as parChosen copies it unchanged. A
        // source whose stream value and setting are both 1.0 therefore shows "Default", not "1:1".
        if (frame.selectedVideo->PAR == pixelAR)
            position = 0;
        else
            for (int k = 0; k < 7 && position < 0; ++k)
                if (twoDecimals(parValues[k]) == twoDecimals(frame.selectedVideo->PAR))
                    position = k + 1;
        // A value that matches no entry shows none and stays as it is.
        cmbPAR->setCurrentIndex(position);
        chkInterlaced->setChecked(frame.selectedVideo->Interlaced == 1);
        cmbPAR->setEnabled(true);
        chkInterlaced->setEnabled(true);
    }
    frame.loadingControls = false;
}

void videoSourcesPage::parChosen(int position)
{
    // Position -1 is the state with no entry shown and has no value to store.
    if (frame.loadingControls || !frame.selectedVideo || position < 0)
        return;
    frame.selectedVideo->PAR = position == 0 ? infoItem(frame.selectedVideo->streamInfo(), "pixelAR").toSingle() : parValues[position - 1];
    refreshVideoList();
}

void videoSourcesPage::browseVideoFiles()
{
    // Long names, Explorer style, files that must exist, several files, no read-only box.
    constexpr int32_t flags = 0x200000 | 0x80000 | 0x1000 | dialogFlags::OFN_ALLOWMULTISELECT | 0x4;
    const std::shared_ptr<Dictionary> files =
        commonDialog->openFile(&frame, QStringLiteral("Select video file"), videoFileFilter, QString(), QString(), flags, 1);
    if (files && files->Count() > 0)
        addVideoFiles(files);
}


// Adds the files one by one, each compared with the title's first source, then selects the last
// item. The title must already hold a source. A file that is refused is skipped and the loop goes
// on with the next.
void videoSourcesPage::addVideoFiles(const std::shared_ptr<Dictionary>& files)
{
    stepAside aside(&frame);
    try {
        const std::shared_ptr<Dictionary> reference = frame.editedTitle->Videos.Item(0)->streamInfo();
        for (const auto& [key, value] : files->entries())
            addVideoFile(value.toText(), reference);
        refreshVideoAndTrackLists();
        const int32_t last = flVideos->Count() - 1;
        flVideos->setSelectedItem(last);
        flVideos->focusOn(last);
        videoSelected();
        frmStatus::Hide();
    } catch (const clsError& error) {
        // An analysis that fails (the temporary folder gone, say) ends this add only.
        frmStatus::Hide();
        frmDialog::displayError(error);
    }
}

void videoSourcesPage::addVideoFile(const QString& path, const std::shared_ptr<Dictionary>& reference)
{
    clsTitle& title = *frame.editedTitle;
    const std::shared_ptr<clsSource> source = project->getSource(path);
    if (!source) {
        frmStatus::Hide();
        frmDialog::Display(QStringLiteral("Unable to load ") + path + QStringLiteral("."), 0x21);
        return;
    }
    int32_t stream = -1;
    // Stops at the first video stream; further video streams of the file are not used.
    for (int32_t s = 0; s < source->streamCount() && stream < 0; ++s)
        if (infoItem(source->streamInfo(s), "Type").toLong() == streamType::video)
            stream = s;
    if (stream < 0)
        return;
    const std::shared_ptr<Dictionary> info = source->streamInfo(stream);
    // All four values must be equal, the frame rate exactly: a file at 25 FPS is refused beside a
    // first source at 24.
    if (infoItem(info, "Width").toLong() != infoItem(reference, "Width").toLong() ||
        infoItem(info, "Height").toLong() != infoItem(reference, "Height").toLong() ||
        infoItem(info, "FPS").toSingle() != infoItem(reference, "FPS").toSingle() ||
        infoItem(info, "Compression").toText() != infoItem(reference, "Compression").toText()) {
        frmStatus::Hide();
        frmDialog::Display(path + QStringLiteral("\r\nThis file cannot be added to the title. You can only combine video sources "
                                                 "that are equal in width, height, framerate and compression method."),
                           0x21);
        return;
    }
    const std::shared_ptr<clsVideo> video = title.addVideo(source, stream);
    // Without the video, the file's audio must not join the tracks either.
    if (!video)
        return;
    source->createStreamThumb(video->streamIndex(), 1);
    // Each file's audio streams pair with the tracks from the first one on, so a further part of a
    // film carries each language into its own track.
    int32_t k = 0;
    for (int32_t s = 0; s < source->streamCount(); ++s) {
        if (infoItem(source->streamInfo(s), "Type").toLong() != streamType::audio)
            continue;
        if (title.audioTracks.Count() == 0) {
            title.addTrack(source, s);
            continue;
        }
        // k advances only while there are tracks left to pair. With two tracks and three audio
        // streams, the first goes to track 0, the second to track 1 and the third back to track 0.
        const std::shared_ptr<clsAudioTrack> track = k < title.audioTracks.Count() ? title.audioTracks.Item(k++) : title.audioTracks.Item(0);
        track->addSource(source, s);
    }
}

// The last text refuses the removal of the only source, which keeps Item(0) present for
// addVideoFiles to compare with.
void videoSourcesPage::removeVideo()
{
    listPage::removeSelected(flVideos, frame.editedTitle->Videos,
                             {QStringLiteral("Are you sure you want to remove this video source?"), QStringLiteral("dialogRemoveTitleVideo"),
                              QStringLiteral("You cannot delete all video files, there must be at least one video source.")},
                             [this] { refreshVideoList(); });
}

void videoSourcesPage::moveVideoSourceUp()
{
    listPage::moveSelected(flVideos, frame.editedTitle->Videos, -1, [this] { refreshVideoAndTrackLists(); }, false);
}

void videoSourcesPage::moveVideoSourceDown()
{
    listPage::moveSelected(flVideos, frame.editedTitle->Videos, +1, [this] { refreshVideoAndTrackLists(); }, false);
}

}
