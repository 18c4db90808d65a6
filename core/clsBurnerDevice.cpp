/*
 * Questions an optical drive with a series of SCSI commands and records the answers as names and
 * numbers. The inquiry decides whether the drive is accepted; after that a command that fails
 * merely leaves its part of the record unfilled. All steps share one device object, whose command
 * block is cleared before each command and whose buffer holds the latest answer. The capabilities
 * page and the performance list both supply write speeds under the same numbered keys, and the
 * first one stored is kept, so the order of the readers matters.
 */
#include "core/clsBurnerDevice.h"
#include "core/clsLog.h"
#include "core/clsSPTIDevice.h"
#include "core/modConvert.h"
#include "core/modMain.h"

namespace {

// Works on its own copy; a text of blanks alone becomes empty.
QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// Capability bits of the MMC capabilities page (2Ah), by data-buffer offset, in the order recorded.
struct CapabilityBit {
    const char* key;
    // Counted from the start of the buffer, including the 8-byte header: 10 is byte 2 of the page.
    int byte;
    int bit;
};
// These keys go into deviceCaps as spelled here, and canRecord looks some of them up with letter
// case mattering, so a key must be changed in both places.
constexpr CapabilityBit capabilityBits[] = {
    {"readCDR", 10, 0},          {"readCDRW", 10, 1},        {"writeCDR", 11, 0},
    {"writeCDRW", 11, 1},        {"readDVDROM", 10, 3},      {"readDVDR", 10, 4},
    {"readDVDRAM", 10, 5},       {"writeDVDR", 11, 4},       {"writeDVDRAM", 11, 5},
    {"allowMethod2", 10, 2},     {"writeTesting", 11, 2},    {"audioPlay", 12, 0},
    {"compositeSignal", 12, 1},  {"digitalPort1", 12, 2},    {"digitalPort2", 12, 3},
    {"mode2Form1", 12, 4},       {"mode2Form2", 12, 5},      {"Multisession", 12, 6},
    {"bufferUnderrunFree", 12, 7}, {"cddaCommands", 13, 0},  {"cddaAccurate", 13, 1},
    {"subChanRW", 13, 2},        {"subChanDIEC", 13, 3},     {"c2ErrorPtrs", 13, 4},
    {"readISRC", 13, 5},         {"readUPC", 13, 6},         {"readBarCode", 13, 7},
    {"canLockMedia", 14, 0},     {"allowLock", 14, 1},       {"preventJumper", 14, 2},
    {"canEject", 14, 3},         {"separateVolume", 15, 0},  {"separateMute", 15, 1},
    {"discPresent", 15, 2},      {"swSlotSelect", 15, 3},    {"canChangeSide", 15, 4},
    {"readRawLeadIn", 15, 5},
};

// The loading mechanism by bits 7 to 5 of data byte 14; other values name none.
QString loadMechanismName(int type)
{
    // Type 3 also falls to the default and gives the empty text.
    switch (type) {
    case 0: return QStringLiteral("Caddy");
    case 1: return QStringLiteral("Tray");
    case 2: return QStringLiteral("Popup");
    case 4: return QStringLiteral("Changer (individual)");
    case 5: return QStringLiteral("Changer (magazine)");
    default: return {};
    }
}

// The name a dictionary gives an MMC number; else its hexadecimal text, logged as unknown.
QString mmcName(const std::shared_ptr<Dictionary>& names, int16_t number, const QString& unknownLine)
{
    const QString key = numberText(double(number));
    if (names && names->Exists(key))
        return names->Item(key).toText();
    // The cast undoes the sign: a code of FF00 arrives as -256 and is shown as FF00 again.
    const QString hex = QString::number(static_cast<uint16_t>(number), 16).toUpper();
    if (mainLog)
        mainLog->Add(unknownLine + hex, 1);
    return hex;
}

QString writeSpeedKey(int n)
{
    return QStringLiteral("writeSpeed") + QString::number(n);
}

} // namespace

bool clsBurnerDevice::getProperties(const QString& driveChar)
{
    deviceDriveChar = driveChar;
    // Fresh dictionaries, so a second call does not meet the keys of the first, which Add would
    // refuse.
    deviceSpeeds = Dictionary::create();
    deviceCaps = Dictionary::create();
    deviceFeatures = Dictionary::create();
    deviceProfiles = Dictionary::create();
    clsSPTIDevice device;
    if (!device.connectTo(driveChar) || !readInquiry(device))
        return false;
    readCapabilities(device);
    readFeatures(device);
    readWriteSpeeds(device);
    return true;
}

bool clsBurnerDevice::readInquiry(clsSPTIDevice& device)
{
    device.clearCDB();
    // INQUIRY, with room for an answer of 255 bytes.
    device.setCDBByte(0, 0x12);
    device.setCDBByte(4, 0xFF);
    // The low five bits hold the device type and the upper three a qualifier, so both 0x05 and
    // 0x85 are accepted.
    if (!device.sendSCSIOp(6) || (device.getDataByte(0) & 0x1F) != 5)
        return false;
    // String positions count from 1, while byte offsets count from 0: 9, 17 and 33 are the
    // standard inquiry fields at offsets 8, 16 and 32.
    deviceName = withoutTrailingBlanks(device.getDataString(9, 8)) + u' '
                 + withoutTrailingBlanks(device.getDataString(17, 16)) + u' '
                 + withoutTrailingBlanks(device.getDataString(33, 4));
    return true;
}

