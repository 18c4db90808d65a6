#pragma once
#include "core/Dictionary.h"
#include "ui/frmTitleAudio.h"
#include "ui/frmTitleChapters.h"
#include "ui/frmTitleGeneral.h"
#include "ui/frmTitleSubtitles.h"
#include "ui/frmTitleVideos.h"
#include <QWidget>
#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class QToolBar;
class clsAudioTrack;
class clsTitle;
class clsVideo;
class ctlFancyList;
class ctlSeparator;
class helpIcon;

namespace frmTitle {

// The modal editor of one title of the open project: a page list and five pages (General, Chapters,
// Video sources, Audio tracks, Subtitle tracks), each a class of its own. Every control writes into
// the title at once; Accept (also the window's close and Esc) marks the project modified and ends
// the run. Run through modModal after Setup.
class Window : public QWidget {
    Q_OBJECT
public:
    static constexpr int innerWidth = 761, innerHeight = 373;
    static constexpr int maxAudioTracks = 8, maxSubtitles = 32;

    explicit Window(QWidget* owner = nullptr);

    void Setup(int32_t Index);
    void Accept();
    void prevTitle();
    void nextTitle();
    void showPage();

    // What the pages share: the edited title, the selections of the video and audio pages, and
    // whether a page is filling its controls from the model (their handlers then write nothing).
    int32_t editedIndex = 0;
    std::shared_ptr<clsTitle> editedTitle;
    std::shared_ptr<clsVideo> selectedVideo;
    std::shared_ptr<clsAudioTrack> selectedTrack;
    bool loadingControls = false;

    // Made in this order, so the keyboard focus goes from the page list to the buttons, then into the page.
    ctlFancyList* flTitleOptions;
    ctlSeparator* ctlSeparator1;
    QPushButton* cmdPrevTitle;
    QPushButton* cmdNextTitle;
    QPushButton* cmdAccept;
    generalPage* framGeneral;
    chaptersPage* framChapters;
    videoSourcesPage* framVideoSources;
    audioTracksPage* framAudioTracks;
    subtitleTracksPage* framSubtitleTracks;

    // The pages' controls and commands that callers reach through the window, as they did before
    // the pages had classes of their own.
    QPlainTextEdit* const& txtName;
    QComboBox* const& cmbAspect;
    QLabel* const& picThumb;
    QTimeEdit* const& dtTimeIndex;
    QCheckBox* const& chkCopyTS;
    QCheckBox* const& chkChapterInterval;
    QComboBox* const& cmbChapterInterval;
    QCheckBox* const& chkChapterCount;
    QComboBox* const& cmbChapterCount;
    QPushButton* const& cmdUseDefault;
    QPushButton* const& cmdAllChapters;
    ctlFancyList* const& flVideos;
    QComboBox* const& cmbPAR;
    ctlFancyList* const& flTracks;
    QComboBox* const& cmbTrackLang;
    QPushButton* const& cmdUseDefaultAudio;
    ctlFancyList* const& flSubs;
    QToolBar* const& tlbEditSubs;
    void addVideoFiles(const std::shared_ptr<Dictionary>& files) { framVideoSources->addVideoFiles(files); }
    void removeVideo() { framVideoSources->removeVideo(); }
    void moveVideoSourceUp() { framVideoSources->moveVideoSourceUp(); }
    void browseAudioFile() { framAudioTracks->browseAudioFile(); }
    void addAudioFile(const QString& path) { framAudioTracks->addAudioFile(path); }
    void removeTrack() { framAudioTracks->removeTrack(); }
    void browseSubtitleFile() { framSubtitleTracks->browseSubtitleFile(); }
    void addSubtitleFile(const QString& path) { framSubtitleTracks->addSubtitleFile(path); }
    void editSubtitle() { framSubtitleTracks->editSubtitle(); }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Sees Alt+Left and Alt+Right released anywhere in the window before the focused control does.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern std::unique_ptr<Window> window;
void Load(QWidget* owner = nullptr);
void Unload();

}
