#pragma once
#include <QString>
#include <functional>

class QWidget;

// The standard text-input box: a prompt, a title and a default text. The windows install Qt's input
// dialog at start-up; tests install a scripted one. A cancelled box answers "", as an emptied one.
class iInputBox {
public:
    virtual ~iInputBox() = default;
    // Modal: returns when the box is closed.
    virtual QString ask(QWidget* owner, const QString& prompt, const QString& title, const QString& defaultText) = 0;
    // Window-modal over owner; answer gets the text once the box is closed, and the caller's run goes
    // on meanwhile.
    virtual void askLater(QWidget* owner, const QString& prompt, const QString& title, const QString& defaultText,
                          std::function<void(const QString&)> answer) = 0;
};

namespace inputBox {
// Without an installed box every question answers "".
void install(iInputBox* box);
QString ask(QWidget* owner, const QString& prompt, const QString& title, const QString& defaultText);
void askLater(QWidget* owner, const QString& prompt, const QString& title, const QString& defaultText,
              std::function<void(const QString&)> answer);
// Qt's input dialog, which start-up installs.
iInputBox* qtInputBox();
}
