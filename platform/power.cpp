/*
 * Keeps the computer awake by owning one child process whose life is the lock, and starts end
 * actions as separate programs. The child sits in one file-wide pointer: non-null means the lock's
 * holder was started, so both holding and releasing test it first.
 */
#include "platform/power.h"
#include "platform/process.h"
#include <QStandardPaths>
#include <memory>

namespace power {
namespace {
std::unique_ptr<process::ChildProcess> inhibitor;

QString programOnPath(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(name);
    // A name not found on PATH still yields an absolute path, because the child is run with
    // execve, which does no PATH search.
    return found.isEmpty() ? QStringLiteral("/usr/bin/") + name : found;
}
}

void holdInhibitor(const QString& who, const QString& why)
{
    if (inhibitor)
        return;
    inhibitor = std::make_unique<process::ChildProcess>();
    const QStringList args{QStringLiteral("--what=idle:sleep"), QStringLiteral("--who=") + who,
                           QStringLiteral("--why=") + why, QStringLiteral("--mode=block"),
                           QStringLiteral("sleep"), QStringLiteral("infinity")};
    // A lock that cannot be had leaves the computer as it is; the run goes on either way.
    if (inhibitor->start(programOnPath(QStringLiteral("systemd-inhibit")), args, QStringLiteral("/"), false, 0) !=
        process::StartFailure::None)
        inhibitor.reset();
}

void releaseInhibitor()
{
    if (inhibitor)
        inhibitor->terminateGroup();
    inhibitor.reset();
}

void startSystemAction(const QString& verb)
{
    process::startDetached(programOnPath(QStringLiteral("systemctl")), {verb}, QStringLiteral("/"));
}

}
