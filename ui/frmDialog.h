#pragma once
#include "core/modMessages.h"
#include <QDialog>
#include <QPixmap>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace frmDialog {

// The program's modal message box: a banner, an icon, the wrapped message, one or two buttons and,
// when asked for, the "Do not display this again" box. It sizes itself to the message and is reused
// for every message; between messages it is hidden.
class Window : public QDialog, public iMessageBox {
    Q_OBJECT
public:
    // Geometry of the laid-out window, in pixels. The outer width and the height rule count the
    // window frame: 3 pixels on each side and a caption of 19 pixels.
    static constexpr int outerWidth = 537;
    static constexpr int frameBorder = 3;
    static constexpr int captionHeight = 19;
    static constexpr int messageLeft = 64, messageTop = 32, messageWidth = 460;
    static constexpr int buttonHeight = 25, notAgainHeight = 21;

    Window();
    // Shows the message modally and returns the dialogResult once a button has hidden the window.
    int Display(const QString& message, int flags, bool notAgain) override;
    // The outer height that the last Display gave the window.
    int outerHeight() const { return outerHeight_; }

    QLabel* imgTop;
    QLabel* imgTopRed;
    QLabel* imgIconCritical;
    QLabel* imgIconExclamation;
    QLabel* imgIconInfo;
    QLabel* imgIconQuestion;
    QLabel* lblMessage;
    QCheckBox* chkNotAgain;
    QPushButton* cmdButton1; // the left button, the window's cancel button (Esc)
    QPushButton* cmdButton2; // the right button, the window's default button (Enter)

protected:
    // Esc and the window's close end the box with its left button, or with the right one when it
    // stands alone, so a stray close never carries an earlier message's answer.
    void reject() override;

private:
    void press(int button);

    int pressedButton_ = 0;
    int outerHeight_ = 0;
    bool shownBefore_ = false;
};

// The one instance, loaded early in start-up; while loaded on a display it answers every message.
extern std::unique_ptr<Window> window;
void Load();
void Unload();

// The banner strip across the top of the program's small windows: the normal one, or the red one
// of critical and exclamation messages.
QPixmap bannerPicture(bool red);
// The message as the box shows it: broken into lines of at most `width` pixels in `font`, at a
// blank where one is near, else anywhere, so that no text is cut off.
QStringList wrapMessage(const QString& message, const QFont& font, int width);

} // namespace frmDialog
