#pragma once
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

// The window that greets a first run: links to the guide beside the program, the forums and the
// website. Shown modally once, after the main window.
namespace frmWelcome {

// The three icons of the window: 0 three dots, 1 a question mark, 2 a globe, each white on an
// amber rounded square of 24 x 24 pixels.
QPixmap welcomeIcon(int kind);
// What the links open.
QString guideAddress();
QString forumsAddress();
QString websiteLinkAddress();
// Opens an address as every link of the small windows does, without waiting for it.
void openAddress(const QString& address);
// A label drawn as a link in `colour`: underlined, with a hand pointer; a click or Space opens it.
QLabel* linkLabel(QWidget* parent, const QString& text, const QColor& colour, std::function<void()> open);

class Window : public QWidget {
    Q_OBJECT
public:
    Window();

    QLabel* imgTop;
    QLabel* lblReadGuide;
    QLabel* lblVisitForums;
    QLabel* lblVisitWebsite;
    QPushButton* cmdClose;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

extern std::unique_ptr<Window> window;
void Load();
void Unload();

} // namespace frmWelcome
