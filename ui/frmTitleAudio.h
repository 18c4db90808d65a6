#pragma once
#include <QWidget>

class QComboBox;
class QPushButton;
class QToolBar;
class clsAudioTrack;
class ctlFancyList;

namespace frmTitle {

class Window;

// The title dialog's "Audio tracks" page: the title's tracks, an audio file's picked streams added
// as new tracks, the track editor, removal and order, and the selected track's language.
class audioTracksPage : public QWidget {
    Q_OBJECT
public:
    explicit audioTracksPage(Window& frame);

    void refreshTrackList();
    void browseAudioFile();
    void addAudioFile(const QString& path);
    void editAudioTrack();
    void removeTrack();
    void moveTrackUp();
    void moveTrackDown();

    ctlFancyList* flTracks;
    QToolBar* tlbEditTracks;
    QComboBox* cmbTrackLang;
    QPushButton* cmdUseDefaultAudio;

private:
    void connectControls();
    void trackSelected();
    // True, with its message, when the title holds as many tracks as a disc can: the Add, the drop
    // and each pick beyond add nothing.
    bool tracksFull();

    Window& frame;
};

// The two lines of an audio track in the list.
QString trackText(const clsAudioTrack& track);

}
