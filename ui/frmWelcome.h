#pragma once
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

// The window that greets a first run: links to the guide beside the program, the forums and the
// website. Shown modally once, after the main window.
namespace frmWelcome {

// The three icons of the window: 0 three dots, 1 the help picture's question mark, 2 a globe, each
// white on the icon square of the dialog controls.
QPixmap welcomeIcon(int kind);
// What the links open.
QString guideAddress();
QString forumsAddress();
QString websiteLinkAddress();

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
