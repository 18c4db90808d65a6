#pragma once
#include "core/clsBurnerDevice.h"
#include <cstdint>
#include <memory>
#include <vector>

// The optical drives found at start-up, in the order of their device numbers.
class clsBurnerDeviceEnum {
public:
    int32_t deviceCount() const { return static_cast<int32_t>(devices.size()); }
    // The drive at the 0-based Index; null when Index is not below deviceCount.
    std::shared_ptr<const clsBurnerDevice> getDevice(int32_t Index) const;
    // Builds the list anew from the drives the system reports; false only when it reports none.
    bool scanDevices();

private:
    std::vector<std::shared_ptr<const clsBurnerDevice>> devices;
};

extern std::unique_ptr<clsBurnerDeviceEnum> burnerList;
