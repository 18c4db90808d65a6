/*
 * Ties the hidden state to a scope: the constructor disables the other windows, the destructor
 * undoes it.
 */
#include "ui/stepAside.h"
#include <QApplication>
#include <QWidget>

stepAside::stepAside(QWidget* window) : window_(window)
{
    // Windows already disabled are not recorded, so they stay disabled afterwards.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && w->isEnabled()) {
            w->setEnabled(false);
            disabled_.append(w);
        }
    window->hide();
}

stepAside::~stepAside()
{
    window_->show();
    window_->raise();
    window_->activateWindow();
    for (const QPointer<QWidget>& w : disabled_)
        if (w)
            w->setEnabled(true);
}
