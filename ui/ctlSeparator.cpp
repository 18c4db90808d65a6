/*
 * Computes two adjacent lines in layoutLines whenever the control is built, turned or resized, and
 * paintEvent draws just those stored lines.
 */
#include "ui/ctlSeparator.h"
#include <QPainter>

ctlSeparator::ctlSeparator(QWidget* parent) : QWidget(parent) { layoutLines(); }

void ctlSeparator::setOrientation(int newValue)
{
    orientation_ = newValue;
    layoutLines();
    update();
}

void ctlSeparator::layoutLines()
{
    // A control 100 wide gets lines from x 0 to 100; the end point lies outside and is clipped.
    if (orientation_ == 0) {
        lnLow_ = QLine(0, 0, width(), 0);
        lnHigh_ = QLine(0, 1, width(), 1);
    } else if (orientation_ == 1) {
        lnLow_ = QLine(0, 0, 0, height());
        lnHigh_ = QLine(1, 0, 1, height());
    }
}

void ctlSeparator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));   // the button-shadow colour
    painter.drawLine(lnLow_);
    painter.setPen(palette().color(QPalette::Light));  // the 3-D highlight colour
    painter.drawLine(lnHigh_);
}

void ctlSeparator::resizeEvent(QResizeEvent*)
{
    layoutLines();
}
