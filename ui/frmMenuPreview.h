#pragma once
#include "render/clsGDIImage.h"
#include <QTimer>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class clsMenu;
class clsMenuButton;
class clsMenuTemplate;
class Dictionary;

namespace frmMenuPreview {

// The picture of the preview: paints the window's display image 1:1 and, when asked, the
// safe-area frame over it; passes the mouse to the window.
class previewPicture : public QWidget {
    Q_OBJECT
public:
    explicit previewPicture(QWidget* parent);

signals:
    void moved(int x, int y);
    void clicked();
    void rightReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The menu preview: the menus a template gives the open project, walked through as a player shows
// them. Setup builds the project's menus (replacing the ones it had); the caller then shows the
// window modally. Esc, a right click and the close box end it.
class Window : public QWidget {
    Q_OBJECT
public:
    static constexpr int pictureTop = 40;
    // How long a clicked button shows its select picture before its action runs.
    static constexpr int selectShowMs = 400;

    Window();
    ~Window() override;
    // Raises the template's and the menu builders' errors; the window is then not to be shown.
    void Setup(const QString& Path);

    // The preview picture's width, unrounded (menuPreviewAspect x menuHeight), and its height.
    float pictureWidth() const;
    int32_t pictureHeight() const;
    // The safe-area frame's insets from the width: CLng(0.067 W) and CLng(0.05 W).
    int32_t frameInsetX() const;
    int32_t frameInsetY() const;
    // A picture x position in menu pixels.
    double menuX(double x) const;

    // What the picture shows: the work image with the hovered button over it.
    const clsGDIImage& displayImage() const { return display_; }
    const clsMenu* shownMenu() const { return shown_.get(); }
    const clsMenuButton* hoveredButton() const { return hovered_.get(); }
    bool pressed() const { return pressed_; }
    bool safeArea() const { return safeArea_; }
    // The full text of lblLocation (the label shows it shortened when it does not fit).
    QString location() const { return location_; }

    QComboBox* cmbTitles;
    QComboBox* cmbSubMenus;
    QLabel* lblLocation;
    previewPicture* picPreview;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool handleKey(int key);
    void titlesClick();
    void subMenusClick();
    void drawBackground();
    void paintPreview();
    void runButtonAction();
    void fillSubMenus(const Dictionary& menus);
    void pointerMoved(int x, int y);
    void pictureClick();
    void setLocation(const QString& text);
    const Dictionary& chosenMenus() const;

    std::unique_ptr<clsMenuTemplate> template_;
    std::shared_ptr<clsMenu> shown_;
    int32_t titleIndex_ = -1; // the title whose menus are shown; -1 the main menu system
    std::shared_ptr<clsMenuButton> hovered_;
    int32_t hoveredIndex_ = -1;
    bool pressed_ = false;
    bool safeArea_ = false;
    QString location_;
    clsGDIImage work_;
    clsGDIImage display_;
    QTimer selectTimer_;

    friend class previewPicture;
};

// The one instance, loaded with the other windows at start-up.
extern std::unique_ptr<Window> window;
void Load();
void Unload();

} // namespace frmMenuPreview
