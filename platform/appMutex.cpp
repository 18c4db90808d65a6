#include "platform/appMutex.h"
#include "platform/systemInfo.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace appMutex {

namespace {
int lockFd = -1;
// The lock file while this copy holds its lock; empty otherwise.
QString heldPath;
}

QString lockPath(const QString& name, const QString& folder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString chosen = !folder.isEmpty()                                  ? folder
                           : !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime
                                                                              : systemInfo::dataFolder();
    return QDir(chosen).filePath(name + QStringLiteral(".lock"));
}

bool acquire(const QString& name, const QString& folder)
{
    release();
    const QString path = lockPath(name, folder);
    // A link put in the lock's place is not followed, so the lock never creates or truncates a
    // file elsewhere.
    lockFd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
        return false;
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0)
        return false;
    heldPath = path;
    return true;
}

void release()
{
    if (lockFd < 0)
        return;
    // Removed while still locked, so no other copy holds the file that goes.
    if (!heldPath.isEmpty())
        ::unlink(QFile::encodeName(heldPath).constData());
    heldPath.clear();
    ::flock(lockFd, LOCK_UN);
    ::close(lockFd);
    lockFd = -1;
}

} // namespace appMutex
