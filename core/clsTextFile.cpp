#include "core/clsTextFile.h"
#include "core/clsError.h"
#include "core/modUtilTools.h"
#include "platform/codePage.h"
#include <QFileInfo>

namespace {
constexpr int utf16CodePage = -1;
constexpr int lastErrorInvalidParameter = 87;

// The text with every line end, CR LF, a bare LF or a bare CR, as CR LF: files come from every
// system, and one edited on two of them mixes their line ends.
QString withCrLfLineEnds(const QString& text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString result;
    result.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue; // its LF ends the line
        if (c == u'\r' || c == u'\n')
            result += QStringLiteral("\r\n");
        else
            result += c;
    }
    return result;
}
}

QString decodeBytes(const QByteArray& bytes, int cp)
{
    // Empty input returns before the code page is looked up, so it raises no error even for an
    // unknown one.
    if (bytes.isEmpty())
        return QString();
    if (const auto text = codePage::decode(bytes, cp))
        return *text;
    throw clsError(vbErrors::objectError, appProjectName,
                   QStringLiteral("Could not convert byte data... 0... %1").arg(lastErrorInvalidParameter));
}

QByteArray encodeText(const QString& text, int cp)
{
    if (text.isEmpty())
        return QByteArray();
    if (const auto bytes = codePage::encode(text, cp))
        return *bytes;
    throw clsError(vbErrors::objectError, appProjectName,
                   QStringLiteral("Could not convert wide character data... 0... %1").arg(lastErrorInvalidParameter));
}

clsTextFile::~clsTextFile()
{
    if (file_)
        file_->flush();
}

bool clsTextFile::writeText(const QString& data, bool newLine)
{
    if (!writeMode_ || !file_)
        return false;
    const QString text = newLine ? data + QStringLiteral("\r\n") : data;
    if (text.isEmpty())
        return true;
    QByteArray bytes;
    // Encoding 1 is UTF-16: the text's code units are written as they lie in memory, two bytes
    // each, and codePage_ is not used.
    if (encoding_ == 1)
        bytes = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    else
        bytes = encodeText(text, codePage_);
    if (file_->write(bytes) != bytes.size())
        return false;
    file_->flush(); // logs are read by others while we run
    return true;
}

bool clsTextFile::fileEndReached() const
{
    // Write mode counts as being at the end, so a read loop over a file being written stops at
    // once.
    return writeMode_ || filePosition_ >= fileText_.size();
}

bool clsTextFile::fileCreate(const QString& fileName, int textEncoding, int cp)
{
    fileClose();
    auto file = std::make_unique<QFile>(fileName);
    if (!modUtil::createNew(*file))
        return false;
    if (textEncoding == 1 && file->write("\xFF\xFE", 2) != 2)
        return false;
    file_ = std::move(file);
    encoding_ = textEncoding;
    codePage_ = cp == utf16CodePage ? codePage::utf8 : cp;
    fileName_ = fileName;
    writeMode_ = true;
    return true;
}

bool clsTextFile::fileOpen(const QString& fileName, int cp)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        throw runTimeError(vbErrors::fileNotFound);
    if (!modUtil::unreadableFileReason(fileName).isEmpty())
        return false; // never opened: a FIFO would block the open
    if (info.size() > maxFileSize)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One byte more than the size asked for tells a file that has grown past the limit meanwhile.
    const QByteArray bytes = file.read(std::min(info.size(), maxFileSize) + 1);
    if (bytes.size() > maxFileSize)
        return false;

    const Detected found = detectEncoding(bytes, cp == utf16CodePage ? codePage::utf8 : cp);
    QString text;
    if (found.encoding == 1) {
        const bool bigEndian = static_cast<uchar>(bytes[0]) == 0xFE;
        const qsizetype units = bytes.size() / 2;
        text.resize(units);
        for (qsizetype i = 0; i < units; ++i) {
            const uchar a = static_cast<uchar>(bytes[2 * i]), b = static_cast<uchar>(bytes[2 * i + 1]);
            text[i] = QChar(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
        }
    } else {
        text = decodeBytes(bytes, found.codePage);
    }
    fileClose();
    encoding_ = found.encoding;
    codePage_ = found.codePage;
    filePosition_ = found.position;
    fileText_ = withCrLfLineEnds(text);
    fileName_ = fileName;
    return true;
}

