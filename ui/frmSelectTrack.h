#pragma once
#include "core/Dictionary.h"
#include <QWidget>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class clsSource;

namespace frmSelectTrack {

// The audio stream picker: the audio streams of one analysed file as check boxes; the ticked ones
// come back in Tracks. Run modally through modModal after a Setup that returned true.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget* owner = nullptr);

    // Lists the source's audio streams, unticked; false after the message when it has none.
    bool Setup(const std::shared_ptr<clsSource>& Source);
    // The picked streams: the stream's decimal position in its source to its list text, ascending.
    std::shared_ptr<Dictionary> Tracks = Dictionary::create();

    QLabel* lblSource;
    QLabel* lblDesc;
    QListWidget* lstTracks; // each entry carries its stream position as Qt::UserRole
    QPushButton* cmdAccept;

    void Accept();

protected:
    // Esc and the window's close give no streams.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void endEmpty();
};

// The picker's list text of the audio stream at position p of its source.
QString streamText(const Dictionary& info, int32_t p);

extern std::unique_ptr<Window> window;
void Load(QWidget* owner = nullptr);
void Unload();

}
