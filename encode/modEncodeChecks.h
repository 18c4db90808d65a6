#pragma once
#include "encode/modEstimateDiskSpace.h"
#include <QList>
#include <QString>

// What the Create-DVD checks learn of the machine, and the run they start. The main window asks
// through this interface only; the machine's own answers from the optical drives found at start-up
// and the mounted file systems, and tests install scripted ones.
class iEncodeChecks {
public:
    virtual ~iEncodeChecks() = default;
    // The optical drive (its device node) on whose mount the folder's nearest existing folder
    // lies; empty when none does.
    virtual QString burnerDriveOf(const QString& folder) = 0;
    // What the encode needs and what there is on each file system it writes to.
    virtual QList<modEncode::diskSpaceNeed> diskSpaceFigures() = 0;
    // The type of the file system that holds the folder's nearest existing folder ("ext4", "vfat").
    virtual QString fileSystemType(const QString& folder) = 0;
    // KB the encode of the open project needs in its destination folder.
    virtual double estimateDiskSpace() = 0;
    virtual void encodeProject() = 0;
};

namespace modEncodeChecks {
// The checks in use: the machine's own unless others were installed.
iEncodeChecks& checks();
// Installs the checks' facts; null puts the machine's own back.
void install(iEncodeChecks* replacement);
}
