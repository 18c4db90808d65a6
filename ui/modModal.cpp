/*
 * Each run blocks its caller in an event loop on showModal's own stack. A table from window to
 * loop lets endModal find and quit that loop, after which showModal resumes and restores the
 * window's earlier modality.
 */
#include "ui/modModal.h"
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace modModal {

namespace {
QHash<const QWidget*, QEventLoop*> running;
}

void showModal(QWidget* window)
{
    // A second run would overwrite the entry and leave the first loop out of endModal's reach.
    if (!window || running.contains(window))
        return;
    QEventLoop loop;
    running.insert(window, &loop);
    const Qt::WindowModality before = window->windowModality();
    // Modality applies when a window is shown: a visible one is shown again to take it.
    if (window->isVisible())
        window->hide();
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
    // Turns null if the window is deleted during the run, so the clean-up below is skipped.
    QPointer<QWidget> guard(window);
    loop.exec();
    running.remove(window);
    if (guard) {
        guard->hide();
        guard->setWindowModality(before);
    }
}

void endModal(QWidget* window)
{
    if (QEventLoop* loop = running.value(window))
        loop->quit();
    if (window)
        window->hide();
}

bool isRunning(const QWidget* window) { return running.contains(window); }

}
