#include "encode/modEncodeChecks.h"
#include "core/clsBurnerDevice.h"
#include "core/clsBurnerDeviceEnum.h"
#include "encode/modEncode.h"
#include "platform/diskSpace.h"
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace modEncodeChecks {

namespace {

// The nearest folder of the path that exists, so that a destination still to be made has a drive.
QString existingFolderOf(const QString& folder)
{
    QFileInfo info(QDir::cleanPath(folder));
    while (!info.exists() && !info.isRoot() && info.filePath() != info.path())
        info.setFile(info.path());
    return info.filePath();
}

// The machine's own facts: the mounts of the optical drives from the system's mount table.
class systemChecks : public iEncodeChecks {
public:
    QString burnerDriveOf(const QString& folder) override
    {
        const QStorageInfo storage(existingFolderOf(folder));
        if (!storage.isValid() || !burnerList)
            return {};
        const QString device = QString::fromLocal8Bit(storage.device());
        for (int32_t i = 0; i < burnerList->deviceCount(); ++i) {
            const QString drive = burnerList->getDevice(i)->deviceDriveChar;
            if (!drive.isEmpty() && (device == drive || QFileInfo(device).canonicalFilePath() == QFileInfo(drive).canonicalFilePath()))
                return drive;
        }
        return {};
    }
    QList<modEncode::diskSpaceNeed> diskSpaceFigures() override { return modEncode::diskSpaceFigures(); }
    QString fileSystemType(const QString& folder) override { return diskSpace::query().at(existingFolderOf(folder)).fileSystem; }
    double estimateDiskSpace() override { return modEncode::estimateDiskSpace(); }
    void encodeProject() override { modEncode::encodeProject(); }
};

systemChecks machine;
iEncodeChecks* installed = &machine;

} // namespace

iEncodeChecks& checks() { return *installed; }

void install(iEncodeChecks* replacement) { installed = replacement ? replacement : &machine; }

} // namespace modEncodeChecks
