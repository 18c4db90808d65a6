#pragma once
#include <QList>
#include <QString>
#include <cstdint>

namespace modEncode {

// KB: the most hard-disk room the destination folder takes at any moment of an encode of the open
// project, with a margin: the stages' files walked in run order, with what coexists (a source's
// Matroska copy beside its encode, a joined stream beside its parts, a title beside its parts, the
// disc folder beside the titles, the image beside the folder), kept files staying counted. It
// reads the model only.
int32_t estimateDiskSpace();

// What an encode needs and what there is, for each file system it writes to: the destination (by
// its nearest existing folder) and the temporary folder, one entry when they share a file system.
struct diskSpaceNeed {
    QString mountPoint;
    qint64 neededKB = 0;
    qint64 availableKB = 0;
    bool fits() const { return neededKB <= availableKB; }
};
QList<diskSpaceNeed> diskSpaceFigures();

}
