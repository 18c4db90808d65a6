#pragma once
#include <QWidget>
#include <memory>

class QAction;
class QCheckBox;
class QPushButton;
class QToolBar;
class clsAudio;
class clsAudioTrack;
class ctlFancyList;

namespace frmEditTrack {

// The track sources editor: the parts of one audio track, played one after the other. Parts,
// their order and delays go into the model at once; the ignore-delay box only on Accept, which the
// window's close and Esc also are. Run modally through modModal after Setup.
class Window : public QWidget {
    Q_OBJECT
public:
    static constexpr int innerWidth = 560, innerHeight = 300;

    explicit Window(QWidget* owner = nullptr);

    void Setup(const std::shared_ptr<clsAudioTrack>& Track);
    void refreshSourceList();
    void browseAudioSource();
    void addAudioSource(const QString& f);
    void removeSource();
    void moveSourceUp();
    void moveSourceDown();
    void editDelay();
    void Accept();
    // The button of the toolbar by its 1-based index, separators counted.
    QAction* editButton(int index) const;

    ctlFancyList* flAudios;
    QToolBar* tlbEdit;
    QPushButton* cmdEditDelay;
    QCheckBox* chkIgnoreDelay;
    QPushButton* cmdAccept;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::shared_ptr<clsAudioTrack> editedTrack;
};

// The three lines of one part.
QString sourceText(const clsAudio& part);

extern std::unique_ptr<Window> window;
void Load(QWidget* owner = nullptr);
void Unload();

}
