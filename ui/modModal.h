#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

// The one way the program runs a window modally (the message box has its own): the window shows
// application-modal, and the call returns only when endModal names it or the window is destroyed. Hiding the window for a
// moment does not end its run, so a dialog that steps aside (to let a tool run, or to show another
// window over itself) keeps its place in the caller. Runs nest: each end returns to its own caller.
namespace modModal {

void showModal(QWidget* window);
// Ends the window's run (nothing when it has none) and hides it.
void endModal(QWidget* window);
// True while the window's run lasts.
bool isRunning(const QWidget* window);

// A step that yields to the message loop (a file analysed, a picker run) and during which the
// windows shown when it began take no input: no key, click, wheel, drop or shortcut reaches them,
// and their closing waits (see closeWaits). Windows shown during the step (a picker, a message
// box) work as usual. Steps nest.
class step {
public:
    step();
    ~step();
    step(const step&) = delete;
    step& operator=(const step&) = delete;

private:
    QList<QPointer<QWidget>> paused_;
};

// A window's close that arrives while a step or a modal run lasts waits: true, and the window is
// closed again once the last of them has ended. False when nothing runs and the close may go on.
bool closeWaits(QWidget* window);

}
