/*
 * Turns what Qt and sysfs report about mounted file systems into plain volume records. Callers go
 * through query(), which creates the system query on first use; both of its methods pass a
 * QStorageInfo through volumeOf, which gets the drive type from removableDevice and driveTypeOf.
 * The query in use is one process-wide object without a lock, and setQuery destroys the previous
 * one, so a reference from query() must not be kept across that call.
 */
#include "platform/diskSpace.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace diskSpace {
namespace {

// Whether the disk under a block device ("/dev/sdb1") says it is removable.
bool removableDevice(const QByteArray& device)
{
    if (!device.startsWith("/dev/"))
        return false;
    // The entry under /sys/class/block is a link; resolving it gives the real directory, where a
    // partition lies inside its disk (".../sdb/sdb1"). The result is empty when no such entry
    // exists, which counts as not removable.
    QString entry = QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(QString::fromLocal8Bit(device)).fileName())
                        .canonicalFilePath();
    if (entry.isEmpty())
        return false;
    // Only the whole disk has the "removable" flag, so for a partition the path goes up one level,
    // from ".../sdb/sdb1" to ".../sdb".
    if (QFileInfo::exists(entry + QStringLiteral("/partition")))
        entry = QFileInfo(entry).path();
    QFile flag(entry + QStringLiteral("/removable"));
    return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

volume volumeOf(const QStorageInfo& storage)
{
    volume v;
    v.mountPoint = storage.rootPath();
    v.label = storage.name();
    v.fileSystem = QString::fromLatin1(storage.fileSystemType());
    v.type = driveTypeOf(v.fileSystem, removableDevice(storage.device()));
    v.ready = storage.isValid() && storage.isReady();
    // The sizes stay 0 for a volume that is not ready; mounted() therefore tests ready before it
    // drops volumes of size 0.
    if (v.ready) {
        v.available = storage.bytesAvailable();
        v.free = storage.bytesFree();
        v.total = storage.bytesTotal();
    }
    return v;
}

class SystemQuery : public Query {
public:
    volume at(const QString& path) override { return volumeOf(QStorageInfo(path)); }

    QList<volume> mounted() override
    {
        QList<volume> volumes;
        for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
            const volume v = volumeOf(storage);
            // A file system of size 0 is the kernel's own (proc, sysfs, cgroups...), not a drive.
            if (!v.ready || v.total > 0)
                volumes.append(v);
        }
        return volumes;
    }
};

std::unique_ptr<Query>& installed()
{
    static std::unique_ptr<Query> current;
    return current;
}

} // namespace

// The file-system name decides first and the removable flag only settles the rest: "udf" on a
// removable disk is still opticalDrive, while "vfat" there is removableDrive. Names are compared
// exactly, including case.
int driveTypeOf(const QString& fileSystem, bool removable)
{
    static const QStringList network = {QStringLiteral("nfs"),  QStringLiteral("nfs4"),       QStringLiteral("cifs"),
                                        QStringLiteral("smb3"), QStringLiteral("smbfs"),      QStringLiteral("sshfs"),
                                        QStringLiteral("9p"),   QStringLiteral("fuse.sshfs"), QStringLiteral("afs"),
                                        QStringLiteral("ceph"), QStringLiteral("glusterfs"),  QStringLiteral("davfs")};
    if (network.contains(fileSystem))
        return networkDrive;
    if (fileSystem == u"tmpfs" || fileSystem == u"ramfs")
        return ramDrive;
    if (fileSystem == u"iso9660" || fileSystem == u"udf")
        return opticalDrive;
    return removable ? removableDrive : fixedDrive;
}

Query& query()
{
    if (!installed())
        installed() = std::make_unique<SystemQuery>();
    return *installed();
}

void setQuery(std::unique_ptr<Query> replacement) { installed() = std::move(replacement); }

} // namespace diskSpace
