#pragma once
#include "render/clsGDIImage.h"
#include <QDialog>
#include <cstdint>
#include <memory>

namespace frmSubPreview {

// The full-size subtitle preview: one picture box of the 4:3 frame, painted 1:1 from the image the
// subtitle renderer draws into. A click on it, Esc or the window's close hide it.
class Window : public QDialog {
    Q_OBJECT
public:
    Window();
    int32_t targetHeight = 576;
    // Sizes the picture to 4/3 x targetHeight by targetHeight and centres the window.
    void manualActivate();
    clsGDIImage picDisplay;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
};

extern std::unique_ptr<Window> window;
void Load();
void Unload();

}
