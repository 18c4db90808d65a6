#pragma once
#include "platform/scsiPassThrough.h"
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

// The pass-through channel to one optical drive: a 16-byte command block and a 952-byte data buffer
// shared by every command. The data buffer is never cleared: a command overwrites only the bytes the
// drive transfers, so bytes beyond them still hold an earlier answer. Reads outside the buffer give 0
// or the empty text; writes outside the command block are ignored. All fields are big-endian.
class clsSPTIDevice {
public:
    int32_t getIOBufferSize() const { return ioBufferSize; }
    void setCDBByte(int Index, uint8_t Data);
    void setCDBInt(int Index, int16_t Data);
    uint8_t getDataBit(int byteIndex, int bitIndex) const;
    uint8_t getDataByte(int Index) const;
    int16_t getDataInt(int Index) const;
    int32_t getDataLong(int Index) const;
    // Length characters from data byte Start - 1 (Start counts from 1).
    QString getDataString(int Start, int Length) const;
    void clearCDB() { cdb_.fill(0); }
    // True when the command was carried out with SCSI status 0; the sense data is not examined.
    bool sendSCSIOp(int opLength);
    int32_t getBytesReturned() const { return bytesReturned_; }
    // Opens the drive whose device node is driveChar ("/dev/sr0").
    bool connectTo(const QString& driveChar);

private:
    static constexpr int ioBufferSize = 952;
    static constexpr int timeOutMs = 1000;

    std::unique_ptr<scsiPassThrough::Device> device_;
    std::array<uint8_t, 16> cdb_ {};
    std::array<uint8_t, ioBufferSize> data_ {};
    int32_t bytesReturned_ = ioBufferSize;
};
