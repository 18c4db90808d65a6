#include "ui/vorlanApplication.h"
#include "core/clsError.h"
#include "core/modMessages.h"

vorlanApplication::vorlanApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool vorlanApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const clsError& error) {
        frmDialog::displayError(error);
        return false;
    }
}
