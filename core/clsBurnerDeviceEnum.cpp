/*
 * Asks the SCSI transport for its drive nodes and keeps a device object for each node whose
 * properties could be read.
 */
#include "core/clsBurnerDeviceEnum.h"
#include "platform/scsiPassThrough.h"

std::unique_ptr<clsBurnerDeviceEnum> burnerList;

std::shared_ptr<const clsBurnerDevice> clsBurnerDeviceEnum::getDevice(int32_t Index) const
{
    if (Index < 0 || Index >= deviceCount())
        return nullptr;
    return devices[static_cast<size_t>(Index)];
}

bool clsBurnerDeviceEnum::scanDevices()
{
    devices.clear();
    const QStringList nodes = scsiPassThrough::transport().driveNodes();
    if (nodes.isEmpty())
        return false;
    for (const QString& node : nodes) {
        auto device = std::make_shared<clsBurnerDevice>();
        if (device->getProperties(node))
            devices.push_back(std::move(device));
    }
    // True even when no node yielded a device, so the list can still be empty.
    return true;
}