void clsTextFile::fileClose()
{
    if (file_) {
        file_->flush();
        file_.reset();
    }
    writeMode_ = false;
    encoding_ = 0;
    codePage_ = 0;
    fileName_.clear();
    fileText_.clear();
    filePosition_ = 0;
}

QString clsTextFile::readLine()
{
    // Reading past the end gives a null text and no error; callers have to ask fileEndReached to
    // tell it from an empty line.
    if (filePosition_ >= fileText_.size()) {
        ++filePosition_;
        return QString();
    }
    const qsizetype lf = fileText_.indexOf(u'\n', filePosition_);
    // The last line may lack a line feed. For "a\r\nb" the first call returns "a" and moves to 3,
    // the second returns "b" and moves to 4, the end.
    if (lf < 0) {
        QString rest = fileText_.mid(filePosition_);
        filePosition_ = fileText_.size();
        return rest;
    }
    qsizetype end = lf;
    // The first test also protects a line feed at index 0, which has no character before it to
    // look at.
    if (end > filePosition_ && fileText_[end - 1] == u'\r')
        --end;
    QString line = fileText_.mid(filePosition_, end - filePosition_);
    filePosition_ = lf + 1;
    return line;
}

clsTextFile::Detected clsTextFile::detectEncoding(const QByteArray& b, int asked)
{
    const auto at = [&](int i) { return static_cast<uchar>(b[i]); };
    if (b.size() <= 1)
        return {0, 0, 0};
    // Marks come before the vote on the bytes, so a file that has one is settled by it alone.
    if ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))
        return {1, utf16CodePage, 1};
    if (b.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        return {0, codePage::utf8, 1};
    // Plain ASCII scores 0 to 0 in the vote, which is no win, so it keeps the code page asked for.
    if (looksLikeUTF8(b) && isWellFormedUTF8(b))
        return {0, codePage::utf8, 0};
    return {0, asked, 0};
}

// The vote alone takes a Western text such as "Voil\xE0\x85" (à, …) for UTF-8 and would turn it into
// replacement characters; bytes that are not UTF-8 keep the code page asked for. A sequence cut off
// by the end of the file still counts, so a truncated UTF-8 file is read as UTF-8.
bool clsTextFile::isWellFormedUTF8(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = static_cast<uchar>(bytes[i]);
        // 0 marks a byte that cannot start a sequence: 80 to BF, C0, C1 and F5 to FF.
        const int length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (length == 0)
            return false;
        // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
        const uchar low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
        const uchar high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
        for (int k = 1; k < length; ++k) {
            if (i + k >= n)
                return true;
            const uchar next = static_cast<uchar>(bytes[i + k]);
            // Only the second byte has the narrowed range: ED A0 80, a surrogate, fails at k = 1
            // because A0 lies above 9F.
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

// Votes on neighbouring bytes. A continuation byte right after a lead byte is good; one after
// ASCII, or a lead byte with no continuation after it, is bad; one after another continuation
// counts for neither. C3 A9 20 scores 1 to 0 and passes.
bool clsTextFile::looksLikeUTF8(const QByteArray& bytes)
{
    int good = 0, bad = 0;
    uchar previous = 0;
    for (const char ch : bytes) {
        const uchar c = static_cast<uchar>(ch);
        const bool continuation = (c & 0xC0) == 0x80;
        if (continuation && previous >= 0xC0)
            ++good;
        else if (continuation && previous < 0x80)
            ++bad;
        else if (!continuation && previous >= 0xC0)
            ++bad;
        previous = c;
    }
    return good > bad;
}
