#include "ui/frmStatus.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "ui/dialogControls.h"
#include "ui/frmDialog.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QWindow>

namespace frmStatus {

std::unique_ptr<Window> window;

namespace {
constexpr int labelLeft = 12, labelWidth = 481, waitTop = 40, statusTop = 60;
// The outer width counts a tool-window frame of 3 pixels on each side.
constexpr int outerWidth = 505, frameBorder = 3;
constexpr int exposeWaitMs = 500;
}

Window::Window()
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Vorlan"));

    imgTop = new QLabel(this);
    imgTop->setPixmap(frmDialog::bannerPicture(false));
    imgTop->setGeometry(0, 0, imgTop->pixmap().width(), imgTop->pixmap().height());

    lblWait = new QLabel(QStringLiteral("Please wait..."), this);
    QFont bold = lblWait->font();
    bold.setBold(true);
    lblWait->setFont(bold);
    lblWait->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblWait->setGeometry(labelLeft, waitTop, labelWidth, lblWait->fontMetrics().height());

    lblStatus = new QLabel(QStringLiteral("Status"), this);
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblStatus->setGeometry(labelLeft, statusTop, labelWidth, lblStatus->fontMetrics().height());

    // The status line's height follows the font, so the window ends a little below it.
    setFixedSize(outerWidth - 2 * frameBorder, statusTop + lblStatus->height() + 8);
}

void Window::setStatus(const QString& newStatus)
{
    lblStatus->setText(newStatus);
    if (!shownBefore_) {
        shownBefore_ = true;
        dialogControls::centreOnScreen(this, frameSize());
    }
    show();
    raise();
    // A window just shown is drawn only once the window system has exposed it, and the caller does
    // not yield until its work is done: wait for that here, a short while at most, without taking
    // any input.
    QElapsedTimer waited;
    waited.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    while (!windowHandle()->isExposed() && waited.elapsed() < exposeWaitMs) {
        QThread::msleep(5);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    repaint();
}

void Load()
{
    mainLog->Add(QStringLiteral("Loading frmStatus..."), 0);
    window = std::make_unique<Window>();
    install(window.get());
}

void Unload()
{
    install(nullptr);
    window.reset();
}

} // namespace frmStatus
