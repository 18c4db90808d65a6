#include "platform/appMutex.h"
#include "platform/systemInfo.h"
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace appMutex {

namespace {
int lockFd = -1;
}

QString lockPath(const QString& name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : systemInfo::dataFolder();
    return folder + u'/' + name + QStringLiteral(".lock");
}

bool acquire(const QString& name)
{
    release();
    // A link put in the lock's place is not followed, so the lock never creates or truncates a
    // file elsewhere.
    lockFd = ::open(QFile::encodeName(lockPath(name)).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
        return false;
    return ::flock(lockFd, LOCK_EX | LOCK_NB) == 0;
}

void release()
{
    if (lockFd < 0)
        return;
    ::flock(lockFd, LOCK_UN);
    ::close(lockFd);
    lockFd = -1;
}

} // namespace appMutex
