#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

// The pass-through channel to optical drives: SCSI command blocks sent through the SG_IO ioctl, data
// always flowing from the drive. The transport is replaceable so that tests answer with recorded
// buffers and never open a real device.
namespace scsiPassThrough {

struct Answer {
    // The ioctl, the host adapter and the driver all reported success.
    bool carriedOut = false;
    // The SCSI status byte of the command (0 = good).
    uint8_t scsiStatus = 0;
    // The bytes the drive transferred, from the start of the data buffer.
    QByteArray data;
};

class Device {
public:
    virtual ~Device() = default;
    // Sends commandBlock (6 to 16 bytes) and accepts up to dataLength bytes from the drive.
    virtual Answer send(const QByteArray& commandBlock, int dataLength, int timeoutMs) = 0;
};

class Transport {
public:
    virtual ~Transport() = default;
    // The optical drives' device nodes ("/dev/sr0"), in numeric order.
    virtual QStringList driveNodes() = 0;
    // Opens a drive read-only without waiting for a medium; null with error set when it cannot.
    virtual std::unique_ptr<Device> open(const QString& node, QString& error) = 0;
};

// The optical drives' device nodes among the names of block devices ("sr10", "sda", "sr2"), in the
// order of their numbers: sr2 before sr10.
QStringList driveNodesOf(const QStringList& blockDevices);

// The transport in use: the system's SG_IO channel unless one was installed.
Transport& transport();
// Installs a replacement transport (tests); null restores the system's.
void setTransport(std::unique_ptr<Transport> replacement);

} // namespace scsiPassThrough
