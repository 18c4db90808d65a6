#include "core/modMessages.h"
#include "core/clsLog.h"
#include "core/modMain.h"

namespace {
iMessageBox* installedBox = nullptr;
iStatusWindow* installedStatus = nullptr;
}

namespace frmDialog {

int Display(const QString& message, int flags, bool notAgain)
{
    if (installedBox && !unattended)
        return installedBox->Display(message, flags, notAgain);
    if (mainLog)
        mainLog->Add(QStringLiteral("Message: ") + message, 0);
    return defaultAnswer(flags);
}

int defaultAnswer(int flags)
{
    if (flags & 1 || flags & 2)
        return 1;
    if (flags & 4)
        return 4;
    if (flags & 8)
        return 16;
    return 0;
}

void install(iMessageBox* box) { installedBox = box; }

} // namespace frmDialog

namespace frmStatus {

void setStatus(const QString& newStatus)
{
    if (installedStatus)
        installedStatus->setStatus(newStatus);
}

void Hide()
{
    if (installedStatus)
        installedStatus->Hide();
}

void install(iStatusWindow* window) { installedStatus = window; }

} // namespace frmStatus
