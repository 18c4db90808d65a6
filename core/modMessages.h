#pragma once
#include <QString>

class clsError;

// How code below the windows reaches the program's message box and its wait window. The windows
// install their implementations at start-up; tests install recording fakes. Without an installed
// message box (or in an unattended run) a message is written to the main log, or to standard error
// before the log is open, and answered without a person (defaultAnswer).
class iMessageBox {
public:
    virtual ~iMessageBox() = default;
    virtual int Display(const QString& message, int flags, bool notAgain) = 0;
};

class iStatusWindow {
public:
    virtual ~iStatusWindow() = default;
    virtual void setStatus(const QString& newStatus) = 0;
    virtual void Hide() = 0;
};

namespace frmDialog {
// Flags: icon 16 critical, 32 warning, 64 information, 128 question; buttons 1 OK, 2 OK and Cancel,
// 4 Yes and No, 8 Retry and Cancel. Result: 1 OK, 2 Cancel, 4 Yes, 8 No, 16 Retry, plus 32 when
// the "Do not display this again" box was ticked.
int Display(const QString& message, int flags, bool notAgain = false);
// The answer given without a person: the default button's (OK, Yes), but Cancel for Retry and
// Cancel, since retrying unattended would repeat the same failure for ever.
int defaultAnswer(int flags);
void install(iMessageBox* box);
// An error that ended a user's step: "Error <number> from <source>: <description>" in the main log
// and in a critical box with OK.
void displayError(const clsError& error);
}

namespace frmStatus {
void setStatus(const QString& newStatus);
void Hide();
void install(iStatusWindow* window);
}