void clsBurnerDevice::readCapabilities(clsSPTIDevice& device)
{
    device.clearCDB();
    // MODE SENSE (10) for page 2Ah. The 0x08 in byte 1 asks for no block descriptors, which is why
    // the page is expected directly after the header, at offset 8.
    device.setCDBByte(0, 0x5A);
    device.setCDBByte(1, 0x08);
    device.setCDBByte(2, 0x2A);
    device.setCDBInt(7, static_cast<int16_t>(device.getIOBufferSize()));
    // The answer has an 8-byte header before the page; a page shorter than its fixed part is ignored.
    if (!device.sendSCSIOp(10) || device.getDataByte(8) != 0x2A || device.getBytesReturned() < 27)
        return;
    // Only set bits are stored. An absent key reads as empty and so as false.
    for (const CapabilityBit& capability : capabilityBits)
        if (device.getDataBit(capability.byte, capability.bit))
            deviceCaps->Add(QString::fromLatin1(capability.key), true);
    // The top three bits of a byte whose low bits were read as capabilities above: 0x29 >> 5 is 1,
    // a tray.
    deviceLoadMechanism = loadMechanismName(device.getDataByte(14) >> 5);
    deviceVolumeLevels = device.getDataInt(18);
    deviceBufferSize = device.getDataInt(20);
    deviceReadSpeed = device.getDataInt(16);
    deviceWriteSpeed = device.getDataInt(26);
    const int descriptors = device.getDataInt(38);
    // Descriptors of 4 bytes start at offset 40 with the speed in their last two, so the second
    // speed is at 46. The bound keeps both bytes of a speed within the buffer.
    for (int i = 0; i < descriptors && 42 + 4 * i <= device.getIOBufferSize() - 2; ++i) {
        const int16_t speed = device.getDataInt(42 + 4 * i);
        // Zero speeds, and those above 32,767 that read as negative, are skipped. The key keeps
        // the descriptor's own number, so the numbering can have gaps.
        if (speed > 0 && !deviceSpeeds->Exists(writeSpeedKey(i + 1)))
            deviceSpeeds->Add(writeSpeedKey(i + 1), int32_t(speed));
    }
}

void clsBurnerDevice::readFeatures(clsSPTIDevice& device)
{
    device.clearCDB();
    // GET CONFIGURATION; the request type and starting feature stay 0 from the clearing, which
    // asks for all features.
    device.setCDBByte(0, 0x46);
    device.setCDBInt(7, static_cast<int16_t>(device.getIOBufferSize()));
    if (!device.sendSCSIOp(10))
        return;
    // The header's data length is not trusted: the walk ends at the first empty descriptor after the
    // first, at a name already recorded, or at the end of the buffer.
    const int end = device.getIOBufferSize();
    int offset = 8;
    do {
        const int16_t code = device.getDataInt(offset);
        const int length = device.getDataByte(offset + 3);
        // The profile list has code 0 itself and normally comes first, so the first descriptor is
        // exempt from this test.
        if (length == 0 && code == 0 && offset > 8)
            return;
        const QString feature = mmcName(mmcFeatures, code, QStringLiteral("Unknown device MMC feature "));
        if (deviceFeatures->Exists(feature))
            return;
        deviceFeatures->Add(feature, true);
        // With a length of 8 the loop runs for j = 0 and 1 and reads the profiles at offset + 4
        // and offset + 8.
        if (code == 0) {
            // The profile list feature: one 4-byte descriptor per profile the drive supports.
            for (int j = 0; 4 * j <= length - 4 && offset + 4 + 4 * j <= end; ++j) {
                const QString profile = mmcName(mmcProfiles, device.getDataInt(offset + 4 + 4 * j),
                                                QStringLiteral("Unknown device MMC profile "));
                // A repeated profile ends the whole walk, not just this list.
                if (deviceProfiles->Exists(profile))
                    return;
                deviceProfiles->Add(profile, true);
            }
        }
        // The length leaves out the descriptor's own 4 bytes. Adding them moves the walk on even
        // when the length is 0, so it must end.
        offset += length + 4;
    } while (offset <= end);
}

void clsBurnerDevice::readWriteSpeeds(clsSPTIDevice& device)
{
    device.clearCDB();
    // GET PERFORMANCE for write speeds (type 3), at most 32 descriptors.
    device.setCDBByte(0, 0xAC);
    device.setCDBInt(8, 32);
    device.setCDBByte(10, 0x03);
    if (!device.sendSCSIOp(12))
        return;
    // The length does not count its own 4 bytes: two descriptors give 36, so the loop takes
    // offsets 8 and 24 and stops at 40.
    const int32_t length = device.getDataLong(0);
    if (length > device.getIOBufferSize())
        return;
    // 16-byte write speed descriptors after the 8-byte header; the write speed is the last field.
    for (int k = 0; 8 + 16 * k < length && 8 + 16 * k <= device.getIOBufferSize(); ++k)
        if (!deviceSpeeds->Exists(writeSpeedKey(k + 1)))
            deviceSpeeds->Add(writeSpeedKey(k + 1), device.getDataLong(8 + 16 * k + 12));
}

namespace modUtil {

// One matching capability or feature is enough. Missing names read as false, so a drive whose
// pages could not be read does not count as a recorder.
bool canRecord(const clsBurnerDevice& drive)
{
    for (const char* key : {"writeCDR", "writeCDRW", "writeDVDR", "writeDVDRAM"})
        if (drive.deviceCaps->Item(QString::fromLatin1(key)).toBool())
            return true;
    // These must match the names that mmcFeatures gives; a feature recorded by its hexadecimal
    // code is not found here.
    for (const char* key : {"randomWrite", "cdRWWrite", "dvdMinusRW"})
        if (drive.deviceFeatures->Item(QString::fromLatin1(key)).toBool())
            return true;
    return false;
}

} // namespace modUtil
