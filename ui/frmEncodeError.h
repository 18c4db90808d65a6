#pragma once
#include "encode/modEncodeWindows.h"
#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace frmEncodeError {

// The window of a failed or aborted run: the run's message, the text logs of the destination
// folder with the error report shown first, and the user's own copy of the shown text to the
// clipboard. Nothing leaves the computer but what the user copies. Only Close (or Enter) closes it.
class Window : public QDialog, public iEncodeErrorWindow {
    Q_OBJECT
public:
    Window();
    void Setup(const QString& error) override;
    void showModal() override;

    QLabel* imgIcon;
    QLabel* lblMessage;
    QLabel* lblError;
    QLabel* Label1;
    QComboBox* cmbLogs;
    QPlainTextEdit* rtfLog;
    QPushButton* cmdCopy;
    QPushButton* cmdClose;

protected:
    // Esc and the window manager's close do nothing.
    void reject() override {}

private:
    void showLog(int index);
    QString folder_;
};

extern std::unique_ptr<Window> window;
void Load();
void Unload();

}
