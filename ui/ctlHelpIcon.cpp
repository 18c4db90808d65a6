/*
 * Paints a focusable question-mark button and passes its text to frmDialog::Display when the left
 * button or Space is released on it. Both inputs end in showHelp, which other code can call as
 * well.
 */
#include "ui/ctlHelpIcon.h"
#include "core/modMessages.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ctlHelpIcon::ctlHelpIcon(const QString& helpText, QWidget* parent) : QWidget(parent), helpText_(helpText)
{
    setFixedSize(24, 24);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("Help (click or Space)"));
}

void ctlHelpIcon::showHelp() { frmDialog::Display(helpText_, 0x41); }

void ctlHelpIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0xB0, 0x70, 0x00));
    p.setBrush(QColor(0xF0, 0xA8, 0x20));
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 5, 5);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(16);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("?"));
    // The half-pixel corners centre the one-pixel pen on the widget's outermost pixels, so the
    // focus ring is not cut off.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 6, 6);
    }
}

void ctlHelpIcon::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        showHelp();
}

void ctlHelpIcon::keyReleaseEvent(QKeyEvent* event)
{
    // Acting on the real release, not on auto-repeat ones, opens one box however long Space is
    // held.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        showHelp();
    else
        QWidget::keyReleaseEvent(event);
}
