#pragma once
#include <QStringList>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;
class ctlSeparator;

// The About window: the version, the debug categories, the legal notice (whose click opens the
// game), the website and the scrolling credits. Shown modally from the main window.
namespace frmAbout {

class Window : public QWidget {
    Q_OBJECT
public:
    static constexpr int scrollTickMs = 55;

    Window();
    // One step of the credits: up by one pixel, back to the box's bottom edge once every line has
    // left the top, and drawn.
    void scrollStep();
    // The credits' top line position in picScroll.
    int scrollY() const { return scrollY_; }
    int lineHeight() const { return lineHeight_; }
    const QStringList& creditLines() const { return creditLines_; }
    bool scrollRunning() const { return scrollRunning_; }

    QLabel* lblVersion;
    QLabel* lblDebugFlags;
    ctlSeparator* ctlSeparator1;
    QLabel* lblCopyright;
    QLabel* lblURL;
    QWidget* picScroll;
    QPushButton* cmdClose;
    // Moves the credits while the window is shown; a timer, so the window's showing does not nest
    // a loop of its own.
    QTimer* scrollTimer;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addCreditLine(const QString& text);
    void closeClick();
    void copyrightClick();
    void urlClick();

    QStringList creditLines_;
    bool scrollRunning_ = false;
    int scrollY_ = 0;
    int lineHeight_ = 18;
};

extern std::unique_ptr<Window> window;
void Load();
void Unload();

} // namespace frmAbout
