/*
 * Fills a command block byte by byte, sends it to the opened drive and picks big-endian fields out
 * of the answer. A caller connects once, then for each command sets the block, calls sendSCSIOp
 * and reads the data buffer before the next command overwrites it.
 */
#include "core/clsSPTIDevice.h"
#include "core/clsDebug.h"
#include <algorithm>

void clsSPTIDevice::setCDBByte(int Index, uint8_t Data)
{
    if (Index >= 0 && Index <= 15)
        cdb_[Index] = Data;
}

void clsSPTIDevice::setCDBInt(int Index, int16_t Data)
{
    // The value takes two bytes, so 14 is the last start: 0x1234 at 7 puts 0x12 in byte 7 and 0x34
    // in byte 8.
    if (Index < 0 || Index > 14)
        return;
    const auto value = static_cast<uint16_t>(Data);
    cdb_[Index] = static_cast<uint8_t>(value >> 8);
    cdb_[Index + 1] = static_cast<uint8_t>(value);
}

uint8_t clsSPTIDevice::getDataBit(int byteIndex, int bitIndex) const
{
    if (byteIndex < 0 || byteIndex >= ioBufferSize || bitIndex < 0 || bitIndex > 7)
        return 0;
    // Bit 0 is the lowest: for a byte of 0x80 only bitIndex 7 gives 1.
    return (data_[byteIndex] >> bitIndex) & 1;
}

uint8_t clsSPTIDevice::getDataByte(int Index) const
{
    return Index >= 0 && Index < ioBufferSize ? data_[Index] : 0;
}

int16_t clsSPTIDevice::getDataInt(int Index) const
{
    if (Index < 0 || Index > ioBufferSize - 2)
        return 0;
    // The result is signed: the bytes FF FE give -2.
    return static_cast<int16_t>(static_cast<uint16_t>(data_[Index] << 8 | data_[Index + 1]));
}

int32_t clsSPTIDevice::getDataLong(int Index) const
{
    if (Index < 0 || Index > ioBufferSize - 4)
        return 0;
    // Widened before shifting, because a byte of 0x80 or more moved up by 24 does not fit a signed
    // int.
    const uint32_t value = uint32_t(data_[Index]) << 24 | uint32_t(data_[Index + 1]) << 16
                           | uint32_t(data_[Index + 2]) << 8 | uint32_t(data_[Index + 3]);
    return static_cast<int32_t>(value);
}

QString clsSPTIDevice::getDataString(int Start, int Length) const
{
    // The last byte a text may take is 949: Start + Length may reach 951 and no further.
    if (Start < 1 || Length < 1 || Start + Length > ioBufferSize - 1)
        return {};
    QString text;
    for (int i = Start - 1; i < Start - 1 + Length; ++i)
        text.append(QChar(data_[i]));
    return text;
}

bool clsSPTIDevice::sendSCSIOp(int opLength)
{
    if (!device_)
        return false;
    const QByteArray commandBlock(reinterpret_cast<const char*>(cdb_.data()), std::clamp(opLength, 0, 16));
    const scsiPassThrough::Answer answer = device_->send(commandBlock, ioBufferSize, timeOutMs);
    const int transferred = std::min(static_cast<int>(answer.data.size()), ioBufferSize);
    std::copy_n(answer.data.constData(), transferred, reinterpret_cast<char*>(data_.data()));
    // Set even when the command fails, so the count describes the last attempt, not the last
    // success.
    bytesReturned_ = transferred;
    return answer.carriedOut && answer.scsiStatus == 0;
}

bool clsSPTIDevice::connectTo(const QString& driveChar)
{
    QString error;
    // The assignment drops an earlier device even when this open fails; sendSCSIOp then returns
    // false.
    device_ = scsiPassThrough::transport().open(driveChar, error);
    if (!device_ && debugLog)
        debugLog->addLog(clsDebug::ENCODE, QStringLiteral("Cannot open drive ") + driveChar + QStringLiteral(": ") + error);
    return device_ != nullptr;
}
