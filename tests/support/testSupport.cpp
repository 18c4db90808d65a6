/*
 * Gives the tests their folders, files and a view of running processes. ProgramFolders swaps the
 * three global program paths for its own and puts them back when it goes, while cachedFolder lets
 * several test programs share one generated folder under a lock file. Failed temporary folders and
 * file operations throw std::runtime_error, but cachedFolder reports failure as empty text.
 */
#include "support/testSupport.h"
#include "core/modMain.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <stdexcept>

namespace testSupport {

QString sourceDir() { return QStringLiteral(VORLAN_SOURCE_DIR "/"); }
QString programDir() { return QStringLiteral(VORLAN_PROGRAM_DIR); }

QStringList processesHolding(const QString& text)
{
    QStringList found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        // Entries of /proc that are no number, such as self, give 0 and are passed over, and so is
        // a process that ended after the listing.
        if (!pid.toInt() || !cmdline.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLocal8Bit(cmdline.readAll().replace('\0', ' '));
        if (line.contains(text))
            found << pid + u' ' + line;
    }
    return found;
}

TempFolder::TempFolder()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a temporary folder");
}

ProgramFolders::ProgramFolders() : savedAppPath_(appPath), savedTempPath_(tempPath), savedDataPath_(dataPath)
{
    appPath = programDir();
    tempPath = temp_.path();
    dataPath = data_.path();
}

ProgramFolders::~ProgramFolders()
{
    // This runs before temp_ and data_ are removed, so the globals never name a folder that is
    // gone. Objects whose lives overlap must go in reverse order for the same reason.
    appPath = savedAppPath_;
    tempPath = savedTempPath_;
    dataPath = savedDataPath_;
}

QString cachedFolder(const QString& key, const std::function<bool(const QString& folder)>& make)
{
    const QString cache = QStringLiteral(VORLAN_TESTS_BINARY_DIR "cache/");
    QDir().mkpath(cache);
    const QString name = QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(20));
    const QString folder = cache + name + u'/';
    // Only the process that holds the lock looks and makes; a lock whose holder died is taken over.
    QLockFile lock(cache + name + QStringLiteral(".lock"));
    // 0 turns off the age test, which by default lets a lock over 30 seconds old be taken, so a
    // slow make keeps its lock.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        return {};
    if (QFileInfo(folder).isDir())
        return folder;
    // Made beside and renamed when complete, so a folder of that name is always whole.
    QTemporaryDir part(cache + name + QStringLiteral("-XXXXXX"));
    if (!part.isValid() || !make(part.path() + u'/'))
        return {};
    if (!QDir().rename(part.path(), QDir::cleanPath(folder)))
        return {};
    // After the rename nothing is left for part to remove; on the returns above, auto-removal
    // clears a half-made folder.
    part.setAutoRemove(false);
    return folder;
}

void writeBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + fileName.toStdString());
}

QByteArray readBytes(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + fileName.toStdString());
    return f.readAll();
}

} // namespace testSupport
