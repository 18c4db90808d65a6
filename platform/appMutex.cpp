#include "platform/appMutex.h"
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace appMutex {

namespace {
int lockFd = -1;
}

bool acquire(const QString& name)
{
    release();
    const QString path = QDir::tempPath() + u'/' + name + u'-' + QString::number(getuid()) + QStringLiteral(".lock");
    lockFd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
