#pragma once
#include <QLabel>
#include <QString>
#include <QWidget>
#include <cstdint>

class QComboBox;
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

// The help picture beside a setting: a white question mark on an amber rounded square, 24 x 24,
// with a hand pointer. A click shows its text in the message box (information, OK).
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

namespace dialogControls {
// A text box's whole number: the number rounded half to even, a number beyond 32 bits counted as
// the 32-bit bound; 0 for a text that is no number.
int32_t wholeNumber(const QString& text);
// True when the run time's locale-aware number test accepts the text.
bool numeric(const QString& text);
// A number box's number in single precision, held to low..high; a text that is no number gives low.
// within tells whether the number lay in the range already. Never raises: a number too large for
// single precision lies beyond the bound on its side.
float boxNumber(const QString& text, float low, float high, bool& within);
// Tahoma 8.25 pt, which fontconfig resolves.
QFont dialogFont();
// An editable combo box of numbers: the text stays as typed, without completion from the list or
// insertion into it.
QComboBox* numberCombo(QWidget* parent);
}
