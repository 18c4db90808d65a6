#pragma once
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;

// The start-up picture: shown early, faded in over a fraction of a second and hidden once the
// windows are loaded. Nothing in it waits for a person, so unattended runs show it too, opaque at
// once.
namespace frmSplash {

// The 512 x 256 picture of the splash, also the top of the About window; drawn here.
QPixmap splashPicture();

class Window : public QWidget {
    Q_OBJECT
public:
    // Transparent until the first opacity is set.
    Window();
    // Makes the window opaque in 14 steps, 0, 20, ..., 240 and 255, each held 6 ms or more while
    // the program's events go on; in an unattended run in one step, 255, held not at all.
    void fadeIn();
    // Takes each opacity of the fade (0..255); tests record them. The offscreen platform has no
    // opacity and warns on each call, so there it does nothing.
    std::function<void(int alpha)> setOpacity;

    QLabel* lblVersion;

protected:
    void paintEvent(QPaintEvent* event) override;
};

extern std::unique_ptr<Window> window;
void Load();
void Unload();

} // namespace frmSplash
