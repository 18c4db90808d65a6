/*
 * Routes text questions to whichever box is installed, so callers do not depend on Qt's dialog.
 * The Qt box has two ways to ask: ask blocks in a modal run and returns the text, while askLater
 * opens the dialog, returns at once and hands the text to a callback.
 */
#include "ui/inputBox.h"
#include "ui/modModal.h"
#include <QInputDialog>
#include <QPointer>

namespace inputBox {

namespace {
// Not owned: the installed box must outlive its use here.
iInputBox* installed = nullptr;

QInputDialog* makeDialog(QWidget* owner, const QString& prompt, const QString& title, const QString& defaultText)
{
    auto* dialog = new QInputDialog(owner);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(title);
    dialog->setLabelText(prompt);
    dialog->setTextValue(defaultText);
    return dialog;
}

class qtBox : public iInputBox {
public:
    QString ask(QWidget* owner, const QString& prompt, const QString& title, const QString& defaultText) override
    {
        // Read once the run is over, then let go: the owner may go during the run, and the box with it.
        QPointer<QInputDialog> dialog = makeDialog(owner, prompt, title, defaultText);
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog] { modModal::endModal(dialog); });
        modModal::showModal(dialog);
        // A null dialog means it was destroyed during the run, which counts as a cancel.
        const bool ok = dialog && dialog->result() == QDialog::Accepted;
        const QString text = (ok && dialog) ? dialog->textValue() : QString();
        delete dialog;
        return text;
    }

    void askLater(QWidget* owner, const QString& prompt, const QString& title, const QString& defaultText,
                  std::function<void(const QString&)> answer) override
    {
        QInputDialog* dialog = makeDialog(owner, prompt, title, defaultText);
        // No caller waits for this dialog, so it deletes itself once closed.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // Without an owner there is no single window to block, so it blocks the whole application.
        dialog->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer](int result) {
            answer(result == QDialog::Accepted ? dialog->textValue() : QString());
        });
        dialog->open();
    }
};
}

void install(iInputBox* box) { installed = box; }

QString ask(QWidget* owner, const QString& prompt, const QString& title, const QString& defaultText)
{
    return installed ? installed->ask(owner, prompt, title, defaultText) : QString();
}

void askLater(QWidget* owner, const QString& prompt, const QString& title, const QString& defaultText,
              std::function<void(const QString&)> answer)
{
    // Without a box, answer runs before this function returns, so a caller must be ready for it by
    // then.
    if (installed)
        installed->askLater(owner, prompt, title, defaultText, std::move(answer));
    else
        answer(QString());
}

iInputBox* qtInputBox()
{
    // Static, so the pointer handed to install stays valid until the program ends.
    static qtBox box;
    return &box;
}

}
