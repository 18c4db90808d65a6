#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

// A text file read whole (at most 10 MiB) with its encoding worked out from a byte-order mark or
// from the bytes and its line ends made CR LF, or created and written in a given code page.
class clsTextFile {
public:
    static constexpr qint64 maxFileSize = 10485760;

    ~clsTextFile();

    int codePage() const { return codePage_; }
    int Encoding() const { return encoding_; }
    const QString& fileName() const { return fileName_; }

    bool writeText(const QString& data, bool newLine);
    bool fileEndReached() const;
    bool fileCreate(const QString& fileName, int textEncoding, int codePage);
    // Raises the file-not-found error (53) for a path that does not exist; false, without opening
    // it, for anything but a regular file (modUtil::unreadableFileReason).
    bool fileOpen(const QString& fileName, int codePage);
    void fileClose();
    // The next line: up to a line feed, without it and without a carriage return just before it.
    QString readLine();
    // The whole decoded text, a byte-order mark included.
    const QString& readAll() const { return fileText_; }

private:
    struct Detected {
        int encoding;
        int codePage;
        qsizetype position;
    };
    static Detected detectEncoding(const QByteArray& bytes, int askedCodePage);
    static bool looksLikeUTF8(const QByteArray& bytes);
    static bool isWellFormedUTF8(const QByteArray& bytes);

    QString fileName_;
    std::unique_ptr<QFile> file_;
    bool writeMode_ = false;
    int encoding_ = 0;
    int codePage_ = 0;
    QString fileText_;
    qsizetype filePosition_ = 0; // 0-based index of the next character readLine examines
};

// Bytes to text and back in a code page; a code page without a converter raises the object error.
QString decodeBytes(const QByteArray& bytes, int codePage);
QByteArray encodeText(const QString& text, int codePage);
