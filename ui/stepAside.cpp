#include "ui/stepAside.h"
#include <QWidget>

stepAside::stepAside(QWidget* window) : window_(window) { window->hide(); }

stepAside::~stepAside()
{
    window_->show();
    window_->raise();
    window_->activateWindow();
}
