#pragma once
#include <QLine>
#include <QWidget>

// An etched separator line on the dialog windows: a shadow line with a highlight line beside it,
// running the control's full width (Orientation 0) or height (Orientation 1).
class ctlSeparator : public QWidget {
    Q_OBJECT
public:
    explicit ctlSeparator(QWidget* parent = nullptr);

    int Orientation() const { return orientation_; }
    void setOrientation(int newValue);
    QLine lnLow() const { return lnLow_; }
    QLine lnHigh() const { return lnHigh_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Any orientation other than 0 and 1 leaves the lines where they are.
    void layoutLines();

    int orientation_ = 0;
    QLine lnLow_;
    QLine lnHigh_;
};
