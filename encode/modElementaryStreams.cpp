#include "encode/modElementaryStreams.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <functional>
#include <map>

namespace modElementaryStreams {

namespace {

constexpr qint64 blockSize = 1 << 20;
const QByteArray sequenceEndCode("\x00\x00\x01\xB7", 4);

void processWindowMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// Hands the file to f block by block; f returns false to stop. False when the file cannot be read.
bool forEachBlock(const QString& path, const std::function<bool(const QByteArray&)>& f)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (;;) {
        const QByteArray block = file.read(blockSize);
        if (block.isEmpty())
            return file.error() == QFileDevice::NoError;
        if (!f(block))
            return true;
        processWindowMessages();
    }
}

// Reads bits from the front of a byte array, most significant bit first.
class bitReader {
public:
    explicit bitReader(const QByteArray& bytes) : bytes_(bytes) {}
    int take(int count)
    {
        int value = 0;
        for (int i = 0; i < count; ++i, ++position_) {
            const int byte = static_cast<unsigned char>(bytes_.at(position_ / 8));
            value = value << 1 | (byte >> (7 - position_ % 8) & 1);
        }
        return value;
    }
    void skip(int count) { position_ += count; }

private:
    const QByteArray& bytes_;
    int position_ = 0;
};

// The AC-3 frame sizes of the three sample rates (in 16-bit words) follow from the bit rate of the
// size code: 48 kHz and 32 kHz frames are whole, 44.1 kHz frames of odd codes carry one word more.
constexpr std::array<int, 19> ac3BitRates = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                             192, 224, 256, 320, 384, 448, 512, 576, 640};
constexpr std::array<int, 3> ac3SampleRates = {48000, 44100, 32000};
constexpr std::array<int, 8> ac3FullRangeChannels = {2, 1, 2, 3, 3, 4, 4, 5};

// The frame whose header begins the bytes (at least 8 of them); none for a byte that begins none.
std::optional<ac3Frame> ac3Header(const QByteArray& header)
{
    bitReader bits(header);
    if (bits.take(16) != 0x0B77)
        return std::nullopt;
    bits.skip(16); // crc1
    const int rateCode = bits.take(2);
    const int sizeCode = bits.take(6);
    const int streamId = bits.take(5);
    if (rateCode == 3 || sizeCode >= 38 || streamId > 8) // E-AC-3 carries 11 and up
        return std::nullopt;
    bits.skip(3); // bsmod
    const int mode = bits.take(3);
    if ((mode & 1) && mode != 1)
        bits.skip(2); // centre mix level
    if (mode & 4)
        bits.skip(2); // surround mix level
    if (mode == 2)
        bits.skip(2); // Dolby surround mode
    const int lfe = bits.take(1);

    ac3Frame frame;
    frame.sampleRate = ac3SampleRates[static_cast<size_t>(rateCode)];
    frame.bitRate = ac3BitRates[static_cast<size_t>(sizeCode / 2)];
    const qint64 words = qint64(frame.bitRate) * 1000 * 1536 / (qint64(frame.sampleRate) * 16);
    frame.size = static_cast<int>(2 * (words + (rateCode == 1 ? sizeCode % 2 : 0)));
    frame.channels = ac3FullRangeChannels[static_cast<size_t>(mode)] + lfe;
    return frame;
}

}

std::optional<videoHeader> readVideoHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(blockSize);
    qsizetype start = 0;
    while (start < head.size() && head.at(start) == 0)
        ++start;
    // A sequence header begins the stream: its code, then 8 bytes of size, aspect and rate.
    if (start < 2 || start + 10 > head.size() || head.at(start) != 1 || static_cast<unsigned char>(head.at(start + 1)) != 0xB3)
        return std::nullopt;
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(head.at(start + 2 + i)); };
    videoHeader header;
    header.width = byte(0) << 4 | byte(1) >> 4;
    header.height = (byte(1) & 0x0F) << 8 | byte(2);
    header.aspectCode = byte(3) >> 4;
    header.rateCode = byte(3) & 0x0F;
    // MPEG-2 has a sequence extension (extension code 1) as the next start code after the header,
    // which may carry quantiser matrices.
    const qsizetype next = head.indexOf(QByteArray("\x00\x00\x01", 3), start + 10);
    header.mpeg2 = next >= 0 && next + 4 < head.size() && static_cast<unsigned char>(head.at(next + 3)) == 0xB5 &&
                   static_cast<unsigned char>(head.at(next + 4)) >> 4 == 1;
    return header;
}

