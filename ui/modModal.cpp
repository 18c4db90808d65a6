#include "ui/modModal.h"
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QHash>
#include <QTimer>

namespace modModal {

namespace {
QHash<const QWidget*, QEventLoop*> running;

// The windows that the running steps pause, one entry per step that paused it.
QList<QPointer<QWidget>> pausedWindows;
int steps = 0;
QList<QPointer<QWidget>> waitingCloses;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

bool isPausedWindow(const QWidget* window)
{
    for (const QPointer<QWidget>& w : pausedWindows)
        if (w == window)
            return true;
    return false;
}

bool isPaused(QObject* receiver)
{
    // A shortcut goes to its action, which belongs to the windows that show it.
    if (const auto* action = qobject_cast<QAction*>(receiver)) {
        for (QObject* shown : action->associatedObjects())
            if (const auto* widget = qobject_cast<QWidget*>(shown); widget && isPausedWindow(widget->window()))
                return true;
        return false;
    }
    const auto* widget = qobject_cast<QWidget*>(receiver);
    return widget && isPausedWindow(widget->window());
}

// Installed on the application while a step runs.
class inputFilter : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (steps == 0 || !isUserInput(event->type()) || !isPaused(receiver))
            return false;
        event->accept();
        return true;
    }
};
inputFilter filter;

// Once nothing runs any more, the closes that waited are made again from the message loop.
void closeWaitingWindows()
{
    if (steps > 0 || !running.isEmpty() || waitingCloses.isEmpty())
        return;
    const QList<QPointer<QWidget>> windows = std::exchange(waitingCloses, {});
    for (const QPointer<QWidget>& w : windows)
        if (w)
            QTimer::singleShot(0, w, [w] {
                if (w)
                    w->close();
            });
}
}

void showModal(QWidget* window)
{
    if (!window || running.contains(window))
        return;
    QEventLoop loop;
    running.insert(window, &loop);
    // A window that goes during its run (with its owner) ends the run.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    const Qt::WindowModality before = window->windowModality();
    // Modality applies when a window is shown: a visible one is shown again to take it.
    if (window->isVisible())
        window->hide();
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
    QPointer<QWidget> guard(window);
    loop.exec();
    running.remove(window);
    if (guard) {
        guard->hide();
        guard->setWindowModality(before);
    }
    closeWaitingWindows();
}

void endModal(QWidget* window)
{
    if (QEventLoop* loop = running.value(window))
        loop->quit();
    if (window)
        window->hide();
}

bool isRunning(const QWidget* window) { return running.contains(window); }

step::step()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            paused_.append(w);
    pausedWindows += paused_;
    if (steps++ == 0)
        qApp->installEventFilter(&filter);
}

step::~step()
{
    for (const QPointer<QWidget>& w : paused_)
        pausedWindows.removeOne(w);
    if (--steps == 0)
        qApp->removeEventFilter(&filter);
    closeWaitingWindows();
}

bool closeWaits(QWidget* window)
{
    if (steps == 0 && running.isEmpty())
        return false;
    if (!waitingCloses.contains(window))
        waitingCloses.append(window);
    return true;
}

}
