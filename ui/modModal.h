#pragma once

class QWidget;

// The one way the program runs a window modally (the message box has its own): the window shows
// application-modal, and the call returns only when endModal names it. Hiding the window for a
// moment does not end its run, so a dialog that steps aside (to let a tool run, or to show another
// window over itself) keeps its place in the caller. Runs nest: each end returns to its own caller.
namespace modModal {

void showModal(QWidget* window);
// Ends the window's run (nothing when it has none) and hides it.
void endModal(QWidget* window);
// True while the window's run lasts.
bool isRunning(const QWidget* window);

}
