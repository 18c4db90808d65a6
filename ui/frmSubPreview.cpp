/*
 * Paints a caller's image unscaled in a window that is run modally. For each showing
 * manualActivate comes first, since it creates the image for the current targetHeight; the caller
 * then draws into picDisplay and starts the modal run. A left click, Esc and a close all end it
 * through modModal::endModal.
 */
#include "ui/frmSubPreview.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include "ui/modModal.h"
#include "ui/modUtilWindows.h"
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace frmSubPreview {

std::unique_ptr<Window> window;

Window::Window()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Subtitle preview (click to close)"));
    setCursor(Qt::PointingHandCursor);
}

void Window::manualActivate()
{
    // Multiplying before dividing keeps the whole-number result exact: 576 gives 768 and 480 gives
    // 640.
    const int32_t width = targetHeight * 4 / 3;
    picDisplay.createNew(width, targetHeight, 32, nullptr, 0);
    // The menu bar's height stands where the caption of the window would be counted.
    setFixedSize(width, targetHeight + modUtil::menuBarHeight());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.x() + (screen.width() - width) / 2, screen.y() + (screen.height() - height()) / 2);
    update();
}

void Window::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (!picDisplay.hDC().isNull())
        painter.drawImage(0, 0, picDisplay.hDC());
}

void Window::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        modModal::endModal(this);
}

void Window::reject() { modModal::endModal(this); }

void Window::closeEvent(QCloseEvent* event)
{
    // Refused so that Qt does not close the window beside endModal.
    event->ignore();
    modModal::endModal(this);
}

void Load()
{
    mainLog->Add(QStringLiteral("Loading frmSubPreview..."), 0);
    window = std::make_unique<Window>();
}

void Unload() { window.reset(); }

}
