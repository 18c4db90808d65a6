#include "core/modMessages.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modMain.h"
#include <cstdio>

namespace {
iMessageBox* installedBox = nullptr;
iStatusWindow* installedStatus = nullptr;
}

namespace frmDialog {

int Display(const QString& message, int flags, bool notAgain)
{
    if (installedBox && !unattended)
        return installedBox->Display(message, flags, notAgain);
    const QString line = QStringLiteral("Message: ") + message;
    // A log that could not be started (its file name stays empty) would swallow the line; and
    // whoever started an unattended run reads its messages where it was started.
    const bool logged = mainLog && !mainLog->fileName().isEmpty();
    if (logged)
        mainLog->Add(line, 0);
    if (!logged || unattended) {
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    return defaultAnswer(flags);
}

int defaultAnswer(int flags)
{
    // The button bits decide and the icon bits are ignored: 36, a warning with Yes and No, gives
    // 4.
    if (flags & 1 || flags & 2)
        return 1;
    if (flags & 4)
        return 4;
    if (flags & 8)
        return 2;
    return 0;
}

void install(iMessageBox* box) { installedBox = box; }

void displayError(const clsError& error)
{
    const QString text = QStringLiteral("Error ") + QString::number(error.Number()) + QStringLiteral(" from ") +
                         error.Source() + QStringLiteral(": ") + error.Description();
    // Without a box that a person answers, the message itself goes to the log.
    if (installedBox && !unattended && mainLog)
        mainLog->Add(text, 0);
    Display(text, 0x11);
}

} // namespace frmDialog

namespace frmStatus {

void setStatus(const QString& newStatus)
{
    // Without a wait window the text is dropped.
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
