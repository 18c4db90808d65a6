#pragma once
#include <QWidget>

class QToolBar;
class clsSubtitle;
class ctlFancyList;

namespace frmTitle {

class Window;

// The title dialog's "Subtitle tracks" page: the title's subtitles, a text subtitle file added
// after its checks, the subtitle options, removal and order.
class subtitleTracksPage : public QWidget {
    Q_OBJECT
public:
    explicit subtitleTracksPage(Window& frame);

    void refreshSubtitleList();
    void browseSubtitleFile();
    void addSubtitleFile(const QString& path);
    void editSubtitle();
    void removeSubtitle();
    void moveSubtitleUp();
    void moveSubtitleDown();

    ctlFancyList* flSubs;
    QToolBar* tlbEditSubs;

private:
    void connectControls();
    // True, with its message, when the title holds as many subtitles as a disc can: the Add and
    // the drop add nothing.
    bool subtitlesFull();

    Window& frame;
};

// The three lines of a subtitle in the list.
QString subtitleText(const clsSubtitle& subtitle);

}
