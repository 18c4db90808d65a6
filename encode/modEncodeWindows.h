#pragma once
#include "render/iProgressBar.h"
#include <QString>

// The windows an encoding run reaches, through interfaces that the windows implement: the progress
// window, the error window and the main window. Start-up installs the windows; tests install
// recording fakes. With nothing installed a call does nothing (the bar then is a plain one).

// The progress window of a run: seven stage icons, two status lines, the bar with its percentage
// label, the elapsed time and the user's choices (abort, priority, what to do when done).
class iProgressWindow {
public:
    virtual ~iProgressWindow() = default;
    // Prepares the window for a new run: icons, buttons, lists, caption and clock.
    virtual void Setup() = 0;
    // Empties both status lines and the percentage label, and hides the bar at 0.
    virtual void resetStatus() = 0;
    virtual void setStatus(const QString& message) = 0;
    virtual void setSubStatus(const QString& message) = 0;
    // Marks the stage in progress done and the next one in progress.
    virtual void Advance() = 0;
    virtual void showBar(bool visible) = 0;
    // Ends the run's display: only Close is left to the user.
    virtual void Finish() = 0;
    // Shows the window without waiting.
    virtual void Show() = 0;
    // Repaints the window at once, without waiting for the message loop.
    virtual void Refresh() = 0;
    virtual iProgressBar& prgBar() = 0;
    virtual QString lblPrct() const = 0;
    virtual void setLblPrct(const QString& text) = 0;
    // The position of the "When done..." list: 0 nothing, 1 shut down, 2 reboot, 3 stand-by.
    virtual int whenDoneAction() const = 0;
    // Stops the elapsed-time clock.
    virtual void stopElapsed() = 0;
};

// The error window of a failed or aborted run.
class iEncodeErrorWindow {
public:
    virtual ~iEncodeErrorWindow() = default;
    virtual void Setup(const QString& error) = 0;
    // Shows the window and returns once the user has closed it.
    virtual void showModal() = 0;
};

// The main window, which stays hidden while a run shows its progress.
class iMainWindow {
public:
    virtual ~iMainWindow() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

namespace frmProgress {
void install(iProgressWindow* window);
void Setup();
void resetStatus();
void setStatus(const QString& message);
void setSubStatus(const QString& message);
void Advance();
void showBar(bool visible);
void Finish();
void Show();
void Refresh();
iProgressBar& prgBar();
QString lblPrct();
void setLblPrct(const QString& text);
int whenDoneAction();
void stopElapsed();
}

namespace frmEncodeError {
void install(iEncodeErrorWindow* window);
// Without an installed error window the message goes to the program's message box, so a failure
// is never silent.
void Display(const QString& error);
}

namespace frmMain {
void install(iMainWindow* window);
void Show();
void Hide();
}
