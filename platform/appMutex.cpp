#include "platform/appMutex.h"
#include "platform/fileLock.h"
#include "platform/systemInfo.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace appMutex {

namespace {
fileLock& lock()
{
    static fileLock held;
    return held;
}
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
    if (lock().acquire(path) != fileLock::state::held)
        return false;
    heldPath = path;
    return true;
}

void release()
{
    // Removed while still locked, so no other copy holds the file that goes.
    if (!heldPath.isEmpty())
        QFile::remove(heldPath);
    heldPath.clear();
    lock().release();
}

} // namespace appMutex
