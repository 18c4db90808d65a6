#include "platform/fileLock.h"
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

fileLock::~fileLock() { release(); }

fileLock::state fileLock::acquire(const QString& path)
{
    release();
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        return state::unavailable;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
        return state::held;
    release();
    return state::busy;
}

void fileLock::release()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}
