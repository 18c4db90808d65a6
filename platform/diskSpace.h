#pragma once
#include <QList>
#include <QString>
#include <memory>

// The mounted file systems and their room, as the disk-space check and the error report need them.
// Only what a person sees of a drive: never its device or mount source (a network source can hold
// a password) nor its options. The query is replaceable so that tests can give any figures.
namespace diskSpace {

// Kinds of drive, numbered as the error report writes them.
enum driveType { unknownDrive = 0, removableDrive = 1, fixedDrive = 2, networkDrive = 3, opticalDrive = 4, ramDrive = 5 };

struct volume {
    QString mountPoint;      // also what tells two file systems apart
    QString label;           // the volume name, empty when it has none
    int type = unknownDrive;
    QString fileSystem;      // "ext4", "vfat", "nfs4"...
    bool ready = false;
    qint64 available = 0;    // bytes the user may still write
    qint64 free = 0;
    qint64 total = 0;
};

// The drive type of a file-system type, for a file system whose disk is (not) removable.
int driveTypeOf(const QString& fileSystem, bool removable);

class Query {
public:
    virtual ~Query() = default;
    // The file system that holds path (which exists).
    virtual volume at(const QString& path) = 0;
    // Every mounted file system that holds data, in the system's order.
    virtual QList<volume> mounted() = 0;
};

// The query in use: the system's unless one was installed.
Query& query();
// Installs a replacement (tests); null restores the system's.
void setQuery(std::unique_ptr<Query> replacement);

} // namespace diskSpace
