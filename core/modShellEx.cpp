/*
 * Decides from the file itself how a request is opened, then starts it or hands it to the desktop.
 * A missing file can only be an address, a script or executable becomes a process, and the rest
 * goes to the opener. Only a process started with wait claims the single tool slot and is polled
 * to its end.
 */
#include "core/modShellEx.h"
#include "core/clsDebug.h"
#include "core/modMain.h"
#include "core/modPipes.h"
#include "platform/process.h"
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace modShellEx {

namespace {

constexpr int pollMs = 10;

QString trueFalse(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Waits for a started program as the shell runner does; an abort ends its whole group.
void waitFor(process::ChildProcess& child, bool doEvents)
{
    while (!child.waitForEnd(pollMs)) {
        if (modPipes::abortRequested()) {
            // Ends the whole group, so the leftover check after the loop is not needed on this
            // path.
            child.terminateGroup();
            return;
        }
        if (doEvents && QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
    modPipes::endLeftovers(child);
}

}

bool shellExecute(QString& file, const QStringList& params, int nShow, bool wait, bool doEvents)
{
    // A bare name such as "tool" becomes appPath + "tool", and the caller's text changes with it.
    if (!file.contains(u'/') && !file.contains(u'\\') && !file.contains(u':'))
        file = appPath + file;
    if (debugLog) {
        debugLog->addLog(clsDebug::PIPE, QStringLiteral("Executing (ShellExecuteEx) ") + modPipes::commandText(file, params));
        debugLog->addLog(clsDebug::PIPE, QStringLiteral("Options: ") + QString::number(nShow) + QStringLiteral(", ") +
                                             trueFalse(wait) + QStringLiteral(", ") + trueFalse(doEvents));
    }

    const QFileInfo info(file);
    if (!info.exists()) {
        const QUrl address(file);
        // The scheme must be longer than one letter: "http" passes, while the "c" of "c:/x.txt" is
        // taken for a drive and refused.
        return address.scheme().size() > 1 && QDesktopServices::openUrl(address);
    }
    QString program = file;
    QStringList args = params;
    if (info.isFile() && info.suffix() == u"sh") {
        program = QStringLiteral("/bin/sh");
        // The script's path goes first, before the caller's params, as sh expects; the script
        // needs no execute permission this way.
        args.prepend(file);
    } else if (!info.isFile() || !info.isExecutable()) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    }
    const QString folder = info.absolutePath();
    if (!wait)
        return process::startDetached(program, args, folder) == 0;
    // Claimed before the start, so a second run raises 2004 before any process exists; leaving the
    // function releases it, also after a failed start.
    const modPipes::ToolRun run(program);
    process::ChildProcess child;
    if (child.start(program, args, folder, false, 0) != process::StartFailure::None)
        return false;
    waitFor(child, doEvents);
    return true;
}

}
