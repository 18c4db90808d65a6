#pragma once
#include "core/Dictionary.h"
#include <QString>
#include <cstdint>
#include <memory>

class clsSPTIDevice;

// One optical drive as it answered the MMC identification and capability commands at start-up.
// The records never change after the scan.
class clsBurnerDevice {
public:
    // Vendor, product and revision, each without trailing blanks, joined by one blank.
    QString deviceName = QStringLiteral("Unknown");
    // The drive's device node ("/dev/sr0"), which stands where a drive letter would.
    QString deviceDriveChar;
    // 16-bit fields of the capabilities page, read as signed numbers.
    int32_t deviceBufferSize = 0;    // KB
    int32_t deviceReadSpeed = 0;     // kB/s
    int32_t deviceWriteSpeed = 0;    // kB/s
    QString deviceLoadMechanism;
    int32_t deviceVolumeLevels = 0;
    // "writeSpeed" & n -> kB/s; capability, feature and profile names -> True.
    std::shared_ptr<Dictionary> deviceSpeeds = Dictionary::create();
    std::shared_ptr<Dictionary> deviceCaps = Dictionary::create();
    std::shared_ptr<Dictionary> deviceFeatures = Dictionary::create();
    std::shared_ptr<Dictionary> deviceProfiles = Dictionary::create();

    // Fills the record from the drive at driveChar; true when it is an MMC drive (device type 5).
    bool getProperties(const QString& driveChar);

private:
    void readWriteSpeeds(clsSPTIDevice& device);
    void readFeatures(clsSPTIDevice& device);
    void readCapabilities(clsSPTIDevice& device);
    bool readInquiry(clsSPTIDevice& device);
};

namespace modUtil {
// True when the drive can write CD or DVD media by its capabilities page or its feature list.
bool canRecord(const clsBurnerDevice& drive);
}
