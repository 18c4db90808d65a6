#pragma once
#include "core/modMessages.h"
#include <QWidget>
#include <memory>

class QLabel;

namespace frmStatus {

// The modeless "Please wait..." window with one status line, shown during long synchronous steps
// and hidden again by whoever showed it.
class Window : public QWidget, public iStatusWindow {
    Q_OBJECT
public:
    Window();
    // Shows the text at once, without yielding: the caller goes on working while it is visible.
    void setStatus(const QString& newStatus) override;
    void Hide() override { hide(); }

    QLabel* imgTop;
    QLabel* lblWait;
    QLabel* lblStatus;

private:
    bool shownBefore_ = false;
};

// The one instance, loaded with the other windows at start-up.
extern std::unique_ptr<Window> window;
void Load();
void Unload();

} // namespace frmStatus