qint64 countPictures(const QString& path)
{
    // A start code's prefix, then its value; a picture coding extension (extension code 8) gives
    // the picture structure in the low two bits of its third byte after the value: 3 a frame,
    // 1 or 2 one field. Two field pictures make one frame.
    const QByteArray prefix("\x00\x00\x01", 3);
    constexpr qsizetype codeBytes = 7;
    qint64 pictures = 0, fields = 0;
    QByteArray pending;
    const bool read = forEachBlock(path, [&](const QByteArray& block) {
        pending += block;
        qsizetype i = pending.indexOf(prefix);
        for (; i >= 0 && pending.size() - i >= codeBytes; i = pending.indexOf(prefix, i + 3)) {
            const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(pending.at(i + k)); };
            if (byte(3) == 0x00)
                ++pictures;
            else if (byte(3) == 0xB5 && byte(4) >> 4 == 8 && (byte(6) & 3) != 3)
                ++fields;
        }
        // A code whose bytes run on into the next block is read with it; so is a prefix begun in
        // the last two bytes.
        pending.remove(0, i >= 0 ? i : std::max<qsizetype>(0, pending.size() - 2));
        return true;
    });
    return read ? pictures - fields + (fields + 1) / 2 : -1;
}

namespace {

// A file as it stands: its size and its modification time in milliseconds.
std::pair<qint64, qint64> fileState(const QString& path)
{
    const QFileInfo file(path);
    return {file.size(), file.lastModified().toMSecsSinceEpoch()};
}

struct notedCount {
    std::pair<qint64, qint64> state;
    qint64 pictures = 0;
};
std::map<QString, notedCount> notedPictures;

}

void notePictures(const QString& path, qint64 pictures) { notedPictures[path] = {fileState(path), pictures}; }

qint64 picturesOf(const QString& path)
{
    const auto noted = notedPictures.find(path);
    if (noted != notedPictures.end() && QFileInfo(path).isFile() && noted->second.state == fileState(path))
        return noted->second.pictures;
    return countPictures(path);
}

bool endsWithSequenceEnd(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 4 || !file.seek(file.size() - 4))
        return false;
    return file.read(4) == sequenceEndCode;
}

bool cutSequenceEnd(const QString& path)
{
    if (!endsWithSequenceEnd(path))
        return QFile::exists(path);
    QFile file(path);
    return file.resize(file.size() - 4);
}

bool appendSequenceEnd(const QString& path)
{
    if (endsWithSequenceEnd(path))
        return true;
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(sequenceEndCode) == 4 && file.flush();
}

std::optional<std::vector<ac3Frame>> readAc3Frames(const QString& path)
{
    std::vector<ac3Frame> frames;
    QByteArray pending; // bytes of frames not yet whole
    bool valid = true;
    const bool read = forEachBlock(path, [&](const QByteArray& block) {
        pending += block;
        qsizetype position = 0;
        while (pending.size() - position >= 8) {
            const std::optional<ac3Frame> frame = ac3Header(pending.mid(position, 8));
            if (!frame) {
                valid = false;
                return false;
            }
            if (pending.size() - position < frame->size)
                break;
            frames.push_back(*frame);
            position += frame->size;
        }
        pending.remove(0, position);
        return true;
    });
    if (!read || !valid || !pending.isEmpty())
        return std::nullopt;
    return frames;
}

bool appendFile(const QString& part, const QString& first, qint64 length)
{
    QFile source(part);
    QFile target(first);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::Append))
        return false;
    const qint64 oldSize = target.size();
    qint64 left = length < 0 ? source.size() : length;
    while (left > 0) {
        const QByteArray block = source.read(qMin(left, blockSize));
        if (block.isEmpty() || target.write(block) != block.size()) {
            target.resize(oldSize);
            return false;
        }
        left -= block.size();
        processWindowMessages();
    }
    if (!target.flush()) {
        target.resize(oldSize);
        return false;
    }
    return true;
}

}
