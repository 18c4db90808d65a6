#pragma once
#include "core/Dictionary.h"
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QToolBar;
class clsVideo;
class ctlFancyList;
class helpIcon;

namespace frmTitle {

class Window;

// The title dialog's "Video sources" page: the title's video sources in playing order, their adds
// (whose audio joins the title's tracks), removal and order, and the selected source's pixel
// aspect and interlacing.
class videoSourcesPage : public QWidget {
    Q_OBJECT
public:
    explicit videoSourcesPage(Window& frame);

    void refreshVideoList();
    void browseVideoFiles();
    void addVideoFiles(const std::shared_ptr<Dictionary>& files);
    void removeVideo();
    void moveVideoSourceUp();
    void moveVideoSourceDown();

    ctlFancyList* flVideos;
    QToolBar* tlbEditVideos;
    QComboBox* cmbPAR;
    helpIcon* imgIPAR;
    QCheckBox* chkInterlaced;

private:
    void connectControls();
    void videoSelected();
    void parChosen(int position);
    // Adds the file's first video stream and its audio streams, or says why it cannot.
    void addVideoFile(const QString& path, const std::shared_ptr<Dictionary>& reference);
    // Both rebuilds a change of the sources' order needs.
    void refreshVideoAndTrackLists();

    Window& frame;
};

// The three lines of a video source in the list.
QString videoText(const clsVideo& video);

}
