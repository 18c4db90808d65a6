/*
 * Turns numbers and texts into little-endian bytes and back over one QFile that fileOpen supplies.
 * All writes pass through write, which checks for a writable file, and all reads through read,
 * which pads with zeros and relies on its callers to check that a file is open. Reading and
 * writing share the file's single position.
 */
#include "core/clsBinaryFile.h"
#include "core/clsError.h"
#include "core/clsTextFile.h"
#include "platform/codePage.h"
#include <QtEndian>

namespace {
// Gives the same bytes on any host: the 16-bit value 0x1234 becomes 34 12.
template <class T> QByteArray littleEndian(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Needs at least sizeof(T) bytes, which the padding in read guarantees.
template <class T> T fromLittleEndian(const QByteArray& bytes) { return qFromLittleEndian<T>(bytes.constData()); }
}

bool clsBinaryFile::write(const QByteArray& bytes)
{
    // A partial write counts as failure.
    return file_ && allowWrite_ && file_->write(bytes) == bytes.size();
}

QByteArray clsBinaryFile::read(qint64 count)
{
    QByteArray bytes = file_->read(count);
    // Appends nothing when the read was complete.
    bytes.append(count - bytes.size(), '\0');
    return bytes;
}

bool clsBinaryFile::writeByte(uint8_t data) { return write(littleEndian(data)); }
bool clsBinaryFile::writeInteger(int16_t data) { return write(littleEndian(data)); }
bool clsBinaryFile::writeLong(int32_t data) { return write(littleEndian(data)); }

bool clsBinaryFile::writeString(const QString& data)
{
    if (!file_ || !allowWrite_)
        return false;
    QByteArray units;
    units.reserve(data.size() * 2);
    for (const QChar c : data)
        units.append(littleEndian(c.unicode()));
    // The count is in UTF-16 units, so a character outside the basic plane counts as two. "Hi" is
    // stored as 02 00 00 00 48 00 69 00.
    return write(littleEndian(static_cast<int32_t>(data.size()))) && write(units);
}

qint64 clsBinaryFile::fileLength() const
{
    if (!file_)
        return 0;
    const qint64 size = file_->size();
    return size < 0 ? -1 : size;
}

bool clsBinaryFile::fileSeek(qint64 offset)
{
    return file_ && file_->seek(offset);
}

bool clsBinaryFile::fileOpen(const QString& fileName, bool writeMode)
{
    // The old file is closed even if the new one then fails to open; the object is left without a
    // file, while fileName still gives the earlier name.
    file_.reset();
    allowWrite_ = false;
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(writeMode ? QIODevice::ReadWrite : QIODevice::ReadOnly))
        return false;
    file_ = std::move(file);
    fileName_ = fileName;
    allowWrite_ = writeMode;
    return true;
}

uint8_t clsBinaryFile::readByte() { return file_ ? fromLittleEndian<uint8_t>(read(1)) : 0; }
int16_t clsBinaryFile::readInteger() { return file_ ? fromLittleEndian<int16_t>(read(2)) : 0; }
int32_t clsBinaryFile::readLong() { return file_ ? fromLittleEndian<int32_t>(read(4)) : 0; }

QString clsBinaryFile::readString()
{
    if (!file_)
        return QString();
    // This moves the position past the count, so the bytes left are compared with the units alone.
    // The doubling is done in 64 bits because a count of 2^30 or more would overflow 32.
    const int32_t count = readLong();
    // Past the end the count reads 0, the empty text, like every other read there.
    if (count < 0 || (count > 0 && 2 * static_cast<qint64>(count) > file_->size() - file_->pos()))
        throw runTimeError(vbErrors::invalidArgument);
    const QByteArray units = read(2 * static_cast<qint64>(count));
    QString text(count, QChar());
    for (int32_t i = 0; i < count; ++i)
        text[i] = QChar(qFromLittleEndian<char16_t>(units.constData() + 2 * i));
    return text;
}

QString clsBinaryFile::readStringData(int32_t length)
{
    if (!file_ || length <= 0)
        return QString();
    return decodeBytes(read(length), codePage::systemCodePage);
}
