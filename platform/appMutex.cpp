#include "platform/appMutex.h"
#include "platform/fileLock.h"
#include "platform/systemInfo.h"
#include <QFileInfo>

namespace appMutex {

namespace {
fileLock& lock()
{
    static fileLock held;
    return held;
}
}

QString lockPath(const QString& name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : systemInfo::dataFolder();
    return folder + u'/' + name + QStringLiteral(".lock");
}

bool acquire(const QString& name) { return lock().acquire(lockPath(name)) == fileLock::state::held; }

void release() { lock().release(); }

} // namespace appMutex
