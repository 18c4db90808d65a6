#pragma once
#include "render/clsGDIImage.h"
#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QToolBar;
class QLineEdit;
class QToolButton;

// The up-down control beside a text box: its two arrows step the number in the box by Increment
// within Min to Max. The box holds the text, so a rule of the box may replace it with any text.
class ctlUpDown : public QWidget {
    Q_OBJECT
public:
    ctlUpDown(QLineEdit* buddy, int32_t min, int32_t max, int32_t increment, QWidget* parent);
    int32_t Min() const { return min_; }
    int32_t Max() const { return max_; }
    int32_t Increment() const { return increment_; }
    // One click of the up (+1) or down (-1) arrow. A box whose text is no number starts from Min.
    void stepBy(int direction);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

private:
    QLineEdit* buddy_;
    int32_t min_, max_, increment_;
    QToolButton* up_;
    QToolButton* down_;
};

// The help picture beside a setting (helpPicture), with a hand pointer. A click, or Space while it
// has the focus, shows its text in the message box (information, OK, no ask-again box).
class helpIcon : public QLabel {
    Q_OBJECT
public:
    helpIcon(const QString& text, QWidget* parent);
    const QString& helpText() const { return text_; }
    void showHelp();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString text_;
};

// A box that paints its 32-bit image 1:1; a click raises clicked.
class subPictureBox : public QWidget {
    Q_OBJECT
public:
    explicit subPictureBox(QWidget* parent) : QWidget(parent) {}
    clsGDIImage picture;
signals:
    void clicked();
protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A colour swatch: its background shows the colour; a click or Space asks for another.
class colourSwatch : public QWidget {
    Q_OBJECT
public:
    explicit colourSwatch(QWidget* parent);
    int32_t colour = 0; // 0x00BBGGRR
    void setColour(int32_t value);
signals:
    void clicked();
protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

namespace dialogControls {
// The amber rounded square of 24 x 24 pixels that the help picture and the welcome window's icons
// stand on.
QPixmap iconSquare();
// The help picture: a white question mark on the icon square.
QPixmap helpPicture();

// A check box at x, y, as wide as its caption.
QCheckBox* checkBox(QWidget* parent, const QString& caption, int x, int y);
// A caption at x, centred on a row that starts at y and is rowHeight high.
QLabel* rowLabel(QWidget* parent, const QString& caption, int x, int y, int rowHeight = 21);
// The caption of a control: at x, level with the control.
QLabel* labelFor(QWidget* control, const QString& caption, int x = 12);
// A label drawn as a link in `colour`: underlined, with a hand pointer; a click or Space opens it.
QLabel* linkLabel(QWidget* parent, const QString& text, const QColor& colour, std::function<void()> open);
// Opens an address as every link of the small windows does, without waiting for it.
void openAddress(const QString& address);
// Moves the window so that a frame of the size `outer` stands in the middle of the primary
// screen's free area (nothing without a screen).
void centreOnScreen(QWidget* window, QSize outer);

// A text box's whole number: the number rounded half to even, a number beyond 32 bits counted as
// the 32-bit bound; 0 for a text that is no number.
int32_t wholeNumber(const QString& text);
// True when the run time's locale-aware number test accepts the text.
bool numeric(const QString& text);
// A number box's number in single precision, held to low..high; a text that is no number gives low.
// within tells whether the number lay in the range already. Never raises: a number too large for
// single precision lies beyond the bound on its side.
float boxNumber(const QString& text, float low, float high, bool& within);
// How a number box reads its text against its bounds.
enum class numberKind {
    whole,   // the whole number it stands for (wholeNumber)
    typed,   // the number as typed, a fraction included
    decimal, // in single precision (boxNumber); a replacement is written as the user reads numbers
};
// The rule of a number box, which never raises: a text that is no number becomes fallback (a
// decimal box's is low), a number below low or above high becomes that bound (whole and typed
// boxes have whole bounds), and an empty text stands when emptyStands.
struct numberRule {
    numberKind kind;
    double low, high;
    QString fallback;
    bool emptyStands = false;
};
// Applies the rule to the box's text: true when the box holds a number within the rule, with
// *number (when given) set to it. Otherwise false, with the text replaced where the rule says so;
// a replacement runs the box's rule again, which passes it.
bool holdsNumber(QLineEdit* box, const numberRule& rule, double* number = nullptr);
bool holdsNumber(QComboBox* box, const numberRule& rule, double* number = nullptr);
// Tahoma 8.25 pt, which fontconfig resolves.
QFont dialogFont();
// Puts the toolbar's buttons into the window's Tab order right after the control, so that the
// keyboard reaches every command (Space presses the focused button); a click still leaves the
// focus where it was. Returns the last button, or the control when the bar has none.
QWidget* tabThrough(QToolBar* bar, QWidget* after);
// An editable combo box of numbers: the text stays as typed, without completion from the list or
// insertion into it.
QComboBox* numberCombo(QWidget* parent);
}
