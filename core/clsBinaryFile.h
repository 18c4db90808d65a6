#pragma once
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>

// A file read and written as raw bytes at 64-bit positions: little-endian integers of one, two and
// four bytes, texts stored as a 4-byte count of UTF-16 code units followed by the units, and blocks
// of bytes read as text. Members report failure through their result and leave the object usable.
class clsBinaryFile {
public:
    bool writeByte(uint8_t data);
    bool writeInteger(int16_t data);
    bool writeLong(int32_t data);
    // False without a file open for writing. The empty text is the count 0 alone.
    bool writeString(const QString& data);
    // 0 without an open file; -1 when the size cannot be told.
    qint64 fileLength() const;
    bool fileSeek(qint64 offset);
    // Closes the file held first. writeMode true opens for reading and writing, creating a missing
    // file and never truncating; false opens an existing file for reading only (a missing file gives
    // false and is not created). The position starts at 0.
    bool fileOpen(const QString& fileName, bool writeMode);
    // Reads past the end give zeros for the missing bytes; 0 without an open file.
    uint8_t readByte();
    int16_t readInteger();
    int32_t readLong();
    // The empty text without an open file or at the end. A negative count, or a count of more
    // units than the bytes left in the file hold (a damaged file), raises error 5.
    QString readString();
    // length bytes as text in the system code page, bytes past the end as NUL characters; the
    // empty text without an open file or for a length of 0 or less.
    QString readStringData(int32_t length);

    const QString& fileName() const { return fileName_; }

private:
    bool write(const QByteArray& bytes);
    // count bytes from the position, zeros where the file ends.
    QByteArray read(qint64 count);

    QString fileName_;
    std::unique_ptr<QFile> file_;
    bool allowWrite_ = false;
};
