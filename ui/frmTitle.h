#pragma once
#include "core/Dictionary.h"
#include <QWidget>
#include <cstdint>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class QToolBar;
class clsAudioTrack;
class clsSubtitle;
class clsTitle;
class clsVideo;
class ctlFancyList;
class ctlSeparator;
class helpIcon;

namespace frmTitle {

// The modal editor of one title of the open project: a page list and five pages (General, Chapters,
// Video sources, Audio tracks, Subtitle tracks). Every control writes into the title at once; Accept
// (also the window's close and Esc) marks the project modified and ends the run. Run through
// modModal after Setup.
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
    void drawThumbnail();
    void showPage();

    // Video sources page.
    void refreshVideoList();
    void browseVideoFiles();
    void addVideoFiles(const std::shared_ptr<Dictionary>& files);
    void removeVideo();
    void moveVideoSourceUp();
    void moveVideoSourceDown();
    // Audio tracks page.
    void refreshTrackList();
    void browseAudioFile();
    void addAudioFile(const QString& path);
    void editAudioTrack();
    void removeTrack();
    void moveTrackUp();
    void moveTrackDown();
    // Subtitle tracks page.
    void refreshSubtitleList();
    void browseSubtitleFile();
    void addSubtitleFile(const QString& path);
    void editSubtitle();
    void removeSubtitle();
    void moveSubtitleUp();
    void moveSubtitleDown();

    int32_t editedIndex = 0;
    std::shared_ptr<clsTitle> editedTitle;
    std::shared_ptr<clsVideo> selectedVideo;
    std::shared_ptr<clsAudioTrack> selectedTrack;

    ctlFancyList* flTitleOptions;
    QWidget* framGeneral;
    QWidget* framChapters;
    QWidget* framVideoSources;
    QWidget* framAudioTracks;
    QWidget* framSubtitleTracks;
    ctlSeparator* ctlSeparator1;
    QPushButton* cmdPrevTitle;
    QPushButton* cmdNextTitle;
    QPushButton* cmdAccept;

    QPlainTextEdit* txtName;
    QComboBox* cmbAspect;
    helpIcon* imgIAspectRatio;
    QLabel* picThumb;
    QTimeEdit* dtTimeIndex;
    QCheckBox* chkCopyTS;
    helpIcon* imgICopyTS;

    QCheckBox* chkChapterInterval;
    QComboBox* cmbChapterInterval;
    QCheckBox* chkChapterCount;
    QComboBox* cmbChapterCount;
    QCheckBox* chkChaptersSource;
    QPushButton* cmdUseDefault;
    QPushButton* cmdAllChapters;

    ctlFancyList* flVideos;
    QToolBar* tlbEditVideos;
    QComboBox* cmbPAR;
    helpIcon* imgIPAR;
    QCheckBox* chkInterlaced;

    ctlFancyList* flTracks;
    QToolBar* tlbEditTracks;
    QComboBox* cmbTrackLang;
    QPushButton* cmdUseDefaultAudio;

    ctlFancyList* flSubs;
    QToolBar* tlbEditSubs;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Sees Alt+Left and Alt+Right released anywhere in the window before the focused control does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGeneralPage();
    void buildChaptersPage();
    void buildVideoPage();
    void buildAudioPage();
    void buildSubtitlePage();
    void placeToolbar(QToolBar* bar, QWidget* page, ctlFancyList* list);

    void thumbTimeChanged();
    void showChapterSettings();
    void chapterBoxToggled(QCheckBox* box, QComboBox* combo, const QString& setting, int32_t& value);
    void chapterTextCheck(QComboBox* combo, int32_t& value, int32_t upper);
    void useAsDefault();
    void applyToAll();

    void videoSelected();
    void parChosen(int position);
    void trackSelected();
    void listKeyUp(ctlFancyList* list, int key, bool shift);

    bool loadingControls = false;
};

// The list texts of the three list pages.
QString videoText(const clsVideo& video);
QString trackText(const clsAudioTrack& track);
QString subtitleText(const clsSubtitle& subtitle);

extern std::unique_ptr<Window> window;
void Load(QWidget* owner = nullptr);
void Unload();

}
